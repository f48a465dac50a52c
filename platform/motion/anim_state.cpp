/*
 * Describes the four nested records an animator's content is written in: a state holds tracks and
 * events, and a track holds keys. Each Def builds its table on the first call and returns the same
 * one afterwards. The texts state rules that the Animator carries out, so a change to its timing
 * or state choice has to be repeated here.
 */
#include "platform/motion/anim_state.h"

namespace platform {

// Poses are relative, so a key of all zeros is the rest pose and not the parent's origin.
const RecordDef& RecordTraits<AnimKey>::Def() {
  static const RecordDef def =
      RecordBuilder<AnimKey>("AnimKey")
          .Field("t", &AnimKey::t, "Seconds from the start of the state.")
          .Field("position", &AnimKey::position,
                 "Metres added to the node's rest position (local).")
          .Field("rotation", &AnimKey::rotation,
                 "Degrees (local Euler angles) turned on top of the rest rotation.");
  return def;
}

const RecordDef& RecordTraits<AnimTrack>::Def() {
  static const RecordDef def =
      RecordBuilder<AnimTrack>("AnimTrack")
          .Field("node", &AnimTrack::node,
                 "Path of the node below the animator's object, e.g. \"Body/ArmR\".")
          .Field("keys", &AnimTrack::keys,
                 "Poses in time order; between two keys the pose changes linearly.");
  return def;
}

// An event fires in the frame whose span contains t, the start included and the end not, so an
// event at 0 fires in the state's first frame that has any length.
const RecordDef& RecordTraits<AnimEvent>::Def() {
  static const RecordDef def =
      RecordBuilder<AnimEvent>("AnimEvent")
          .Field("t", &AnimEvent::t,
                 "Seconds from the start of the state; a looping state fires it each round.")
          .Field("op", &AnimEvent::op, "The operation called by name on the animator's object.");
  return def;
}

// The order of the states matters: of several whose "when" is true, the last one wins.
const RecordDef& RecordTraits<AnimState>::Def() {
  static const RecordDef def =
      RecordBuilder<AnimState>("AnimState")
          .Field("name", &AnimState::name,
                 "A label for the author and for tests; no rule of the game reads it.")
          .Field("when", &AnimState::when,
                 "The parameter that selects this state; empty: the default state.")
          .Field("loop", &AnimState::loop,
                 "true: starts over after duration, events included; false: holds the end.")
          .Field("duration", &AnimState::duration,
                 "Length of one round in seconds (scaled game time).")
          .Field("tracks", &AnimState::tracks, "The nodes this state moves, one track per node.")
          .Field("events", &AnimState::events,
                 "Operations called by name on the animator's object at set times.");
  return def;
}

}  // namespace platform
