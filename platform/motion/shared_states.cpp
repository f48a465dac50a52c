#include "platform/motion/shared_states.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

// The states as bytes, every length and every float's bits included: two lists with the same
// key play alike.
class KeyWriter {
 public:
  explicit KeyWriter(std::string& out) : out_(out) { out_.clear(); }

  void States(const std::vector<AnimState>& states) {
    Count(states.size());
    for (const AnimState& s : states) {
      Text(s.name);
      Text(s.when);
      Bytes(&s.loop, sizeof s.loop);
      Bytes(&s.duration, sizeof s.duration);
      Count(s.tracks.size());
      for (const AnimTrack& t : s.tracks) {
        Text(t.node);
        Count(t.keys.size());
        for (const AnimKey& k : t.keys) {
          Bytes(&k.t, sizeof k.t);
          Bytes(&k.position, sizeof k.position);
          Bytes(&k.rotation, sizeof k.rotation);
        }
      }
      Count(s.events.size());
      for (const AnimEvent& e : s.events) {
        Bytes(&e.t, sizeof e.t);
        Text(e.op);
      }
    }
  }

 private:
  void Bytes(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void Count(size_t n) { Bytes(&n, sizeof n); }
  void Text(const std::string& s) {
    Count(s.size());
    out_.append(s);
  }

  std::string& out_;
};

struct Table {
  std::unordered_map<std::string, std::weak_ptr<const std::vector<AnimState>>> byKey;
  std::string key;      // reused: most animators in a row share the last one's key
  std::string lastKey;  // of `last`
  SharedStates last;
  size_t addedSincePrune = 0;

  // Lists no animator plays any more leave the table once it has doubled since the last time.
  void PruneNowAndThen() {
    if (++addedSincePrune < byKey.size()) return;
    addedSincePrune = 0;
    std::erase_if(byKey, [](const auto& entry) { return entry.second.expired(); });
  }
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: animators may outlive static destructors
  return *table;
}

}  // namespace

SharedStates ShareStates(const std::vector<AnimState>& states) {
  Table& t = TheTable();
  KeyWriter(t.key).States(states);
  if (t.last && t.key == t.lastKey) return t.last;
  std::weak_ptr<const std::vector<AnimState>>& slot = t.byKey[t.key];
  SharedStates shared = slot.lock();
  if (!shared) {
    shared = std::make_shared<const std::vector<AnimState>>(states);
    slot = shared;
    t.PruneNowAndThen();
  }
  t.last = shared;
  t.lastKey = t.key;
  return shared;
}

}  // namespace platform
