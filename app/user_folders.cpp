#include "app/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/core/errors.h"

namespace courier {
namespace {

constexpr const char* kApp = "courier";

// The variable's value when it is an absolute path, else empty.
std::filesystem::path AbsoluteFrom(const Environment& env, const char* name) {
  const char* value = env(name);
  if (!value || !*value) return {};
  std::filesystem::path p(value);
  return p.is_absolute() ? p : std::filesystem::path();
}

std::filesystem::path Under(const std::filesystem::path& base, const Environment& env,
                            const char* variable, const std::filesystem::path& fallback) {
  if (std::filesystem::path set = AbsoluteFrom(env, variable); !set.empty()) return set / kApp;
  return base / fallback / kApp;
}

}  // namespace

UserFolders XdgUserFolders(const Environment& env) {
  std::filesystem::path home = AbsoluteFrom(env, "HOME");
  if (home.empty()) home = ".";
  return {Under(home, env, "XDG_CONFIG_HOME", ".config"),
          Under(home, env, "XDG_DATA_HOME", std::filesystem::path(".local") / "share")};
}

UserFolders DefaultUserFolders() {
  return XdgUserFolders([](const char* name) -> const char* {
    const char* value = std::getenv(name);
    if ((!value || !*value) && std::string_view(name) == "HOME") {
      if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
    }
    return value;
  });
}

std::filesystem::path StoreFileIn(const UserFolders& folders) {
  return folders.data / "store.db";
}

std::filesystem::path SettingsFileIn(const UserFolders& folders) {
  return folders.config / "settings.json";
}

void AdoptEarlierSettings(const UserFolders& folders) {
  const std::filesystem::path earlier = folders.data / "settings.json";
  const std::filesystem::path now = SettingsFileIn(folders);
  std::error_code error;
  if (earlier == now || !std::filesystem::exists(earlier, error) ||
      std::filesystem::exists(now, error)) {
    return;
  }
  std::filesystem::create_directories(now.parent_path(), error);
  if (!error) std::filesystem::rename(earlier, now, error);
  if (error) {
    platform::ReportErrorF("settings: cannot move %s to %s: %s", earlier.string().c_str(),
                           now.string().c_str(), error.message().c_str());
  }
}

}  // namespace courier
