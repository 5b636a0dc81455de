#include "services/localization/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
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

// Answers on their way, and the answers a label may use again. Never
// freed and main thread only: a queued answer may run after its service has
// gone, as it did when each carried its own answer.
struct StringAnswers {
    using State = StringHandle::State;
    // Past this many, answers are made afresh and not kept for later.
    static constexpr size_t kKept = 64;

    std::vector<std::shared_ptr<State>> kept;
    std::vector<std::shared_ptr<State>> waiting;  // indexed by the queued step's slot
    std::vector<uint32_t> freeSlots;

    StringAnswers() {
        kept.reserve(kKept);
        waiting.reserve(16);
        freeSlots.reserve(16);
    }

    std::shared_ptr<State> Fresh() {
        for (const auto& s : kept) {
            // No handle holds it and no step is on its way to it.
            if (s.use_count() == 1) {
                s->done = false;
                return s;
            }
        }
        auto s = std::make_shared<State>();
        if (kept.size() < kKept) kept.push_back(s);
        return s;
    }

    uint32_t Wait(std::shared_ptr<State> state) {
        if (freeSlots.empty()) {
            waiting.push_back(std::move(state));
            return static_cast<uint32_t>(waiting.size() - 1);
        }
        const uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        waiting[slot] = std::move(state);
        return slot;
    }

    void Answer(uint32_t slot) {
        waiting[slot]->done = true;
        waiting[slot].reset();
        freeSlots.push_back(slot);
    }
};

static StringAnswers& Pending() {
    static StringAnswers* answers = new StringAnswers;
    return *answers;
}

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
            if (std::filesystem::exists(file, ec) && !engine::Resources::IsInside(folder_, file)) {
                // A link to a file elsewhere: the tables are the game's own.
                engine::Log::Error(fmt::format("Localization: {} leads outside {}; the table is not read.",
                                               file.string(), folder_.string()));
            } else if (std::filesystem::exists(file, ec)) {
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

StringHandle Localization::Resolve(std::string_view table, std::string_view key) {
    // An answer no one holds any more is used again, text room and all, so
    // a label shown again in play allocates nothing.
    StringAnswers& answers = Pending();
    std::shared_ptr<StringHandle::State> state = answers.Fresh();
    state->text.assign(View(table, key));
    // The phone's service answers later; a queued step runs in the next
    // frame's queue run at the earliest. The step carries only its slot.
    const uint32_t slot = answers.Wait(state);
    if (!engine::MainThreadQueue::Post([slot] { Pending().Answer(slot); })) {
        answers.waiting[slot].reset();  // never answered, as before; the slot is free again
        answers.freeSlots.push_back(slot);
    }
    return StringHandle(state);
}

std::string Localize(std::string_view table, std::string_view key) { return std::string(LocalizeView(table, key)); }

std::string_view LocalizeView(std::string_view table, std::string_view key) {
    if (Localization* service = Localization::Current()) return service->View(table, key);
    return key;
}

}  // namespace services::localization
