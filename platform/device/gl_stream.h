#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Streams `bytes` from `data` into the array buffer `buffer` (left bound), refilled every frame:
// instances, interface quads, particles. The buffer grows to half as much again when it is too
// small (`capacity` holds its size in bytes); orphaning the old storage keeps the driver from
// waiting for the previous frame's draw (not in a browser, which copies each upload anyway).
// Needs a current GL context.
void StreamUpload(uint32_t buffer, size_t& capacity, const void* data, size_t bytes);

}  // namespace platform
