/*
 * Lets the built-in driver play the first level through and checks the finale on the stairs with
 * plain box geometry. The run has two phases: up to the moment the vehicle reports the stairs,
 * then up to the "Level Success" log entry, with every stacked block tested against every stair in
 * each frame of the second. Once the level has ended, the resting place of the blocks and the
 * position of the new money bursts are checked. The stair boxes are taken once, between the
 * phases, so they hold only while the stairs stand still.
 */
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/run/stock.h"
#include "game/run/vehicle.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/volume.h"
#include "tests/game/level/autoplayed_level.h"

namespace courier::testing {
namespace {

// Aligned with the world's axes, as both the overlap and the footprint tests assume.
struct Box {
  glm::vec3 min, max;
};

// A block's box in the world (blocks turn about the vertical axis only).
Box BoxOf(const platform::Volume& v) {
  const glm::vec3 c = v.node().worldMatrix() * glm::vec4(v.center(), 1.0f);
  // Half the volume's size without the node's scale, so the box is right for blocks at scale 1.
  const glm::vec3 h = v.size() * 0.5f;
  const glm::vec3 x = v.node().rotation() * glm::vec3(h.x, 0, 0);
  const glm::vec3 z = v.node().rotation() * glm::vec3(0, 0, h.z);
  // The extents of the smallest upright box around the turned block. With half sizes of 1 along x
  // and 0.25 along z, a quarter turn gives 0.25 along x and 1 along z.
  const glm::vec3 e{std::abs(x.x) + std::abs(z.x), h.y, std::abs(x.z) + std::abs(z.z)};
  return {c - e, c + e};
}

// The overlap on the axis where it is smallest: positive only if the boxes overlap on all three, 0
// if they touch, negative if there is a gap. Overlaps of 1, 0.1 and 1 give 0.1.
float Depth(const Box& a, const Box& b) {
  const glm::vec3 d = glm::min(a.max, b.max) - glm::max(a.min, b.min);
  return std::min({d.x, d.y, d.z});
}

// The first level, played by the built-in driver to the end of the stairs.
TEST(Finale, BlocksLandOnTheStepsNeverInsideAStairAndTheBurstsAreSeen) {
  AutoplayedLevel level;
  GameFixture& game = level.game;
  for (int f = 0; f < 90 * 60 && !(game::Vehicle::instance && game::Vehicle::instance->isStep);
       ++f) {
    game.Step();
  }
  ASSERT_TRUE(game::Vehicle::instance->isStep) << "the driver reached the stairs";

  std::vector<Box> stairs;
  // Stops at the first number without an object, so the stairs must be numbered from 0 without
  // gaps.
  for (int i = 0; platform::Object* s = game.world().FindByPath("Stairs/Stair" + std::to_string(i));
       ++i) {
    const glm::vec3 half = s->Get<platform::MeshRenderer>()->size * 0.5f;
    stairs.push_back({s->node().position() - half, s->node().position() + half});
  }
  ASSERT_FALSE(stairs.empty());
  // Bursts from before the stairs are remembered by object, so that only those of the finale are
  // judged at the end.
  std::set<const platform::Object*> earlierBursts;
  for (const auto& o : game.world().objects()) {
    if (o && o->name() == "MoneyEffect") earlierBursts.insert(o.get());
  }

  int framesInside = 0;
  platform::Node& stack = game::Vehicle::instance->stockPlacement->node();
  // At most 720 frames, so a finale that never ends fails at the count below instead of hanging.
  for (int f = 0; f < 12 * 60 && game.LogCount("Level Success") == 0; ++f) {
    game.Step();
    bool inside = false;
    for (const platform::Node* block : stack.children()) {
      const auto* v = block->object().Get<platform::Volume>();
      // Children without a volume are skipped, and an overlap of up to 0.03 passes as resting
      // contact.
      for (const Box& stair : stairs) inside |= v && Depth(BoxOf(*v), stair) > 0.03f;
    }
    // Adds at most 1 per frame, however many blocks are inside.
    framesInside += inside;
  }
  ASSERT_EQ(game.LogCount("Level Success"), 1);
  EXPECT_EQ(framesInside, 0) << "frames with a stacked block inside a stair";

  int blocks = 0;
  // Goes through the whole world rather than the stack, so blocks that have left the stack are
  // judged too.
  for (const auto& o : game.world().objects()) {
    if (!o || !o->Get<game::Stock>()) continue;
    ++blocks;
    bool onAStep = false;
    for (const Box& stair : stairs) {
      const Box b = BoxOf(*o->Get<platform::Volume>());
      // Compares the footprints only; the height is judged apart. For a tread at 1.0, a bottom
      // near 1.0 or 1.2 passes.
      const bool over = b.max.x > stair.min.x && b.min.x < stair.max.x && b.max.z > stair.min.z &&
                        b.min.z < stair.max.z;
      // On the tread, or on the block lying there.
      onAStep |= over && (std::abs(b.min.y - stair.max.y) < 0.03f ||
                          std::abs(b.min.y - stair.max.y - 0.2f) < 0.03f);
    }
    EXPECT_TRUE(onAStep) << o->path() << " rests on no step, its bottom at "
                         << BoxOf(*o->Get<platform::Volume>()).min.y;
  }
  // Keeps the loop above from passing with no blocks to judge.
  EXPECT_GT(blocks, 2);

  const platform::Node& camera = game.At("CameraRig/Boom/Camera").node();
  const glm::vec3 forward = camera.rotation() * glm::vec3(0, 0, -1);
  int bursts = 0;
  for (const auto& o : game.world().objects()) {
    if (!o || o->name() != "MoneyEffect" || earlierBursts.count(o.get())) continue;
    ++bursts;
    // The dot product is the distance along the view direction: a burst 5 ahead and 3 to the side
    // gives 5, one behind the camera a negative number.
    EXPECT_GT(glm::dot(o->node().position() - camera.position(), forward), 2.0f)
        << "a money burst of the finale behind the camera";
  }
  EXPECT_GT(bursts, 2);
}

}  // namespace
}  // namespace courier::testing
