#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/sequence.h"

namespace platform {

class Behaviour;
class Object;
struct OpDef;

// Delayed calls, delayed destruction and timed sequences on the scaled clock. Entries run in
// the order they fell due (ties in the order they were scheduled).
class Scheduler {
 public:
  ~Scheduler();

  [[nodiscard]] double now() const { return now_; }
  void Advance(double scaledSeconds) { now_ += scaledSeconds; }

  // Runs `op` on `target` after `delay` seconds, if the target is still alive then.
  void Call(Behaviour& target, const OpDef& op, double delay);
  // Marks `object` for end-of-frame destruction after `delay` seconds.
  void DestroyLater(Object& object, double delay);
  // Starts `sequence`, owned by `owner`; it runs at once up to its first wait.
  void Start(Behaviour& owner, Sequence sequence);
  // Stops, without resuming, every sequence owned by a behaviour of an inactive object.
  void CancelSequencesOfInactiveOwners();
  // Runs every entry due now that was scheduled before this call.
  void RunDue();
  [[nodiscard]] size_t pendingCount() const { return queue_.size(); }

  // Used by WaitSeconds.
  void ResumeLater(uint64_t runId, double delay);

 private:
  enum class Kind { Call, Destroy, Resume };
  struct Entry {
    Entry(double d, uint64_t o, Kind k) : due(d), order(o), kind(k) {}
    double due;
    uint64_t order;
    Kind kind;
    Ref<Behaviour> target;  // Call
    const OpDef* op = nullptr;
    Ref<Object> object;  // Destroy
    uint64_t runId = 0;  // Resume
  };
  struct Run {
    uint64_t id;
    Ref<Behaviour> owner;
    Sequence::Handle handle;
  };
  void Push(Entry e);
  void Resume(uint64_t runId);
  void Finish(size_t runIndex);

  double now_ = 0.0;
  uint64_t nextOrder_ = 0;
  uint64_t nextRunId_ = 1;
  std::vector<Entry> queue_;  // a binary heap on (due, order)
  std::vector<Run> runs_;
};

}  // namespace platform
