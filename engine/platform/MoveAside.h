#pragma once
// A file that was read and is not what it should be (a broken answer or
// schedule) is moved aside to <file>.bad, replacing an older one there, so
// the next start begins afresh and the broken one can still be looked at.

#include <filesystem>
#include <optional>

namespace engine {

// Where the file went; none when it could not be moved (it then stays).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

}  // namespace engine
