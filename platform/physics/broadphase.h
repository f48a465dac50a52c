#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace platform::physics {

// Bullet's broadphase of two trees (leaves that moved lately, and fixed ones that stood still
// for two passes), with the fixed leaves also kept in one small tree per class: proxies of one
// filter group and mask. A new or re-inserted leaf looks for fixed partners only in the trees
// of classes that the pair filter lets pair with it, so a scene's still volumes that nothing
// moving reads (scenery, ground, markers) cost a moving volume nothing, however many they are.
// The pairs found are the ones Bullet's fixed tree gives, handed to the cache in the order its
// walk meets them; everything else is Bullet's, but for its count of new pairs, which now holds
// only those the filter could take (Bullet counted every leaf met): it sets how many cached
// pairs a pass checks for stale bounds, never fewer than a tenth of them.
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

  // Class trees looked into and passed over by new and re-inserted leaves, since the start.
  struct Queries {
    uint64_t made = 0;
    uint64_t skipped = 0;
  };
  [[nodiscard]] const Queries& fixedQueries() const { return queries_; }

 private:
  struct Proxy;
  struct Class;
  [[nodiscard]] uint32_t ClassOf(int group, int mask);
  void EnterFixed(Proxy& p);
  void LeaveFixed(Proxy& p);
  template <class Query>
  void PairWithFixed(Proxy& p, const Query& query);
  void SortInFixedTreeOrder();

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
