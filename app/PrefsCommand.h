#pragma once
// `octaroll prefs`: a look at, and small repairs of, the preference store
// for players and support. Printing never changes the disk.

#include <string>

namespace cli {
class Command;
}

struct PrefsCommand {
    std::string dataDir;  // the sub-command's own --data-dir
    std::string key;
    std::string value;
    cli::Command* command = nullptr;
    cli::Command* set = nullptr;
    cli::Command* reset = nullptr;

    void AddTo(cli::Command& app);
    bool Parsed() const;
    // globalDataDir: the --data-dir given before the sub-command.
    int Run(const std::string& globalDataDir) const;
};
