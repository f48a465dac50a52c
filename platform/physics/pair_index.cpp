/*
 * Keeps, for each collision object, a list of the proxies it is paired with, and a hash table that
 * gives each pair's place in both lists. Additions append to the lists and record the places.
 * Removals look the places up, then fill each hole with the list's last entry and correct that
 * entry's record. A pass over changed objects walks their lists and turns each partner into an
 * index in the cache's pair array.
 */
#include "platform/physics/pair_index.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/physics/scatter.h"

namespace platform::physics {

// Open addressing by the pair's two unique ids, the lower first; 0 marks a free slot, since
// Bullet's ids start at 1.
class PairIndex::Places {
 public:
  struct Entry {
    uint64_t key = 0;
    uint32_t at[2] = {kUnlisted, kUnlisted};  // in the lists of the lower id and the higher
  };

  static uint64_t KeyOf(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    auto x = static_cast<uint32_t>(a->m_uniqueId), y = static_cast<uint32_t>(b->m_uniqueId);
    if (x > y) std::swap(x, y);
    return (uint64_t{x} << 32) | y;
  }
  // The side of `a` in the entry of its pair with `b`.
  static int SideOf(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return a->m_uniqueId < b->m_uniqueId ? 0 : 1;
  }

  // Expects a key that is not in the table yet. At least half of the slots stay free, so every
  // probe run ends: with 64 slots the 33rd entry makes the table grow first. The reference holds
  // only until the next Insert or Erase.
  Entry& Insert(uint64_t key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t i = Home(key);
    while (slots_[i].key) i = Next(i);
    ++used_;
    slots_[i] = Entry{key};
    return slots_[i];
  }
  Entry* Find(uint64_t key) {
    // With no slots the mask in Home would wrap round to all ones and index out of range.
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key); slots_[i].key; i = Next(i)) {
      if (slots_[i].key == key) return &slots_[i];
    }
    return nullptr;
  }
  // Later entries of the same run move back into the gap, so that no search stops short.
  void Erase(Entry* e) {
    size_t gap = static_cast<size_t>(e - slots_.data());
    for (size_t i = Next(gap); slots_[i].key; i = Next(i)) {
      const size_t home = Home(slots_[i].key);
      // An entry stays if its home lies cyclically after the gap and up to i. With the gap at 3
      // and i at 5, home 4 stays and home 3 moves; with 64 slots, the gap at 62 and i at 1, homes
      // 63, 0 and 1 stay.
      const bool staysPut = gap < i ? (gap < home && home <= i) : (gap < home || home <= i);
      if (staysPut) continue;
      slots_[gap] = slots_[i];
      gap = i;
    }
    slots_[gap] = Entry{};
    --used_;
  }

 private:
  size_t Home(uint64_t key) const {
    // The slot count starts at 64 and only doubles, so the mask acts as a modulo.
    return static_cast<size_t>(Scatter(key)) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Grow() {
    std::vector<Entry> old(std::max<size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    used_ = 0;
    for (const Entry& e : old) {
      // Insert finds the new slot and counts the entry; the assignment then restores its list
      // places.
      if (e.key) Insert(e.key) = e;
    }
  }

  std::vector<Entry> slots_;
  size_t used_ = 0;
};

PairIndex::PairIndex() : places_(std::make_unique<Places>()) {}
PairIndex::~PairIndex() = default;

int PairIndex::IdOf(const btBroadphaseProxy* p) {
  return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
}

uint32_t PairIndex::Link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  const int id = IdOf(from);
  if (id < 0) return kUnlisted;
  if (static_cast<size_t>(id) >= pairs_.size()) pairs_.resize(static_cast<size_t>(id) + 1);
  Pairs& p = pairs_[static_cast<size_t>(id)];
  p.self = from;
  p.others.push_back(to);
  ++touched_;
  return static_cast<uint32_t>(p.others.size() - 1);
}

void PairIndex::Unlink(const btBroadphaseProxy* from, uint32_t at) {
  const int id = IdOf(from);
  // An object leaving lost its list already; its id may have a new owner.
  if (at == kUnlisted || id < 0 || static_cast<size_t>(id) >= pairs_.size()) return;
  std::vector<btBroadphaseProxy*>& list = pairs_[static_cast<size_t>(id)].others;
  assert(at < list.size() && "a pair's place in a list it is not in");
  ++touched_;
  if (at + 1 < list.size()) {
    btBroadphaseProxy* moved = list.back();
    list[at] = moved;
    // The last entry now lies at `at`, so its own pair must record that: removing place 1 of 5
    // turns a recorded 4 into 1.
    Places::Entry* e = places_->Find(Places::KeyOf(from, moved));
    assert(e && "a listed pair without its places");
    e->at[Places::SideOf(from, moved)] = at;
  }
  list.pop_back();
}

btBroadphasePair* PairIndex::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  Places::Entry& e = places_->Insert(Places::KeyOf(a, b));
  e.at[Places::SideOf(a, b)] = Link(a, b);
  e.at[Places::SideOf(b, a)] = Link(b, a);
  return nullptr;
}

void* PairIndex::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) {
  Places::Entry* e = places_->Find(Places::KeyOf(a, b));
  if (!e) return nullptr;
  // Both places are read before Erase, which may shift another pair into this slot.
  const uint32_t atA = e->at[Places::SideOf(a, b)];
  const uint32_t atB = e->at[Places::SideOf(b, a)];
  places_->Erase(e);
  Unlink(a, atA);
  Unlink(b, atB);
  return nullptr;
}

void PairIndex::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
  const int id = IdOf(proxy);
  if (id < 0 || static_cast<size_t>(id) >= pairs_.size()) return;
  const std::vector<btBroadphaseProxy*>& list = pairs_[static_cast<size_t>(id)].others;
  while (!list.empty()) removeOverlappingPair(proxy, list.back(), d);
}

void PairIndex::Forget(uint32_t id) {
  // The table keeps the object's pairs, since their later removal still needs the places on the
  // other sides.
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
  // A pair whose two sides both changed was found from each list, so one copy goes.
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  return true;
}

}  // namespace platform::physics
