#pragma once
// Reading a whole file in one go: one size query and one read, where a
// stream iterator would take a call per byte (a font is 700 KB).

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Replaces `out` with the file's bytes. False when the file cannot be opened
// or read, with errno saying why; `out` is then empty.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);
bool ReadWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& out);

}  // namespace engine
