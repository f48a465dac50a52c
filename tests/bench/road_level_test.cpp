#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/classes.h"
#include "app/content_loading.h"
#include "bench/road/road_level.h"
#include "tests/common/temp_dir.h"

namespace courier::bench {
namespace {

using nlohmann::json;

// How many instances of each template the scene holds, at any depth.
void CountTemplates(const json& object, std::map<std::string, int>& counts) {
  if (auto t = object.find("template"); t != object.end()) ++counts[t->get<std::string>()];
  if (auto c = object.find("children"); c != object.end()) {
    for (const json& child : *c) CountTemplates(child, counts);
  }
}

class RoadLevelAt : public ::testing::TestWithParam<int> {};

TEST_P(RoadLevelAt, HoldsEveryCountTimesTheScaleAndPassesTheContentCheck) {
  const int k = GetParam();
  const json level = RoadLevel(k);
  EXPECT_EQ(level, RoadLevel(k)) << "the same scale gives the same scene";
  std::map<std::string, int> n;
  for (const json& o : level["objects"]) CountTemplates(o, n);
  const RoadCounts one;
  EXPECT_EQ(n["parcel"], one.parcels * k);
  EXPECT_EQ(n["cash_gate"], one.gates * k);
  EXPECT_EQ(n["delivery_point"], one.deliveryPoints * k);
  EXPECT_EQ(n["car_taxi"] + n["car_sedan"] + n["car_van"] + n["car_hatch"] + n["car_bus"],
            one.cars * k);
  EXPECT_EQ(n["stairs"], one.staircases * k);
  EXPECT_EQ(n["vehicle"] * one.riders + n["rider"] + n["rider_b"], one.riders * k);
  EXPECT_EQ(n["tree_round"] + n["tree_pine"] + n["bush"] + n["house_a"] + n["house_b"] +
                n["house_c"] + n["store_front"],
            one.decorations * k);

  RegisterClasses();
  const testing::TempDir temp;
  WriteRoadContent(DefaultContentFolder(), temp.path() / "content", k);
  platform::Problems problems;
  EXPECT_NE(OpenGameContent(temp.path() / "content", problems), nullptr);
  // Its stairs take fewer blocks than its parcels make, which the check warns about: the
  // benchmark measures driving and never plays to the end.
  for (const auto& p : problems) {
    if (!p.warning) ADD_FAILURE() << p.ToString();
  }
}

INSTANTIATE_TEST_SUITE_P(Bench, RoadLevelAt, ::testing::Values(1, 3));

}  // namespace
}  // namespace courier::bench
