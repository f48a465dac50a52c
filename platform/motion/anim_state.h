#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/registry.h"

namespace platform {

// The content of an Animator, as level authors write it (records of the scene format).

// A pose of one node at one time, relative to the node's rest pose.
struct AnimKey {
  float t = 0.0f;            // seconds from the start of the state
  glm::vec3 position{0.0f};  // local offset added to the rest position
  glm::vec3 rotation{0.0f};  // local Euler degrees applied on top of the rest rotation
};

// The keys of one descendant node, in time order.
struct AnimTrack {
  std::string node{};  // path below the animator's object, e.g. "Body/ArmR"
  std::vector<AnimKey> keys{};
};

// An operation called by name on the animator's object when the state's time passes `t`.
struct AnimEvent {
  float t = 0.0f;
  std::string op{};
};

struct AnimState {
  std::string name{};
  std::string when{};  // the boolean parameter that selects this state; empty: the default state
  bool loop = true;
  float duration = 1.0f;  // seconds
  std::vector<AnimTrack> tracks{};
  std::vector<AnimEvent> events{};
};

template <>
struct RecordTraits<AnimKey> {
  static const RecordDef& Def();
};
template <>
struct RecordTraits<AnimTrack> {
  static const RecordDef& Def();
};
template <>
struct RecordTraits<AnimEvent> {
  static const RecordDef& Def();
};
template <>
struct RecordTraits<AnimState> {
  static const RecordDef& Def();
};

}  // namespace platform
