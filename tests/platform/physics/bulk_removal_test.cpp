/*
 * Checks that contacts stay correct when many objects are destroyed, replaced or set moving within
 * a single frame. The fixture builds a row of zone and van pairs, drives the vans in and consumes
 * the begin notices, so each of its tests starts with all pairs touching and an empty log. Removed
 * objects must vanish without end notices, while surviving pairs must still report their ends when
 * they separate later.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

constexpr int kPairs = 20;
constexpr float kSpacing = 10.0f;  // m: the pairs never touch each other

glm::vec3 Place(int i) {
  return {kSpacing * static_cast<float>(i), 0, 0};
}

// Zone i (a trigger) with van i (a kinematic body) driven into it.
class BulkRemoval : public PhysicsTest {
 public:
  void SetUp() override { Fill(); }

  // Separate from SetUp so that a test can build the same scene again after destroying the first
  // one.
  void Fill() {
    zones.clear();
    vans.clear();
    for (int i = 0; i < kPairs; ++i) {
      zones.push_back(&Make("Zone" + std::to_string(i), Trigger({.size = {4, 4, 4}}), Place(i)));
      // The vans start 8 m outside their zones and are driven in after one frame, because two
      // overlapping volumes that have not moved since creation are not tested.
      vans.push_back(&Make("Van" + std::to_string(i), {.body = BodyKind::Kinematic},
                           Place(i) + glm::vec3(0, 0, 8)));
    }
    Frames(1);
    for (Object* van : vans) van->node().SetPosition(van->node().position() - glm::vec3(0, 0, 8));
    Frames(1);
    // The match is exact apart from order, so on a refill a leftover end notice from the old scene
    // would fail here.
    EXPECT_THAT(Take(), UnorderedElementsAreArray(Notices('+', All())));
  }

  [[nodiscard]] static std::vector<int> All() {
    std::vector<int> all;
    for (int i = 0; i < kPairs; ++i) all.push_back(i);
    return all;
  }

  // Both sides of a pair are told: for '-' and pair 3 this gives "-Zone3:Van3" and "-Van3:Zone3".
  [[nodiscard]] static std::vector<std::string> Notices(char sign, const std::vector<int>& pairs) {
    std::vector<std::string> notices;
    for (const int i : pairs) {
      const std::string zone = "Zone" + std::to_string(i);
      const std::string van = "Van" + std::to_string(i);
      notices.push_back(sign + zone + ":" + van);
      notices.push_back(sign + van + ":" + zone);
    }
    return notices;
  }

  std::vector<Object*> zones;
  std::vector<Object*> vans;
};

TEST_F(BulkRemoval, HalfTheSceneGoesInOneFrameAndTheRestKeepsItsContacts) {
  std::vector<int> kept;
  for (int i = 0; i < kPairs; ++i) {
    if (i % 2 == 0) {
      kept.push_back(i);
    } else {
      // Of the odd pairs, 1, 5, 9, 13 and 17 lose their zone and 3, 7, 11, 15 and 19 their van, so
      // removal is covered from both sides.
      world.Destroy(i % 4 == 1 ? *zones[i] : *vans[i]);
    }
  }
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(physics.contactCount(), kept.size());

  // Touches kept pairs alone, since `vans` still holds pointers to destroyed objects at other
  // indices.
  for (const int i : kept) vans[i]->node().SetPosition(Place(i) + glm::vec3(0, 0, 8));
  Frames(1);
  EXPECT_THAT(Take(), UnorderedElementsAreArray(Notices('-', kept)));
}

TEST_F(BulkRemoval, ASceneReplacedInOneFrameBeginsAfreshWithoutEnds) {
  for (Object* o : world.roots()) world.Destroy(*o);
  Fill();  // the same places, the freed slots reused
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(physics.contactCount(), static_cast<size_t>(kPairs));

  for (int i = 0; i < kPairs; ++i) zones[i]->node().SetPosition(Place(i) + glm::vec3(0, 8, 0));
  Frames(1);
  EXPECT_THAT(Take(), UnorderedElementsAreArray(Notices('-', All())));
}

TEST_F(PhysicsTest, StillVolumesThatAllStartMovingInOneFrameKeepTheContactsTheyHad) {
  // Each post stands in a still gate, so their pairs were never tested; a sweeper that moves
  // already touches every post and gate.
  std::vector<Object*> posts;
  std::vector<std::string> begins;
  for (int i = 0; i < kPairs; ++i) {
    const std::string n = std::to_string(i);
    Make("Gate" + n, Trigger({.size = {2, 2, 2}}), Place(i));
    posts.push_back(&Make("Post" + n, {}, Place(i)));
    begins.insert(begins.end(), {"+Gate" + n + ":Post" + n, "+Post" + n + ":Gate" + n});
  }
  Object& sweeper = Make("Sweeper", Trigger({.size = {kSpacing * kPairs, 1, 1}}), {0, 0, 5});
  Frames(1);
  // The sweeper now spans x = 0 to 200 and so covers all places from 0 to 190.
  sweeper.node().SetPosition({kSpacing * kPairs / 2.0f, 0, 0});
  Frames(1);
  std::vector<std::string> touching;
  for (int i = 0; i < kPairs; ++i) {
    const std::string n = std::to_string(i);
    touching.insert(touching.end(), {"+Gate" + n + ":Sweeper", "+Sweeper:Gate" + n,
                                     "+Post" + n + ":Sweeper", "+Sweeper:Post" + n});
  }
  EXPECT_THAT(Take(), UnorderedElementsAreArray(touching));

  // A shift of 0.1 leaves each post inside both its gate and the sweeper, so just the untested
  // gate pairs may begin.
  for (Object* post : posts) post->node().SetPosition(post->node().position() + glm::vec3(0.1f));
  Frames(2);
  EXPECT_THAT(Take(), UnorderedElementsAreArray(begins));
  // Per place: gate with post, gate with sweeper, post with sweeper.
  EXPECT_EQ(physics.contactCount(), 3u * kPairs);
}

}  // namespace
}  // namespace platform::testing
