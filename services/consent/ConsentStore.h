#pragma once
// Where the consent stand-in remembers the player's answer: a small JSON file
// of its own, or memory for tests. A file that was read and holds no answer
// is moved aside (to <name>.bad) with a warning and the player is asked
// again; one that cannot be read (no permission, a folder or a FIFO in its
// place, too large) is left where it is, with a warning, and the player is
// asked again.

#include <filesystem>
#include <optional>

namespace services::consent {

class ConsentStore {
public:
    static ConsentStore InMemory();
    // Reads the file now, if there is one.
    static ConsentStore AtPath(std::filesystem::path path);

    std::optional<bool> Answer() const { return answer_; }
    // Remembers the answer and writes it through (whole or not at all). False
    // when the file cannot be written; the answer is then kept in memory.
    bool SaveAnswer(bool consent);
    bool Clear();

    const std::optional<std::filesystem::path>& Path() const { return path_; }

private:
    ConsentStore() = default;
    bool Write() const;

    std::optional<std::filesystem::path> path_;
    std::optional<bool> answer_;
};

}  // namespace services::consent
