#pragma once
#include <filesystem>
#include <functional>

namespace courier {

// Where the game keeps what it writes for its player: `config` holds the settings (the mute
// switch), `data` the store and the screenshots.
struct UserFolders {
  std::filesystem::path config;
  std::filesystem::path data;
};

// Reads one environment variable; null when it is not set.
using Environment = std::function<const char*(const char* name)>;

// The XDG base directory rules: $XDG_CONFIG_HOME/courier, else $HOME/.config/courier, and
// $XDG_DATA_HOME/courier, else $HOME/.local/share/courier. An empty or relative value counts as
// unset; without a usable $HOME the folders lie under the current folder.
[[nodiscard]] UserFolders XdgUserFolders(const Environment& env);

// This player's folders: by the XDG rules on desktops (the home from the password database when
// $HOME is unset), the app's own folder on phones.
[[nodiscard]] UserFolders DefaultUserFolders();

[[nodiscard]] std::filesystem::path StoreFileIn(const UserFolders& folders);
[[nodiscard]] std::filesystem::path SettingsFileIn(const UserFolders& folders);

// Settings once lay beside the store in the data folder. Moves such a file into the config
// folder when that has none yet, so the player's mute switch survives; reports it when it
// cannot.
void AdoptEarlierSettings(const UserFolders& folders);

}  // namespace courier
