#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace courier {

// Where the game keeps what it writes for its player: `config` holds the settings (the mute
// switch), `data` the store and the screenshots, `cache` what can be made again (the record of
// content that passed its check). A folder that cannot be had is empty, and `problem` says why
// and what to set; nothing is ever put in the current folder instead.
struct UserFolders {
  std::filesystem::path config;
  std::filesystem::path data;
  std::filesystem::path cache;
  std::string problem;
};

// Reads one environment variable; null when it is not set.
using Environment = std::function<const char*(const char* name)>;
// The home folder the password database gives this user; empty when it gives none.
using PasswordHome = std::function<std::filesystem::path()>;

// The XDG base directory rules: $XDG_CONFIG_HOME/courier, else $HOME/.config/courier;
// $XDG_DATA_HOME/courier, else $HOME/.local/share/courier; $XDG_CACHE_HOME/courier, else
// $HOME/.cache/courier. Only absolute values count: an empty or relative one is ignored. A $HOME
// that is unset, empty or relative gives way to the password database's home.
[[nodiscard]] UserFolders XdgUserFolders(const Environment& env, const PasswordHome& passwordHome);

// This player's folders, by the XDG rules.
[[nodiscard]] UserFolders DefaultUserFolders();

// Makes the process's environment say what the rules say, for the libraries that read it as
// well (Mesa's shader cache, fontconfig's cache, the sound server's client): an empty or relative
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME or XDG_STATE_HOME is removed, and a HOME that is
// unset, empty or relative becomes the password database's home (or is removed when there is
// none). Called once at the start, before any library looks.
void ApplyUserFolderRule();

// Empty when the folder it lies in cannot be had.
[[nodiscard]] std::filesystem::path StoreFileIn(const UserFolders& folders);
[[nodiscard]] std::filesystem::path SettingsFileIn(const UserFolders& folders);

// Settings once lay beside the store in the data folder. Moves such a file into the config
// folder when that has none yet, so the player's mute switch survives; reports it when it
// cannot.
void AdoptEarlierSettings(const UserFolders& folders);

}  // namespace courier
