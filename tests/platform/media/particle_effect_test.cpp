/*
 * Steps a World at 60 frames a second and checks when particle effects start, how long they last
 * and where they were played. Starts are counted with playCount(), while playing() follows scaled
 * time, so the tests advance frames and then read both.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/media/particle_effect.h"

namespace platform {
namespace {

// The inactive object sits between the root and Deep, so a walk that stopped at inactive objects
// would leave deep at 0. Elsewhere has no parent and shows that the call stays inside the subtree.
TEST(PlayEffects, ReachesEveryDescendantInactiveOnesIncluded) {
  World world;
  Object& root = world.CreateObject("Finish");
  auto& own = root.Add<ParticleEffect>();
  Object& hidden = world.CreateObject("Hidden", &root);
  hidden.SetActive(false);
  auto& deep = world.CreateObject("Deep", &hidden).Add<ParticleEffect>();
  auto& sibling = world.CreateObject("Sibling", &root).Add<ParticleEffect>();
  auto& outside = world.CreateObject("Elsewhere").Add<ParticleEffect>();

  PlayEffects(root);

  EXPECT_EQ(own.playCount(), 1);
  EXPECT_EQ(deep.playCount(), 1);
  EXPECT_EQ(sibling.playCount(), 1);
  EXPECT_EQ(outside.playCount(), 0);
}

TEST(ParticleEffect, StopsPlayingAfterItsDurationOfScaledTime) {
  World world;
  auto& effect = world.CreateObject("Burst").Add<ParticleEffect>();
  effect.duration = 0.5f;
  world.Step(1.0 / 60);
  effect.Play();
  EXPECT_TRUE(effect.playing());
  // The duration of 0.5 s is 30 frames. These 20 leave the effect playing, the 60 at time scale 0
  // add nothing, and the last 11 make 31, one past the end so that rounding cannot decide the
  // result.
  for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(effect.playing());
  world.SetTimeScale(0.0f);
  for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(effect.playing()) << "time scale 0 holds the particles";
  world.SetTimeScale(1.0f);
  for (int i = 0; i < 11; ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(effect.playing());
  EXPECT_EQ(effect.playCount(), 1);
}

TEST(ParticleEffect, PlayOnStartPlaysAtTheFirstFrame) {
  World world;
  auto& effect = world.CreateObject("Confetti").Add<ParticleEffect>();
  effect.playOnStart = true;
  EXPECT_EQ(effect.playCount(), 0);
  world.Step(1.0 / 60);
  EXPECT_EQ(effect.playCount(), 1);
  EXPECT_TRUE(effect.playing());
}

// Play() takes the node's position at that moment, so a later move does not shift origin().
TEST(ParticleEffect, RemembersWhereItWasPlayed) {
  World world;
  Object& o = world.CreateObject("Money");
  auto& effect = o.Add<ParticleEffect>();
  o.node().SetPosition({1, 2, 3});
  effect.Play();
  o.node().SetPosition({9, 9, 9});
  EXPECT_EQ(effect.origin(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace platform
