#pragma once
// Reading a whole file in one go: one size query and one read, where a
// stream iterator would take a call per byte. Only a regular file is read
// (a FIFO or a device in its place would block or never end), and never more
// than a limit that fits its kind, so a link to /dev/zero costs nothing.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// A player's small files: a consent answer, a reminders schedule.
inline constexpr size_t kSmallFileLimit = size_t(1) << 20;
// A shipped asset: a scene, a template, a table, a font, a picture, a sound.
inline constexpr size_t kAssetFileLimit = size_t(16) << 20;

// Replaces `out` with the file's bytes. False when the file cannot be opened
// or read, is not a regular file or holds more than `limit` bytes; `out` is
// then empty, `why` says so in a few words ("is not a regular file") and
// errno is set (ENOENT for a missing file, EFBIG for one over the limit).
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, size_t limit, std::string& why);
bool ReadWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& out, size_t limit, std::string& why);

}  // namespace engine
