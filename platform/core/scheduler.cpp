/*
 * Keeps a heap of timed entries and a list of running coroutines on a clock that moves only
 * through Advance. RunDue pops entries in due order and calls an operation, marks an object or
 * resumes a sequence. A waiting sequence queues itself again through WaitSeconds, and entries name
 * it by run id, not by handle.
 */
#include "platform/core/scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace platform {
namespace {
// Fixed steps of 1/60 s add up with rounding error; a call due within this margin is due.
constexpr double kDueEpsilon = 1e-9;

// The standard heap keeps its largest element in front, so the comparison is reversed to put the
// earliest there. With equal due times, order 5 comes out before order 7.
bool Later(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->ResumeLater(h.promise().runId, seconds);
}

Scheduler::~Scheduler() {
  for (Run& r : runs_) r.handle.destroy();
}

void Scheduler::Push(Entry e) {
  e.order = nextOrder_++;
  queue_.push_back(std::move(e));
  std::push_heap(queue_.begin(), queue_.end(),
                 [](const Entry& a, const Entry& b) { return Later(a, b); });
}

void Scheduler::Call(Behaviour& target, const OpDef& op, double delay) {
  Entry e{now_ + delay, 0, Kind::Call};
  e.target = &target;
  e.op = &op;
  Push(std::move(e));
}

void Scheduler::DestroyLater(Object& object, double delay) {
  Entry e{now_ + delay, 0, Kind::Destroy};
  e.object = &object;
  Push(std::move(e));
}

void Scheduler::Start(Behaviour& owner, Sequence sequence) {
  // Release empties the parameter, whose destructor would otherwise destroy the coroutine. The
  // promise must be filled in before Resume, since the first wait reads it.
  Sequence::Handle h = sequence.Release();
  const uint64_t id = nextRunId_++;
  h.promise().scheduler = this;
  h.promise().runId = id;
  runs_.push_back({id, &owner, h});
  Resume(id);
}

void Scheduler::ResumeLater(uint64_t runId, double delay) {
  Entry e{now_ + delay, 0, Kind::Resume};
  e.runId = runId;
  Push(std::move(e));
}

void Scheduler::Resume(uint64_t runId) {
  auto it = std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.id == runId; });
  // Cancelling leaves the Resume entry in the queue; ids are not reused, so it finds nothing here.
  if (it == runs_.end()) return;  // cancelled
  Behaviour* owner = it->owner.get();
  if (!owner || !owner->object().activeInHierarchy()) {
    Finish(static_cast<size_t>(it - runs_.begin()));
    return;
  }
  Sequence::Handle h = it->handle;
  h.resume();
  if (h.done()) {
    // Searched again because the resumed body may have started other sequences and so moved the
    // elements of runs_.
    auto done =
        std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.id == runId; });
    Finish(static_cast<size_t>(done - runs_.begin()));
  }
}

void Scheduler::Finish(size_t runIndex) {
  runs_[runIndex].handle.destroy();
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(runIndex));
}

void Scheduler::CancelSequencesOfInactiveOwners() {
  for (size_t i = 0; i < runs_.size();) {
    Behaviour* owner = runs_[i].owner.get();
    if (!owner || !owner->object().activeInHierarchy()) {
      // The index stays put: the erase has moved the next run into this place.
      Finish(i);
    } else {
      ++i;
    }
  }
}

void Scheduler::RunDue() {
  // The loop stops at an entry made during this pass, so an operation that reschedules itself with
  // zero delay cannot keep it spinning.
  const uint64_t scheduledBefore = nextOrder_;
  auto later = [](const Entry& a, const Entry& b) { return Later(a, b); };
  while (!queue_.empty() && queue_.front().due <= now_ + kDueEpsilon &&
         queue_.front().order < scheduledBefore) {
    std::pop_heap(queue_.begin(), queue_.end(), later);
    // Taken out before it runs, since the callback may push to the queue.
    Entry e = std::move(queue_.back());
    queue_.pop_back();
    switch (e.kind) {
      case Kind::Call:
        if (Behaviour* b = e.target.get()) e.op->invoke(*b, OpArg{});
        break;
      case Kind::Destroy:
        if (Object* o = e.object.get()) o->world().DestroyAtEndOfFrame(*o);
        break;
      case Kind::Resume:
        Resume(e.runId);
        break;
    }
  }
}

}  // namespace platform
