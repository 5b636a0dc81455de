#pragma once
// Where the game keeps what it remembers between launches.

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/octaroll when that is set to an absolute path, else
// $HOME/.local/share/octaroll.
std::filesystem::path DefaultDataDir();

// dataDir / "prefs.sqlite3"
std::filesystem::path PreferenceFile(const std::filesystem::path& dataDir);

}  // namespace engine
