#include <memory>
#include <random>
#include <set>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/pair_index.h"

namespace platform::physics {
namespace {

// Objects with broadphase entries in a pair cache that tells the index of its pairs, as the
// collision world's; an object that leaves gets the user index -1 and its id goes to a new one.
class IndexedCache {
 public:
  explicit IndexedCache(int objects) {
    static_cast<btOverlappingPairCache&>(cache_).setInternalGhostPairCallback(&index_);
    for (int id = 0; id < objects; ++id) Make(id);
  }
  ~IndexedCache() {
    for (size_t i = 0; i < proxies_.size(); ++i)
      cache_.removeOverlappingPairsContainingProxy(proxies_[i].get(), nullptr);
  }

  void Pair(int a, int b) { cache_.addOverlappingPair(Of(a), Of(b)); }
  void Unpair(int a, int b) { cache_.removeOverlappingPair(Of(a), Of(b), nullptr); }
  void UnpairAll(int a) { cache_.removeOverlappingPairsContainingProxy(Of(a), nullptr); }
  // As the collision world lets an object go: its list at once, its pairs later, its id to a
  // new object after that.
  void Replace(int id) {
    btBroadphaseProxy* old = Of(id);
    index_.Forget(static_cast<uint32_t>(id));
    static_cast<btCollisionObject*>(old->m_clientObject)->setUserIndex(-1);
    cache_.removeOverlappingPairsContainingProxy(old, nullptr);
    Make(id);
  }
  int PairCount() const { return cache_.getNumOverlappingPairs(); }
  const btBroadphasePair& PairAt(int i) { return cache_.getOverlappingPairArray()[i]; }

  // The places in the cache's array of the pairs with a side in `changed`, as the index visits
  // them and as a walk of the whole cache finds them; false when the index would walk.
  bool Visited(const std::set<int>& changed, std::vector<int>& byIndex, std::vector<int>& byWalk) {
    for (const int id : changed) index_.MarkChanged(static_cast<uint32_t>(id));
    const btBroadphasePair* first = cache_.getOverlappingPairArrayPtr();
    const bool visited = index_.VisitChanged(
        cache_, [&](btBroadphasePair& p) { byIndex.push_back(static_cast<int>(&p - first)); });
    index_.ClearChanged();
    for (int i = 0; i < PairCount(); ++i) {
      if (changed.count(IdOf(PairAt(i).m_pProxy0)) || changed.count(IdOf(PairAt(i).m_pProxy1))) {
        byWalk.push_back(i);
      }
    }
    return visited;
  }

  static int IdOf(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
  }

 private:
  btBroadphaseProxy* Of(int id) { return proxies_[static_cast<size_t>(current_[id])].get(); }
  void Make(int id) {
    objects_.push_back(std::make_unique<btCollisionObject>());
    objects_.back()->setUserIndex(id);
    proxies_.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1),
                                                           objects_.back().get(), 1, 1));
    proxies_.back()->m_uniqueId = static_cast<int>(proxies_.size());
    if (static_cast<size_t>(id) >= current_.size()) current_.resize(static_cast<size_t>(id) + 1);
    current_[static_cast<size_t>(id)] = static_cast<int>(proxies_.size() - 1);
  }

  PairIndex index_;  // outlives the cache, which tells it of every pair it drops
  btHashedOverlappingPairCache cache_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<std::unique_ptr<btBroadphaseProxy>> proxies_;
  std::vector<int> current_;  // the proxy of each id
};

// One object with many pairs (a big still trigger), the rest with few; pairs come and go one by
// one, all of one object at once, and with objects replaced under their ids. After each round
// the index visits exactly the pairs of the changed objects, in the cache's order.
TEST(PairIndex, VisitsThePairsOfWhatChangedAsTheCacheAddsAndDropsThem) {
  constexpr int kObjects = 400;
  constexpr int kBig = 0;
  std::mt19937 random(7);
  const auto any = [&] { return std::uniform_int_distribution(1, kObjects - 1)(random); };
  IndexedCache cache(kObjects);
  for (int i = 1; i < kObjects; ++i) cache.Pair(kBig, i);
  int visits = 0;
  for (int round = 0; round < 300; ++round) {
    for (int k = 0; k < 20; ++k) {
      const int a = any(), b = any();
      if (a != b) cache.Pair(a, b);
    }
    for (int k = 0; k < 10 && cache.PairCount() > 0; ++k) {
      const btBroadphasePair& p = cache.PairAt(any() % cache.PairCount());
      const int a = IndexedCache::IdOf(p.m_pProxy0), b = IndexedCache::IdOf(p.m_pProxy1);
      cache.Unpair(a, b);
      cache.Unpair(any(), any());  // mostly no pair at all
    }
    if (round % 7 == 0) cache.Replace(any());
    if (round % 11 == 0) cache.UnpairAll(any());
    if (round % 50 == 0) {
      for (int i = 1; i < kObjects; ++i) cache.Unpair(kBig, i);
      for (int i = 1; i < kObjects; i += 2) cache.Pair(i, kBig);
    }
    std::set<int> changed = {any(), any()};
    if (round % 5 == 0) changed.insert(kBig);
    std::vector<int> byIndex, byWalk;
    if (cache.Visited(changed, byIndex, byWalk)) {
      ASSERT_EQ(byIndex, byWalk) << "round " << round;
      ++visits;
    }
  }
  EXPECT_GT(visits, 200) << "the index looked up the pairs rather than walking the cache";
}

}  // namespace
}  // namespace platform::physics
