/*
 * Turns a JSON file of texts into a map that can be searched by key. LoadFile reads the whole file
 * and hands its text to Parse, which checks the nesting, the syntax, the outer object and then
 * each value. A failed check throws LocalizationError with the source named, so a caller gets a
 * complete table or none.
 */
#include "services/localization/StringTable.h"

#include <system_error>

#include <fmt/format.h>

#include "engine/core/JsonNesting.h"
#include "engine/core/ReadFile.h"
#include <nlohmann/json.hpp>

#include "services/localization/LocalizationError.h"

namespace services::localization {
namespace {

// A JSON pointer segment: '~' and '/' are escaped.
std::string PointerSegment(std::string_view key) {
    // Both characters are escaped in one pass, so the '~' written for a '/' is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace

StringTable StringTable::LoadFile(const std::filesystem::path& file) {
    std::string text;
    if (std::string why; !engine::ReadWholeFile(file, text, engine::kAssetFileLimit, why)) {
        throw LocalizationError(fmt::format("{}: cannot read the string table: the file {}", file.string(), why));
    }
    return Parse(text, file.string());
}

StringTable StringTable::Parse(std::string_view text, std::string_view source) {
    // Depth is checked on the raw text, before the parser builds anything from it.
    if (const size_t at = engine::JsonNesting::TooDeepAt(text); at != std::string::npos) {
        throw LocalizationError(
            fmt::format("{}: nested deeper than {} levels (at byte {})", source, engine::JsonNesting::kLimit, at));
    }
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& e) {  // also numbers too large for any type
        throw LocalizationError(fmt::format("{}: not valid JSON: {}", source, e.what()));
    }
    if (!json.is_object()) {
        throw LocalizationError(fmt::format("{}: at /: expected an object from keys to texts", source));
    }
    StringTable table;
    for (const auto& [key, value] : json.items()) {
        // One value that is not a string rejects the whole table; the entries gathered so far go
        // with the local table.
        if (!value.is_string()) {
            throw LocalizationError(fmt::format("{}: at /{}: expected a text", source, PointerSegment(key)));
        }
        table.entries_.emplace(key, value.get<std::string>());
    }
    return table;
}

std::optional<std::string_view> StringTable::Find(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    // The view points into entries_, so it must not outlive this table.
    return std::string_view(it->second);
}

std::filesystem::path StringTable::FileFor(const std::filesystem::path& folder, std::string_view table,
                                           std::string_view languageCode) {
    return folder / fmt::format("{}.{}.json", table, languageCode);
}

}  // namespace services::localization
