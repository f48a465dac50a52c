#include "platform/physics/broadphase.h"

#include <algorithm>
#include <numeric>

#include "platform/physics/pair_filter.h"

namespace platform::physics {
namespace {

// Bullet's stage lists: a leaf goes to the front of its stage's list.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0]) {
    item->links[0]->links[1] = item->links[1];
  } else {
    list = item->links[1];
  }
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// Each leaf a query meets is a pair for the cache to take or leave, as with Bullet's own collider.
struct Collider final : btDbvt::ICollide {
  Collider(btDbvtBroadphase& b, btDbvtProxy& p) : broadphase(b), proxy(p) {}
  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                               static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
  void Process(const btDbvtNode* n) override { Process(n, proxy.leaf); }

  btDbvtBroadphase& broadphase;
  btDbvtProxy& proxy;
};

// The leaves of a class tree that a query meets (the tree's side first in a tree-leaf query).
struct HitCollector final : btDbvt::ICollide {
  explicit HitCollector(std::vector<btDbvtProxy*>& h) : hits(h) {}
  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* a, const btDbvtNode*) override { Process(a); }
  void Process(const btDbvtNode* n) override { hits.push_back(static_cast<btDbvtProxy*>(n->data)); }

  std::vector<btDbvtProxy*>& hits;
};

}  // namespace

struct Broadphase::Proxy final : btDbvtProxy {
  Proxy(const btVector3& low, const btVector3& high, void* user, int group, int mask, uint32_t c)
      : btDbvtProxy(low, high, user, group, mask), cls(c) {}
  uint32_t cls;
  uint32_t member = 0;              // its place among its class's members, while fixed
  btDbvtNode* classLeaf = nullptr;  // in its class's tree, while fixed and the class has one
};

struct Broadphase::Class {
  Class(int g, int m) : group(g), mask(m) {}
  int group;
  int mask;
  std::vector<Proxy*> members;  // those in the fixed tree
  bool hasTree = false;
  btDbvt tree;
  // Leaves arrive one by one in no useful order, which makes a deep tree; it is built anew from
  // its leaves, top down, when it is to be queried after as many leaves came as it had then.
  int joined = 0;  // since it was last built
  int built = 0;   // leaves then

  void Add(Proxy& p) {
    ATTRIBUTE_ALIGNED16(const btDbvtVolume) b = btDbvtVolume::FromMM(p.m_aabbMin, p.m_aabbMax);
    p.classLeaf = tree.insert(b, &p);
    ++joined;
  }
  btDbvt& Balanced() {
    if (!hasTree) {
      hasTree = true;
      for (Proxy* p : members) Add(*p);
    }
    if (joined > built + kRebuildSlack) {
      tree.optimizeTopDown();
      joined = 0;
      built = tree.m_leaves;
    }
    return tree;
  }
  static constexpr int kRebuildSlack = 64;
};

Broadphase::Broadphase() = default;
Broadphase::~Broadphase() = default;

uint32_t Broadphase::ClassOf(int group, int mask) {
  for (uint32_t i = 0; i < classes_.size(); ++i) {
    if (classes_[i]->group == group && classes_[i]->mask == mask) return i;
  }
  classes_.push_back(std::make_unique<Class>(group, mask));
  return static_cast<uint32_t>(classes_.size() - 1);
}

void Broadphase::EnterFixed(Proxy& p) {
  Class& c = *classes_[p.cls];
  p.member = static_cast<uint32_t>(c.members.size());
  c.members.push_back(&p);
  if (c.hasTree) c.Add(p);
}

void Broadphase::LeaveFixed(Proxy& p) {
  Class& c = *classes_[p.cls];
  c.members[p.member] = c.members.back();
  c.members[p.member]->member = p.member;
  c.members.pop_back();
  if (p.classLeaf) c.tree.remove(p.classLeaf);
  p.classLeaf = nullptr;
}

// Bullet's walk of its fixed tree takes a node's second child before its first, so it meets the
// leaves in the order of their ways down from the root, the second child first.
void Broadphase::SortInFixedTreeOrder() {
  paths_.clear();
  spans_.clear();
  for (const btDbvtProxy* hit : hits_) {
    const size_t start = paths_.size();
    for (const btDbvtNode* n = hit->leaf; n->parent; n = n->parent) {
      paths_.push_back(n->parent->childs[1] == n ? 0 : 1);
    }
    std::reverse(paths_.begin() + static_cast<std::ptrdiff_t>(start), paths_.end());
    spans_.emplace_back(start, paths_.size());
  }
  order_.resize(hits_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  const auto way = [this](uint32_t i, size_t end) {
    return paths_.begin() + static_cast<std::ptrdiff_t>(end ? spans_[i].second : spans_[i].first);
  };
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    return std::lexicographical_compare(way(a, 0), way(a, 1), way(b, 0), way(b, 1));
  });
  sorted_.clear();
  for (const uint32_t i : order_) sorted_.push_back(hits_[i]);
  hits_.swap(sorted_);
}

bool Broadphase::Pairs(const Proxy& p, const Class& c) {
  return !c.members.empty() &&
         GroupsPair(p.m_collisionFilterGroup, p.m_collisionFilterMask, c.group, c.mask);
}

