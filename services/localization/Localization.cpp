#include "services/localization/Localization.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/localization/LocalizationError.h"

namespace services::localization {
namespace {

Localization* current = nullptr;

// Table names become file names: letters, digits, '_' and '-' only, so a
// name can never reach outside the tables' folder.
bool PlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

}  // namespace

Localization::Localization(std::filesystem::path folder, Language language)
    : folder_(std::move(folder)), language_(language) {}

Localization::~Localization() {
    if (current == this) current = nullptr;
}

Localization* Localization::Current() { return current; }

void Localization::SetCurrent(Localization* service) { current = service; }

const StringTable* Localization::Table(std::string_view table, std::string_view code) {
    const std::string id = fmt::format("{}.{}", table, code);
    auto it = tables_.find(id);
    if (it == tables_.end()) {
        std::optional<StringTable> loaded;
        if (!PlainName(table)) {
            engine::Log::Error(
                fmt::format("Localization: '{}' is not a table name (letters, digits, _ and - only).", table));
        } else {
            const std::filesystem::path file = StringTable::FileFor(folder_, table, code);
            std::error_code ec;
            if (std::filesystem::exists(file, ec)) {
                try {
                    loaded = StringTable::LoadFile(file);
                } catch (const LocalizationError& e) {
                    engine::Log::Error(fmt::format("Localization: {}", e.what()));
                }
            }
        }
        it = tables_.emplace(id, std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

bool Localization::Has(std::string_view table, std::string_view key, const Language& language) {
    const StringTable* t = Table(table, language.code);
    return t && t->Find(key);
}

std::string Localization::Get(std::string_view table, std::string_view key) { return std::string(View(table, key)); }

std::string_view Localization::View(std::string_view table, std::string_view key) {
    if (const StringTable* t = Table(table, language_.code)) {
        if (auto text = t->Find(key)) return *text;
    }
    if (language_.code != English().code) {
        if (const StringTable* t = Table(table, English().code)) {
            if (auto text = t->Find(key)) return *text;
        }
    }
    return key;
}

StringHandle Localization::Resolve(const LocalizedString& ref) {
    auto state = std::make_shared<StringHandle::State>();
    state->text = Get(ref);
    // The phone's service answers later; a queued step runs in the next
    // frame's queue run at the earliest.
    engine::MainThreadQueue::Post([state] { state->done = true; });
    return StringHandle(state);
}

std::string Localize(std::string_view table, std::string_view key) { return std::string(LocalizeView(table, key)); }

std::string_view LocalizeView(std::string_view table, std::string_view key) {
    if (Localization* service = Localization::Current()) return service->View(table, key);
    return key;
}

}  // namespace services::localization
