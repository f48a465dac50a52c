#pragma once
#include <memory>
#include <vector>

#include "platform/motion/anim_state.h"

namespace platform {

using SharedStates = std::shared_ptr<const std::vector<AnimState>>;

// One read-only copy of every distinct list of states in use: the animators placed from one
// template play equal states, and a frame's pass over thousands of them then reads one set of
// keys instead of one set each, scattered over the scene's memory. Equal means equal to the
// bit, so a shared copy plays exactly as the animator's own would. The game's main thread only.
[[nodiscard]] SharedStates ShareStates(const std::vector<AnimState>& states);

}  // namespace platform