template <class Query>
void Broadphase::PairWithFixed(Proxy& p, const Query& query) {
  size_t could = 0;
  for (const auto& c : classes_) {
    if (Pairs(p, *c)) could += c->members.size();
  }
  if (could == 0) {
    ++queries_.none;
    return;
  }
  if (could * kFewInFixed > static_cast<size_t>(m_sets[FIXED_SET].m_leaves)) {
    ++queries_.whole;
    Collider collider(*this, p);
    query(m_sets[FIXED_SET], collider);
    return;
  }
  ++queries_.classes;
  hits_.clear();
  HitCollector collector(hits_);
  for (const auto& c : classes_) {
    if (Pairs(p, *c)) query(c->Balanced(), collector);
  }
  if (hits_.size() > 1) SortInFixedTreeOrder();
  for (btDbvtProxy* hit : hits_) {
    m_paircache->addOverlappingPair(hit, &p);
    ++m_newpairs;
  }
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& low, const btVector3& high, int,
                                           void* user, int group, int mask, btDispatcher*) {
  auto* proxy = new (btAlignedAlloc(sizeof(Proxy), 16))
      Proxy(low, high, user, group, mask, ClassOf(group, mask));
  ATTRIBUTE_ALIGNED16(const btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
  proxy->stage = m_stageCurrent;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = m_sets[DYNAMIC_SET].insert(bounds, proxy);
  ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  if (!m_deferedcollide) {
    Collider collider(*this, *proxy);
    m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, bounds, collider);
    PairWithFixed(*proxy, [&](const btDbvt& tree, btDbvt::ICollide& policy) {
      tree.collideTV(tree.m_root, bounds, policy);
    });
  }
  return proxy;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
  auto& p = *static_cast<Proxy*>(proxy);
  if (p.stage == STAGECOUNT) LeaveFixed(p);
  btDbvtBroadphase::destroyProxy(proxy, d);
}

void Broadphase::DestroyEveryProxy() {
  for (const auto& c : classes_) {
    c->members.clear();
    c->tree.clear();
    c->tree.m_leaves = 0;  // which clear() keeps
  }
  for (btDbvt& tree : m_sets) {
    const unsigned path = tree.m_opath;  // where re-balancing goes next, kept as removals keep it
    tree.clear();
    tree.m_leaves = 0;
    tree.m_opath = path;
  }
  for (btDbvtProxy*& list : m_stageRoots) {
    while (btDbvtProxy* p = list) {
      list = p->links[1];
      btAlignedFree(p);  // as Bullet frees its proxies
    }
  }
  m_needcleanup = true;
}

void Broadphase::PlaceStill(btBroadphaseProxy* base) {
  auto* proxy = static_cast<Proxy*>(base);
  ListRemove(proxy, m_stageRoots[proxy->stage]);
  ListAppend(proxy, m_stageRoots[STAGECOUNT]);
  proxy->stage = STAGECOUNT;
  --m_sets[DYNAMIC_SET].m_leaves;
  ++m_sets[FIXED_SET].m_leaves;
  EnterFixed(*proxy);
}

// As Bullet's: a leaf is re-inserted when it left its enlarged bounds (or teleported, or was in
// the fixed tree), and only then looks for new pairs.
void Broadphase::setAabb(btBroadphaseProxy* base, const btVector3& low, const btVector3& high,
                         btDispatcher*) {
  auto* proxy = static_cast<Proxy*>(base);
  ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
  bool reinserted = true;
  if (proxy->stage == STAGECOUNT) {
    m_sets[FIXED_SET].remove(proxy->leaf);
    LeaveFixed(*proxy);
    proxy->leaf = m_sets[DYNAMIC_SET].insert(bounds, proxy);
  } else {
    ++m_updates_call;
    if (Intersect(proxy->leaf->volume, bounds)) {
      // Moving: the new bounds are stretched ahead along the way the box went.
      const btVector3 delta = low - proxy->m_aabbMin;
      btVector3 velocity((proxy->m_aabbMax - proxy->m_aabbMin) / 2 * m_prediction);
      for (int axis = 0; axis < 3; ++axis) {
        if (delta[axis] < 0) velocity[axis] = -velocity[axis];
      }
      reinserted = m_sets[DYNAMIC_SET].update(proxy->leaf, bounds, velocity, gDbvtMargin);
    } else {
      m_sets[DYNAMIC_SET].update(proxy->leaf, bounds);
    }
    if (reinserted) ++m_updates_done;
  }
  ListRemove(proxy, m_stageRoots[proxy->stage]);
  proxy->m_aabbMin = low;
  proxy->m_aabbMax = high;
  proxy->stage = m_stageCurrent;
  ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  if (!reinserted) return;
  m_needcleanup = true;
  if (m_deferedcollide) return;
  PairWithFixed(*proxy, [&](btDbvt& tree, btDbvt::ICollide& policy) {
    tree.collideTTpersistentStack(tree.m_root, proxy->leaf, policy);
  });
  Collider collider(*this, *proxy);
  m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, collider);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* d) {
  // The pass moves the leaves of the stage it comes to next into the fixed tree.
  for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1]) {
    EnterFixed(*static_cast<Proxy*>(p));
  }
  btDbvtBroadphase::calculateOverlappingPairs(d);
}

}  // namespace platform::physics
