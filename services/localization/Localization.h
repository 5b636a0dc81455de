#pragma once
// The localization service as the game sees it on a phone: texts by table
// and key in the player's language. A key the language lacks comes from
// English; a key English lacks too reads as the key itself, so a label is
// never blank.
//
// Tables are read from <folder>/<table>.<lang>.json on first use and kept.
// A broken table is logged once (file, JSON path, what was expected) and
// counts as missing. Main thread only.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/localization/Language.h"
#include "services/localization/LocalizedString.h"
#include "services/localization/StringHandle.h"
#include "services/localization/StringTable.h"

namespace services::localization {

class Localization {
public:
    Localization(std::filesystem::path folder, Language language);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The service the game talks to; none until set. One destroyed while
    // current clears it.
    static Localization* Current();
    static void SetCurrent(Localization* service);

    const Language& CurrentLanguage() const { return language_; }
    void SetLanguage(const Language& language) { language_ = language; }

    // At once, for drawers that need the text in this frame.
    std::string Get(std::string_view table, std::string_view key);
    std::string Get(const LocalizedString& ref) { return Get(ref.table, ref.key); }
    // The same text without a copy: it lives as long as the service (or as
    // `key`, when neither language has it).
    std::string_view View(std::string_view table, std::string_view key);

    // Asynchronous: the handle is done in the next run of the main-thread
    // queue, which is in a later frame than the one that asked.
    StringHandle Resolve(const LocalizedString& ref) { return Resolve(ref.table, ref.key); }
    // The same without a reference made for it: a label asks with its own strings.
    StringHandle Resolve(std::string_view table, std::string_view key);

    // Whether the language itself (no fallback) has the key.
    bool Has(std::string_view table, std::string_view key, const Language& language);

private:
    const StringTable* Table(std::string_view table, std::string_view code);

    std::filesystem::path folder_;
    Language language_;
    // Keyed by "<table>.<code>"; none: missing or broken.
    std::map<std::string, std::optional<StringTable>, std::less<>> tables_;
};

// Current()'s text for table and key, or the key when no service runs.
std::string Localize(std::string_view table, std::string_view key);
// The same without a copy, for drawers that rebuild their texts every frame.
std::string_view LocalizeView(std::string_view table, std::string_view key);

}  // namespace services::localization
