/*
 * Describes the animation records to the registry, pairing each member with its field name. The
 * records nest: a state holds tracks and events, and a track holds keys. Each definition is a
 * function-local static, built on the first call and shared by later ones, so the returned
 * references stay valid until the program ends. A member left out of its builder here would be
 * unknown to the registry.
 */
#include "platform/motion/anim_state.h"

namespace platform {

const RecordDef& RecordTraits<AnimKey>::Def() {
  static const RecordDef def = RecordBuilder<AnimKey>("AnimKey")
                                   .Field("t", &AnimKey::t)
                                   .Field("position", &AnimKey::position)
                                   .Field("rotation", &AnimKey::rotation);
  return def;
}

const RecordDef& RecordTraits<AnimTrack>::Def() {
  static const RecordDef def = RecordBuilder<AnimTrack>("AnimTrack")
                                   .Field("node", &AnimTrack::node)
                                   .Field("keys", &AnimTrack::keys);
  return def;
}

const RecordDef& RecordTraits<AnimEvent>::Def() {
  static const RecordDef def =
      RecordBuilder<AnimEvent>("AnimEvent").Field("t", &AnimEvent::t).Field("op", &AnimEvent::op);
  return def;
}

const RecordDef& RecordTraits<AnimState>::Def() {
  static const RecordDef def = RecordBuilder<AnimState>("AnimState")
                                   .Field("name", &AnimState::name)
                                   .Field("when", &AnimState::when)
                                   .Field("loop", &AnimState::loop)
                                   .Field("duration", &AnimState::duration)
                                   .Field("tracks", &AnimState::tracks)
                                   .Field("events", &AnimState::events);
  return def;
}

}  // namespace platform
