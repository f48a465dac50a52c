#include <array>
#include <random>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/broadphase.h"
#include "platform/physics/pair_filter.h"

namespace platform::physics {
namespace {

class Filter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return GroupsPair(a->m_collisionFilterGroup, a->m_collisionFilterMask,
                      b->m_collisionFilterGroup, b->m_collisionFilterMask);
  }
};

struct Box {
  btVector3 low;
  btVector3 high;
  int group;
  int mask;
  bool moving = false;
};

// The same calls on Bullet's own broadphase and on this one, box by box.
class Twin {
 public:
  Twin() {
    for (btDbvtBroadphase* b : sides()) {
      b->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
      b->m_fupdates = 0;
      b->setVelocityPrediction(2.0f);
      // Every pair's bounds are checked in each pass, so that stale pairs leave both caches in
      // the same pass whatever each counted as new.
      b->m_cupdates = 100;
    }
  }
  ~Twin() {
    for (size_t i = 0; i < proxies_.size(); ++i) Remove(i);
  }

  size_t Add(const Box& box) {
    std::array<btBroadphaseProxy*, 2> made{};
    for (int s = 0; s < 2; ++s) {
      made[s] = sides()[s]->createProxy(box.low, box.high, BOX_SHAPE_PROXYTYPE, nullptr, box.group,
                                        box.mask, nullptr);
    }
    proxies_.push_back(made);
    return proxies_.size() - 1;
  }
  void Move(size_t i, const btVector3& low, const btVector3& high) {
    for (int s = 0; s < 2; ++s) sides()[s]->setAabb(proxies_[i][s], low, high, nullptr);
  }
  void Remove(size_t i) {
    if (!proxies_[i][0]) return;
    for (int s = 0; s < 2; ++s) sides()[s]->destroyProxy(proxies_[i][s], nullptr);
    proxies_[i] = {};
  }
  void Bulk() {
    for (btDbvtBroadphase* b : sides()) b->m_deferedcollide = true;
  }
  void Pass() {
    for (btDbvtBroadphase* b : sides()) {
      b->calculateOverlappingPairs(nullptr);
      b->m_deferedcollide = false;
    }
  }
  // The pairs of one side's cache as the boxes' creation numbers, in the cache's order.
  std::vector<std::pair<int, int>> Pairs(int side) {
    btOverlappingPairCache& cache = *sides()[side]->getOverlappingPairCache();
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
      const btBroadphasePair& p = cache.getOverlappingPairArrayPtr()[i];
      pairs.emplace_back(p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId);
    }
    return pairs;
  }
  const Broadphase& ours() const { return ours_; }

 private:
  std::array<btDbvtBroadphase*, 2> sides() { return {&bullet_, &ours_}; }

  Filter filter_;
  btDbvtBroadphase bullet_;
  Broadphase ours_;
  std::vector<std::array<btBroadphaseProxy*, 2>> proxies_;
};

// A seeded scene of boxes of many kinds: some move every pass, some stop and start again,
// some jump, are added (one by one and in bulk), removed, or remade under the group of a moving
// box, as the collision world does with a still volume that starts moving.
class Scene {
 public:
  explicit Scene(unsigned seed) : random_(seed) {}

  void Run(Twin& twin, int passes) {
    for (int i = 0; i < 300; ++i) Add(twin);
    twin.Pass();
    for (int pass = 0; pass < passes; ++pass) {
      Step(twin);
      twin.Pass();
      ASSERT_EQ(twin.Pairs(0), twin.Pairs(1)) << "pass " << pass;
    }
    EXPECT_GT(twin.Pairs(0).size(), 20u) << "a scene with pairs to find";
  }

 private:
  float Uniform(float low, float high) {
    return std::uniform_real_distribution(low, high)(random_);
  }
  bool Chance(float p) { return Uniform(0, 1) < p; }

  Box Random() {
    const btVector3 at(Uniform(0, 60), 0, Uniform(0, 60));
    const btVector3 half(Uniform(0.3f, 4), Uniform(0.3f, 2), Uniform(0.3f, 4));
    // Half are cars: moving solids on a layer of their own that read nothing, so that only
    // the few that read them can pair with them.
    if (Chance(0.5f)) {
      return {at - half, at + half, FilterGroup(kMoves, 1u << 4), 0, Chance(0.8f)};
    }
    constexpr uint32_t kFlags[] = {0, kTrigger, kMoves, kMoves | kTrigger, kMoves | kDynamic};
    const uint32_t flags = kFlags[static_cast<size_t>(Uniform(0, 4.999f))];
    const uint32_t layer = 1u << static_cast<uint32_t>(Uniform(0, 3.999f));
    // A few read every layer: the leaves they find come from many classes at once.
    const uint32_t mask = Chance(0.1f) ? 0x1fu : static_cast<uint32_t>(Uniform(0, 15.999f));
    return {at - half, at + half, FilterGroup(flags, layer), static_cast<int>(mask),
            (flags & kMoves) && Chance(0.3f)};
  }
  void Add(Twin& twin) {
    boxes_.push_back(Random());
    twin.Add(boxes_.back());
  }
  void MoveBy(Twin& twin, size_t i, const btVector3& by) {
    boxes_[i].low += by;
    boxes_[i].high += by;
    twin.Move(i, boxes_[i].low, boxes_[i].high);
  }

  void Step(Twin& twin) {
    for (size_t i = 0; i < boxes_.size(); ++i) {
      Box& b = boxes_[i];
      if (b.group < 0) continue;
      if (b.moving) MoveBy(twin, i, btVector3(Uniform(-0.4f, 0.4f), 0, Uniform(-0.4f, 0.4f)));
      if ((b.group & kMoves) && Chance(0.02f)) b.moving = !b.moving;
    }
    const auto any = [&] {
      return static_cast<size_t>(Uniform(0, static_cast<float>(boxes_.size()) - 0.001f));
    };
    const size_t jumper = any();
    if (boxes_[jumper].group >= 0) MoveBy(twin, jumper, btVector3(Uniform(-20, 20), 0, 0));
    if (Chance(0.3f)) Add(twin);
    if (const size_t gone = any(); Chance(0.2f) && boxes_[gone].group >= 0) {
      twin.Remove(gone);
      boxes_[gone].group = -1;
    }
    if (const size_t still = any();
        Chance(0.2f) && boxes_[still].group >= 0 && !(boxes_[still].group & kMoves)) {
      Box remade = boxes_[still];
      remade.group |= kMoves;
      remade.moving = true;
      twin.Remove(still);
      boxes_[still].group = -1;
      boxes_.push_back(remade);
      twin.Add(remade);
    }
    if (Chance(0.03f)) {
      twin.Bulk();
      for (int i = 0; i < 40; ++i) Add(twin);
    }
  }

  std::mt19937 random_;
  std::vector<Box> boxes_;  // by number in the twin; a group of -1 is gone
};

TEST(Broadphase, FindsBulletsPairsInBulletsOrderAndLooksOnlyWhereAPairCanBe) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Twin twin;
    Scene(seed).Run(twin, 200);
    const Broadphase::Queries& looked = twin.ours().fixedQueries();
    EXPECT_GT(looked.classes, 0u);
    EXPECT_GT(looked.whole, 0u);
  }
}

}  // namespace
}  // namespace platform::physics
