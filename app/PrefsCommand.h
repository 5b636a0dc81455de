#pragma once
// `octaroll prefs`: a look at, and small repairs of, the preference store
// for players and support. Printing never changes the disk.

#include <string>

namespace CLI {
class App;
}

struct PrefsCommand {
    std::string dataDir;  // the sub-command's own --data-dir
    std::string key;
    std::string value;
    CLI::App* command = nullptr;
    CLI::App* set = nullptr;
    CLI::App* reset = nullptr;

    void AddTo(CLI::App& app);
    bool Parsed() const;
    // globalDataDir: the --data-dir given before the sub-command.
    int Run(const std::string& globalDataDir) const;
};
