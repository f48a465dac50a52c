/*
 * Keeps one boolean, "muted", in a JSON settings file. Both entry points go through Read, which
 * hands back an object in every case and sets its broken flag when the file is too large or is not
 * a JSON object. LoadMuted turns that flag, or a value of the wrong type, into a report and false;
 * SaveMuted sets the key in what Read gave and writes the whole text back.
 */
#include "platform/media/mute_setting.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/core/file_write.h"

namespace platform {
namespace {

// A settings file holds a few switches; anything larger is not one, and is not read whole.
constexpr std::uintmax_t kMostBytes = 1u << 20;

// The file's object, or an empty one when there is none (or it is not an object).
nlohmann::json Read(const std::filesystem::path& file, bool& broken) {
  broken = false;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return nlohmann::json::object();
  if (const auto size = std::filesystem::file_size(file, error); !error && size > kMostBytes) {
    broken = true;
    return nlohmann::json::object();
  }
  std::ifstream in(file);
  // With exceptions off, malformed text gives a discarded value instead of a throw, so the
  // is_object test below catches it too.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    broken = true;
    return nlohmann::json::object();
  }
  return j;
}

}  // namespace

bool LoadMuted(const std::filesystem::path& file) {
  if (file.empty()) return false;
  bool broken = false;
  const nlohmann::json j = Read(file, broken);
  auto muted = j.find("muted");
  // A broken file also comes back as an object without the key, so the flag is what tells it from
  // a missing setting.
  if (!broken && (muted == j.end() || muted->is_boolean())) {
    return muted != j.end() && muted->get<bool>();
  }
  ReportErrorF("settings: %s: expected an object with \"muted\": true or false; sound stays on",
               file.string().c_str());
  return false;
}

bool SaveMuted(const std::filesystem::path& file, bool muted) {
  if (file.empty()) return false;
  bool broken = false;
  nlohmann::json j = Read(file, broken);
  j["muted"] = muted;
  std::error_code error;
  // A bare file name has no folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  const std::string why = error ? "cannot create its folder: " + error.message()
                                : WriteFileWhole(file, j.dump(2) + '\n');
  if (!why.empty()) {
    ReportError("settings: cannot save the mute switch in " + file.string() + ": " + why);
    return false;
  }
  return true;
}

}  // namespace platform
