/*
 * Resolves the player's config, data and cache folders from environment variables, falling back on
 * a home folder from the password database. The rules take both lookups as functions, and
 * DefaultUserFolders plugs in the real ones. An empty path stands for a folder that cannot be had,
 * and it is passed on as empty rather than joined to a name, which would give a path relative to
 * the current folder. ApplyUserFolderRule writes the same rules back into the process's
 * environment.
 */
#include "app/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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

std::filesystem::path Under(const std::filesystem::path& home, const Environment& env,
                            const char* variable, const std::filesystem::path& fallback) {
  // A usable variable wins even without a home: XDG_DATA_HOME=/d gives /d/courier, and `fallback`
  // is not used.
  if (std::filesystem::path set = AbsoluteFrom(env, variable); !set.empty()) return set / kApp;
  if (home.empty()) return {};
  return home / fallback / kApp;
}

}  // namespace

UserFolders XdgUserFolders(const Environment& env, const PasswordHome& passwordHome) {
  std::filesystem::path home = AbsoluteFrom(env, "HOME");
  if (home.empty()) home = passwordHome();
  // The password database's answer has to be absolute too, since Under only tests for empty.
  if (!home.is_absolute()) home.clear();
  UserFolders f{Under(home, env, "XDG_CONFIG_HOME", ".config"),
                Under(home, env, "XDG_DATA_HOME", std::filesystem::path(".local") / "share"),
                Under(home, env, "XDG_CACHE_HOME", ".cache"),
                {}};
  // A missing home alone is no problem: with all three variables absolute, every folder is still
  // found.
  if (f.config.empty() || f.data.empty() || f.cache.empty()) {
    f.problem =
        "no home folder: HOME is unset or not an absolute path, and the password database has "
        "no home for this user; set HOME (or XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME) "
        "to an absolute path";
  }
  return f;
}

namespace {

std::filesystem::path PasswordDatabaseHome() {
  const passwd* entry = getpwuid(getuid());
  if (!entry || !entry->pw_dir) return {};
  // Accounts without a home name one that does not exist.
  std::error_code error;
  if (!std::filesystem::is_directory(entry->pw_dir, error)) return {};
  // The record belongs to the C library and a later lookup may overwrite it, so the path returned
  // is a copy.
  return entry->pw_dir;
}

}  // namespace

UserFolders DefaultUserFolders() {
  return XdgUserFolders([](const char* name) { return std::getenv(name); }, PasswordDatabaseHome);
}

void ApplyUserFolderRule() {
  const auto absolute = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::filesystem::path(value).is_absolute();
  };
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    if (std::getenv(name) && !absolute(name)) unsetenv(name);
  }
  if (absolute("HOME")) return;
  const std::filesystem::path home = PasswordDatabaseHome();
  if (home.is_absolute()) {
    // The 1 overwrites, needed because HOME may be set but empty or relative.
    setenv("HOME", home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

std::filesystem::path StoreFileIn(const UserFolders& folders) {
  return folders.data.empty() ? std::filesystem::path() : folders.data / "store.db";
}

std::filesystem::path SettingsFileIn(const UserFolders& folders) {
  return folders.config.empty() ? std::filesystem::path() : folders.config / "settings.json";
}

void AdoptEarlierSettings(const UserFolders& folders) {
  const std::filesystem::path earlier = folders.data / "settings.json";
  const std::filesystem::path now = SettingsFileIn(folders);
  std::error_code error;
  // The empty tests come first because an empty data folder makes `earlier` a bare relative name.
  // The two paths are equal when both XDG variables name one folder. Settings already in the new
  // place are kept, as a rename would replace them.
  if (folders.data.empty() || now.empty() || earlier == now ||
      !std::filesystem::exists(earlier, error) || std::filesystem::exists(now, error)) {
    return;
  }
  std::filesystem::create_directories(now.parent_path(), error);
  // A rename cannot cross file systems; it then fails, the old file stays where it was and the
  // error is reported.
  if (!error) std::filesystem::rename(earlier, now, error);
  if (error) {
    platform::ReportErrorF("settings: cannot move %s to %s: %s", earlier.string().c_str(),
                           now.string().c_str(), error.message().c_str());
  }
}

}  // namespace courier
