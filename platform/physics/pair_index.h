#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace platform::physics {

// The pairs of Bullet's pair cache by object, kept up to date as the cache adds and drops them
// (the cache's ghost callback), so that a pass tests the pairs of the objects that changed in
// it instead of walking the whole cache: thousands of still bodies resting in still triggers
// then cost nothing while nothing moves. Objects are known by their collision object's user
// index; a negative index (an object leaving) has no pairs of its own any more.
//
// The cache calls back once for each pair it adds and once for each it drops, so an addition
// appends to both lists and a removal finds its two places through a table by pair: each costs
// the same however many pairs the objects have.
class PairIndex final : public btOverlappingPairCallback {
 public:
  PairIndex();
  ~PairIndex();
  PairIndex(const PairIndex&) = delete;
  PairIndex& operator=(const PairIndex&) = delete;

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) override;

  // Object `id` was added, placed or moved in this pass; at most once a pass.
  void MarkChanged(uint32_t id) { changed_.push_back(id); }
  void ClearChanged() { changed_.clear(); }
  // Object `id` is leaving: its own list goes (the other sides' lists lose it as the cache
  // drops its pairs, from their side).
  void Forget(uint32_t id);

  // Calls `visit` on each pair of `cache` with a changed side, once, in the cache's order, which
  // is the order a walk of the whole cache meets them in. False, and nothing visited, when so
  // many pairs changed that the whole walk costs less.
  template <class Visit>
  bool VisitChanged(btOverlappingPairCache& cache, Visit&& visit) {
    if (!FindChanged(cache)) return false;
    btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
    for (const int i : found_) visit(pairs[i]);
    return true;
  }

  // List entries looked at to add and drop pairs, since the start.
  [[nodiscard]] uint64_t entriesTouched() const { return touched_; }

 private:
  class Places;
  static constexpr uint32_t kUnlisted = UINT32_MAX;

  [[nodiscard]] static int IdOf(const btBroadphaseProxy* p);
  // Appends `to` to the list of `from`; its place there, or kUnlisted.
  uint32_t Link(btBroadphaseProxy* from, btBroadphaseProxy* to);
  // Takes the entry at `at` out of the list of `from` (the last entry fills its place).
  void Unlink(const btBroadphaseProxy* from, uint32_t at);
  bool FindChanged(btOverlappingPairCache& cache);

  struct Pairs {
    btBroadphaseProxy* self = nullptr;  // the object's entry in the broadphase
    std::vector<btBroadphaseProxy*> others;
  };
  std::vector<Pairs> pairs_;        // by object id
  std::unique_ptr<Places> places_;  // each pair's places in its two lists
  std::vector<uint32_t> changed_;
  std::vector<int> found_;  // places in the cache's pair array, ascending
  uint64_t touched_ = 0;
};

}  // namespace platform::physics
