#pragma once
// One table in one language: a file assets/localization/<table>.<lang>.json
// holding one JSON object from keys to texts.
//
//   {"TAP TO PLAY": "ZUM SPIELEN TIPPEN", "SCORE": "PUNKTE"}

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace services::localization {

class StringTable {
public:
    StringTable() = default;

    // Throws LocalizationError for a file that is missing, not JSON, or not
    // an object of strings.
    static StringTable LoadFile(const std::filesystem::path& file);
    // The same for text already read; source names it in errors.
    static StringTable Parse(std::string_view text, std::string_view source);

    // None when the table has no such key.
    std::optional<std::string_view> Find(std::string_view key) const;
    size_t Size() const { return entries_.size(); }
    const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }

    static std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view table,
                                         std::string_view languageCode);

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace services::localization
