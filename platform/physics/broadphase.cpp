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

// The leaves of a class tree that a query meets (the tree's side first in a tree-leaf query),
// but for the asking proxy's own.
struct HitCollector final : btDbvt::ICollide {
  HitCollector(std::vector<btDbvtProxy*>& h, const btDbvtProxy& s) : hits(h), self(s) {}
  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* a, const btDbvtNode*) override { Process(a); }
  void Process(const btDbvtNode* n) override {
    if (n->data != &self) hits.push_back(static_cast<btDbvtProxy*>(n->data));
  }

  std::vector<btDbvtProxy*>& hits;
  const btDbvtProxy& self;
};

}  // namespace

struct Broadphase::Proxy final : btDbvtProxy {
  Proxy(const btVector3& low, const btVector3& high, void* user, int group, int mask, uint32_t c)
      : btDbvtProxy(low, high, user, group, mask), cls(c) {}
  [[nodiscard]] int set() const { return stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET; }
  // Its leaf's bounds in Bullet's tree `in`: a fixed leaf's are its own, a moving one's
  // stretched ahead.
  [[nodiscard]] btDbvtVolume Bounds(int in) const {
    return in == FIXED_SET ? btDbvtVolume::FromMM(m_aabbMin, m_aabbMax) : leaf->volume;
  }
  uint32_t cls;
  uint32_t member = 0;              // its place among its class's members in its tree
  btDbvtNode* classLeaf = nullptr;  // in its class's tree of the same set, if the class has one
};

// The members of one class in one of Bullet's trees, and once a look needs it, their own tree
// with the same bounds.
struct Broadphase::Members {
  std::vector<Proxy*> proxies;
  bool hasTree = false;
  btDbvt tree;
  // Leaves arrive one by one in no useful order, which makes a deep tree; it is built anew from
  // its leaves, top down, when it is to be queried after leaves came by more than half its size
  // since it was last built.
  int joined = 0;

  void Add(Proxy& p, int set) {
    ATTRIBUTE_ALIGNED16(const btDbvtVolume) bounds = p.Bounds(set);
    p.classLeaf = tree.insert(bounds, &p);
    ++joined;
  }
  btDbvt& Balanced(int set) {
    if (!hasTree) {
      hasTree = true;
      for (Proxy* p : proxies) Add(*p, set);
    }
    if (joined > tree.m_leaves / 2 + kRebuildSlack) {
      tree.optimizeTopDown();
      joined = 0;
    }
    return tree;
  }
  static constexpr int kRebuildSlack = 64;
};

struct Broadphase::Class {
  Class(int g, int m) : group(g), mask(m) {}
  int group;
  int mask;
  Members in[2];  // by Bullet's set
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

void Broadphase::Join(int set, Proxy& p) {
  Members& m = classes_[p.cls]->in[set];
  p.member = static_cast<uint32_t>(m.proxies.size());
  m.proxies.push_back(&p);
  if (m.hasTree) m.Add(p, set);
}

void Broadphase::Moved(Proxy& p) {
  if (!p.classLeaf) return;
  Members& m = classes_[p.cls]->in[DYNAMIC_SET];
  btDbvtVolume bounds = p.leaf->volume;
  m.tree.update(p.classLeaf, bounds);
}

void Broadphase::Leave(int set, Proxy& p) {
  Members& m = classes_[p.cls]->in[set];
  m.proxies[p.member] = m.proxies.back();
  m.proxies[p.member]->member = p.member;
  m.proxies.pop_back();
  if (p.classLeaf) m.tree.remove(p.classLeaf);
  p.classLeaf = nullptr;
}

// Bullet's walk of a tree takes a node's second child before its first, so it meets the leaves
// in the order of their ways down from the root, the second child first.
void Broadphase::SortInTreeOrder() {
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

bool Broadphase::Pairs(const Proxy& p, const Class& c, int set) {
  return !c.in[set].proxies.empty() &&
         GroupsPair(p.m_collisionFilterGroup, p.m_collisionFilterMask, c.group, c.mask);
}

template <class Query>
void Broadphase::PairWith(int set, Proxy& p, const Query& query) {
  size_t could = 0;
  for (const auto& c : classes_) {
    if (Pairs(p, *c, set)) could += c->in[set].proxies.size();
  }
  if (could == 0) {
    ++queries_.none;
    return;
  }
  if (could * kFew > static_cast<size_t>(m_sets[set].m_leaves)) {
    ++queries_.whole;
    Collider collider(*this, p);
    query(m_sets[set], collider);
    return;
  }
  ++queries_.classes;
  hits_.clear();
  HitCollector collector(hits_, p);
  for (const auto& c : classes_) {
    if (Pairs(p, *c, set)) query(c->in[set].Balanced(set), collector);
  }
  if (hits_.size() > 1) SortInTreeOrder();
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
    for (const int set : {DYNAMIC_SET, FIXED_SET}) {
      PairWith(set, *proxy, [&](const btDbvt& tree, btDbvt::ICollide& policy) {
        tree.collideTV(tree.m_root, bounds, policy);
      });
    }
  }
  Join(DYNAMIC_SET, *proxy);  // after its own look, which never pairs it with itself
  return proxy;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
  auto& p = *static_cast<Proxy*>(proxy);
  Leave(p.set(), p);
  btDbvtBroadphase::destroyProxy(proxy, d);
}

void Broadphase::DestroyEveryProxy() {
  for (const auto& c : classes_) {
    for (Members& m : c->in) {
      m.proxies.clear();
      m.tree.clear();
      m.tree.m_leaves = 0;  // which clear() keeps
      m.hasTree = false;
      m.joined = 0;
    }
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
  Leave(DYNAMIC_SET, *proxy);
  Join(FIXED_SET, *proxy);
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
    Leave(FIXED_SET, *proxy);
    proxy->leaf = m_sets[DYNAMIC_SET].insert(bounds, proxy);
    Join(DYNAMIC_SET, *proxy);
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
    if (reinserted) {
      ++m_updates_done;
      Moved(*proxy);
    }
  }
  ListRemove(proxy, m_stageRoots[proxy->stage]);
  proxy->m_aabbMin = low;
  proxy->m_aabbMax = high;
  proxy->stage = m_stageCurrent;
  ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  if (!reinserted) return;
  m_needcleanup = true;
  if (m_deferedcollide) return;
  for (const int set : {FIXED_SET, DYNAMIC_SET}) {
    PairWith(set, *proxy, [&](btDbvt& tree, btDbvt::ICollide& policy) {
      tree.collideTTpersistentStack(tree.m_root, proxy->leaf, policy);
    });
  }
}

void Broadphase::calculateOverlappingPairs(btDispatcher* d) {
  // The pass moves the leaves of the stage it comes to next into the fixed tree.
  for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1]) {
    Leave(DYNAMIC_SET, *static_cast<Proxy*>(p));
    Join(FIXED_SET, *static_cast<Proxy*>(p));
  }
  btDbvtBroadphase::calculateOverlappingPairs(d);
}

}  // namespace platform::physics
