/*
 * Walks an animator's states, and within each its tracks and events, appending a line to one
 * shared list for each fault found. The field path grows on the way down, from `states/1` to
 * `states/1/tracks/0` to `states/1/tracks/0/keys/2/t`, so each check adds only its own tail. A
 * fault does not end the walk, so one call can report several.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/motion/animator.h"
#include "platform/motion/node_path.h"

namespace platform {
namespace {

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(s));
  return text;
}

// An operation on any one component is enough; a component whose class the registry does not know
// is skipped.
bool ObjectHasOperation(const Object& o, std::string_view op) {
  for (const auto& c : o.components()) {
    const ClassDef* cls = Registry::Global().ClassOf(*c);
    if (cls && cls->FindOp(op)) return true;
  }
  return false;
}

void CheckTrack(const Object& root, const AnimTrack& track, const std::string& at,
                std::vector<std::string>& out) {
  if (track.node.empty()) {
    out.push_back(at + "/node: names no node; give a path below the animator's object");
  } else if (const NodePathLookup found = FindDescendant(root, track.node); !found.found) {
    // `under` is empty when the first name already fails. "Body/ArmX" with only Body present
    // reads: no child "ArmX" under "Body".
    std::string where = found.under.empty() ? "" : " under " + Quoted(found.under);
    out.push_back(at + "/node: no child " + Quoted(found.missing) + where);
  }
  // Equal times pass: SampleKeys then jumps from one key to the other without dividing by their
  // zero gap.
  for (size_t k = 1; k < track.keys.size(); ++k) {
    if (track.keys[k].t < track.keys[k - 1].t) {
      out.push_back(at + "/keys/" + std::to_string(k) + "/t: earlier than the key before it");
    }
  }
}

void CheckState(const Animator& a, const AnimState& state, const std::string& at,
                std::vector<std::string>& out) {
  // An empty `when` is legal, as it marks a fallback state.
  if (!state.when.empty() && !a.HasParameter(state.when)) {
    out.push_back(at + "/when: no parameter named " + Quoted(state.when));
  }
  if (state.duration <= 0.0f) out.push_back(at + "/duration: must be more than 0 seconds");
  for (size_t t = 0; t < state.tracks.size(); ++t) {
    CheckTrack(a.object(), state.tracks[t], at + "/tracks/" + std::to_string(t), out);
  }
  for (size_t e = 0; e < state.events.size(); ++e) {
    const AnimEvent& ev = state.events[e];
    const std::string eat = at + "/events/" + std::to_string(e);
    // Both ends are allowed: in a 2 second state, 0 and 2 pass and 2.5 is reported.
    if (ev.t < 0.0f || ev.t > state.duration) {
      out.push_back(eat + "/t: outside the state's 0 to " + Seconds(state.duration) + " seconds");
    }
    if (!ObjectHasOperation(a.object(), ev.op)) {
      out.push_back(eat + "/op: no operation " + Quoted(ev.op) + " on the animator's object");
    }
  }
}

}  // namespace

std::vector<std::string> CheckAnimator(const Animator& animator) {
  std::vector<std::string> out;
  for (size_t s = 0; s < animator.states.size(); ++s) {
    CheckState(animator, animator.states[s], "states/" + std::to_string(s), out);
  }
  return out;
}

}  // namespace platform
