#pragma once
#include <filesystem>
#include <string>

#include "platform/core/world.h"
#include "platform/store/store.h"

namespace courier {

// The state of a run as JSON: "scene" {index, name}, "timeScale", "store" {key: value} and
// "objects" [{path, tag, active, activeInHierarchy, position, components}].
[[nodiscard]] std::string DumpState(platform::World& world, platform::Store& store);
// Writes DumpState to `file`; false with `error` set when it cannot be written.
bool WriteDump(const std::filesystem::path& file, platform::World& world, platform::Store& store,
               std::string& error);

}  // namespace courier
