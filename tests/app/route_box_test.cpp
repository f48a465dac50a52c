#include "app/route_box.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/content_loading.h"
#include "tests/app/road_content.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

// A car the view shows, at any place of its route and any place of the vehicle, is never one
// its route's box puts out of view, on shipped levels and the road.
TEST(RouteBox, NeverHidesACarTheViewShows) {
  const TempDir temp;
  for (const int level : {1, 6, 12, 0}) {
    const std::string where = level ? "level " + std::to_string(level) : "the road";
    GameFixture game;
    if (level) {
      game.UseContent(DefaultContentFolder());
    } else {
      ASSERT_NO_FATAL_FAILURE(UseRoadContent(game, temp.path() / "road", 2));
    }
    game.Load(level ? level : 1);
    game.Step();
    const game::Traffic traffic = game::Traffic::Of(game.world());
    ASSERT_TRUE(traffic.valid()) << where;
    size_t seen = 0, hidden = 0, looks = 0;
    for (float d = 0.0f; d <= traffic.rig().length(); d += 3.0f) {
      const glm::mat4 view = traffic.ViewProjectionAt(d);
      for (const game::Traffic::Car& car : traffic.cars()) {
        const RouteBox box = RouteBoxOf(car);
        const bool out = OutOfView(box, view);
        hidden += out;
        for (float at = 0.0f; at <= car.follower->length(); at += 0.5f, ++looks) {
          if (!traffic.InView(car, at, view)) continue;
          ++seen;
          ASSERT_FALSE(out) << where << ": " << car.follower->object().name() << " at " << at
                            << " m, the vehicle at " << d << " m";
        }
      }
    }
    EXPECT_GT(seen, 0u) << where;    // the look judged cars in view
    EXPECT_GT(hidden, 0u) << where;  // and some it could put out of view
    EXPECT_GT(looks, seen) << where;
  }
}

// An unbounded box is never out of view.
TEST(RouteBox, UnboundedIsNeverOutOfView) {
  const glm::mat4 views[] = {glm::mat4(1.0f), glm::mat4(0.0f), glm::mat4(-2.0f)};
  for (const glm::mat4& view : views) EXPECT_FALSE(OutOfView(RouteBox{}, view));
}

}  // namespace
}  // namespace courier::testing
