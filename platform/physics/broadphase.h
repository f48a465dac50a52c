#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace platform::physics {

// Bullet's broadphase of two trees (leaves that moved lately, and fixed ones that stood still
// for two passes), with each tree's leaves also known by class: proxies of one filter group and
// mask. A new or re-inserted leaf that the pair filter lets pair with only a few of a tree's
// leaves looks for partners in small trees of their classes alone, so a scene's still volumes
// that nothing moving reads (scenery, ground, markers) cost a crossing car nothing, however
// many they are, and neither do the other cars; one that could pair with many walks Bullet's
// tree as before. A class gets its tree in a set when such a look first needs it, and keeps it
// up to date from then on, with the bounds the leaves have in Bullet's tree.
// The pairs found are the ones Bullet's trees give, handed to the cache in the order their walk
// meets them; everything else is Bullet's, but for its count of new pairs after a look in the
// class trees, which holds only those the filter could take (Bullet counts every leaf met): it
// sets how many cached pairs a pass checks for stale bounds, never fewer than a tenth.
class Broadphase final : public btDbvtBroadphase {
 public:
  Broadphase();
  ~Broadphase();
  Broadphase(const Broadphase&) = delete;
  Broadphase& operator=(const Broadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& low, const btVector3& high, int shapeType,
                                 void* user, int group, int mask, btDispatcher* d) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high,
               btDispatcher* d) override;
  void calculateOverlappingPairs(btDispatcher* d) override;

  // Every proxy goes at once (a whole scene torn down), the trees whole rather than leaf by
  // leaf. The pair cache must hold none of their pairs, and their objects must drop them.
  void DestroyEveryProxy();
  // A new proxy that never moved goes to the fixed stage at once, where the pass would move it
  // two passes later; its leaf, made alone, is the caller's to link into the fixed tree.
  void PlaceStill(btBroadphaseProxy* proxy);

  // How new and re-inserted leaves looked for fixed partners, since the start.
  struct Queries {
    uint64_t none = 0;     // no fixed leaf could pair with it: no look at all
    uint64_t classes = 0;  // in the trees of the few classes that could
    uint64_t whole = 0;    // in Bullet's fixed tree
  };
  [[nodiscard]] const Queries& fixedQueries() const { return queries_; }

 private:
  struct Proxy;
  struct Members;
  struct Class;
  [[nodiscard]] uint32_t ClassOf(int group, int mask);
  // `p` comes into, or goes out of, Bullet's tree `set` (DYNAMIC_SET or FIXED_SET).
  void Join(int set, Proxy& p);
  void Leave(int set, Proxy& p);
  // Its moving leaf has new bounds.
  void Moved(Proxy& p);
  [[nodiscard]] static bool Pairs(const Proxy& p, const Class& c, int set);
  // Hands the cache the pairs of `p` with the leaves of tree `set` that `query` finds.
  template <class Query>
  void PairWith(int set, Proxy& p, const Query& query);
  // A look in the class trees pays while the leaves that could pair are at most one in this
  // many of the tree.
  static constexpr size_t kFew = 4;
  void SortInTreeOrder();

  std::vector<std::unique_ptr<Class>> classes_;
  // Scratch of one query: the fixed leaves found, and their ways down the fixed tree.
  std::vector<btDbvtProxy*> hits_;
  std::vector<btDbvtProxy*> sorted_;
  std::vector<uint8_t> paths_;
  std::vector<std::pair<size_t, size_t>> spans_;  // of each hit's way in paths_
  std::vector<uint32_t> order_;
  Queries queries_;
};

}  // namespace platform::physics
