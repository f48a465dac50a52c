#include "platform/physics/pair_index.h"

#include <algorithm>

namespace platform::physics {

int PairIndex::IdOf(const btBroadphaseProxy* p) {
  return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
}

void PairIndex::Link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  const int id = IdOf(from);
  if (id < 0) return;
  if (static_cast<size_t>(id) >= pairs_.size()) pairs_.resize(static_cast<size_t>(id) + 1);
  Pairs& p = pairs_[static_cast<size_t>(id)];
  p.self = from;
  if (std::find(p.others.begin(), p.others.end(), to) == p.others.end()) p.others.push_back(to);
}

void PairIndex::Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to) {
  const int id = IdOf(from);
  if (id < 0 || static_cast<size_t>(id) >= pairs_.size()) return;
  std::vector<btBroadphaseProxy*>& list = pairs_[static_cast<size_t>(id)].others;
  const auto it = std::find(list.begin(), list.end(), to);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

btBroadphasePair* PairIndex::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  Link(a, b);
  Link(b, a);
  return nullptr;
}

void* PairIndex::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) {
  Unlink(a, b);
  Unlink(b, a);
  return nullptr;
}

void PairIndex::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) {
  const int id = IdOf(proxy);
  if (id < 0 || static_cast<size_t>(id) >= pairs_.size()) return;
  std::vector<btBroadphaseProxy*> list;
  list.swap(pairs_[static_cast<size_t>(id)].others);
  for (const btBroadphaseProxy* other : list) Unlink(other, proxy);
}

void PairIndex::Forget(uint32_t id) {
  if (id < pairs_.size()) pairs_[id] = Pairs{};
}

bool PairIndex::FindChanged(btOverlappingPairCache& cache) {
  const int count = cache.getNumOverlappingPairs();
  size_t partners = 0;
  for (const uint32_t id : changed_) {
    if (id < pairs_.size()) partners += pairs_[id].others.size();
  }
  // A look-up in the cache's hash costs a few steps of a walk through its array.
  if (partners * 4 >= static_cast<size_t>(count)) return false;
  found_.clear();
  const btBroadphasePair* first = cache.getOverlappingPairArrayPtr();
  for (const uint32_t id : changed_) {
    if (id >= pairs_.size()) continue;
    const Pairs& p = pairs_[id];
    for (btBroadphaseProxy* other : p.others) {
      if (const btBroadphasePair* pair = cache.findPair(p.self, other)) {
        found_.push_back(static_cast<int>(pair - first));
      }
    }
  }
  std::sort(found_.begin(), found_.end());
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  return true;
}

}  // namespace platform::physics
