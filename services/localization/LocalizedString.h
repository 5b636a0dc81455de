#pragma once
// A reference to a localized text: the table it lives in and its key. In
// data: {"table": "UI", "key": "TAP TO PLAY"}.

#include <string>

namespace services::localization {

struct LocalizedString {
    std::string table;
    std::string key;

    bool IsEmpty() const { return key.empty(); }
    bool operator==(const LocalizedString&) const = default;

    // Makes the record readable in scenes and settings assets.
    static void Register();
};

}  // namespace services::localization
