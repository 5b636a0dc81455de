/*
 * Keeps one yes-or-no answer in memory and, when it has a path, in a JSON file. AtPath reads the
 * file once; afterwards Answer is served from memory, and SaveAnswer and Clear change memory first
 * and the file second. A store without a path skips the file steps and reports success.
 */
#include "services/consent/ConsentStore.h"

#include "engine/core/JsonNesting.h"
#include "engine/core/ReadFile.h"

#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/MoveAside.h"

namespace services::consent {
namespace {

// Why an answer is missing: a file that could not be read is left where it
// is (a permission, a folder in its place); only one that was read and holds
// no answer is moved aside.
enum class Missing { No, Unread, NotAnAnswer };

// The reason is set ahead of each stage, so an early return already carries the right one: Unread
// until the text is in, NotAnAnswer until a boolean is found.
std::optional<bool> ReadAnswer(const std::filesystem::path& path, std::string& problem, Missing& missing) {
    std::string text;
    missing = Missing::Unread;
    if (std::string why; !engine::ReadWholeFile(path, text, engine::kSmallFileLimit, why)) {
        problem = "the file " + why;
        return std::nullopt;
    }
    missing = Missing::NotAnAnswer;
    // Checked on the raw text, before the parser builds anything from it.
    if (engine::JsonNesting::TooDeepAt(text) != std::string::npos) {
        problem = "it nests too deeply";
        return std::nullopt;
    }
    try {
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
        // The order matters: indexing a const object needs the key to be there. {"consent": false}
        // passes and yields false; {"consent": 1} is turned down as no answer.
        if (!json.is_object() || !json.contains("consent") || !json["consent"].is_boolean()) {
            problem = "it holds no consent answer";
            return std::nullopt;
        }
        missing = Missing::No;
        return json["consent"].get<bool>();
    } catch (const nlohmann::ordered_json::exception& e) {
        problem = e.what();
        return std::nullopt;
    }
}

}  // namespace

ConsentStore ConsentStore::InMemory() { return ConsentStore(); }

ConsentStore ConsentStore::AtPath(std::filesystem::path path) {
    ConsentStore store;
    store.path_ = std::move(path);
    std::error_code ec;
    // No file is the ordinary first run and gives an empty store without a warning.
    if (!std::filesystem::exists(*store.path_, ec)) return store;
    std::string problem;
    Missing missing = Missing::No;
    store.answer_ = ReadAnswer(*store.path_, problem, missing);
    if (missing == Missing::Unread) {
        engine::Log::Warning(
            fmt::format("Consent: the answer file '{}' could not be read ({}); it is left as it is "
                        "and the player will be asked again.",
                        store.path_->string(), problem));
    } else if (missing == Missing::NotAnAnswer) {
        const auto aside = engine::MoveAside(*store.path_);
        engine::Log::Warning(
            fmt::format("Consent: the answer file '{}' was unreadable ({}); it was moved to '{}' "
                        "and the player will be asked again.",
                        store.path_->string(), problem, aside ? aside->string() : "nowhere"));
    }
    return store;
}

bool ConsentStore::SaveAnswer(bool consent) {
    // Memory comes first, so Answer gives the new value even when the write fails.
    answer_ = consent;
    return Write();
}

bool ConsentStore::Clear() {
    answer_.reset();
    if (!path_) return true;
    std::error_code ec;
    // Removing a file that isn't there sets no error, so clearing twice succeeds.
    std::filesystem::remove(*path_, ec);
    if (ec) {
        engine::Log::Error(fmt::format("Consent: could not remove '{}': {}", path_->string(), ec.message()));
        return false;
    }
    return true;
}

// Needs answer_ to be set, which SaveAnswer does just before the call. An answer of true is
// written as {"consent":true} and a newline.
bool ConsentStore::Write() const {
    if (!path_) return true;
    std::string error;
    if (engine::WriteFileAtomically(*path_, nlohmann::ordered_json{{"consent", *answer_}}.dump() + "\n", error))
        return true;
    engine::Log::Error(fmt::format("Consent: {}; the answer is kept until the game ends.", error));
    return false;
}

}  // namespace services::consent
