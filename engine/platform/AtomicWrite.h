#pragma once
// Saving a small file so that a kill, a crash or a full disk at any moment
// leaves either the old file or the new one, whole: the text goes to a file
// beside it (named for its writer, so two games saving at once never share
// it), reaches the disk, and is then renamed over the old one.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Makes the missing parent folders. On failure returns false and says why in
// `error` (naming the file); the old file is as it was and nothing is left
// beside it.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error);

}  // namespace engine
