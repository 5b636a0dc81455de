/*
 * Prints, changes or clears the stored preferences from the command line. AddTo declares the
 * sub-commands and must come before Run, which reads set and reset through the pointers it fills.
 * Run picks the folder, then either prints a store opened read-only, or checks the key, the
 * value's type and its range before it opens the store for writing. A refused value therefore
 * returns before the file is opened. Mistakes in a key or value end with kUsageStatus, trouble
 * with the folder or file with 1.
 */
#include "app/PrefsCommand.h"

#include <fmt/format.h>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include <sys/statvfs.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/OptionChecks.h"
#include "app/Runner.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Utf8Text.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progress/PlayerProgress.h"
#include "tollwick/extensions/PrefKeys.h"

namespace {

using Tollwick::PrefKeys;

int Fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "octaroll prefs: %s\n", message.c_str());
    return status;
}

// A key or value the store cannot take: the command line's fault.
int Refuse(const std::string& message) { return Fail(message, kUsageStatus); }

// Serves both the help text and the unknown-key message, so the two follow the table together.
std::string KnownKeys() {
    std::string names;
    for (const auto& e : PrefKeys::Table()) names += (names.empty() ? "" : ", ") + std::string(e.name);
    return names;
}

// How many skins the shop sells, from the shipped skin settings; nullopt
// when they cannot be read (the check of a skin number then stops at 0).
std::optional<int> SkinCount() {
    std::string text, why;
    if (!engine::ReadWholeFile(AssetsDir() / "Resources" / "SkinSettings.json", text, engine::kAssetFileLimit, why))
        return std::nullopt;
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // is_object() rejects below, so a damaged file ends as nullopt instead of a throw.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    // The order matters: operator[] on a const object needs the key to be there, so each
    // contains() must come before the lookup it guards.
    if (!json.is_object() || !json.contains("fields") || !json["fields"].is_object() ||
        !json["fields"].contains("skins") || !json["fields"]["skins"].is_array())
        return std::nullopt;
    return static_cast<int>(json["fields"]["skins"].size());
}

// The values the game itself would take for a key; the reason when not.
std::optional<std::string> Refusal(std::string_view key, int32_t number, const std::string& text) {
    using namespace std::string_view_literals;
    // number is the parsed value for integer and boolean keys and stays 0 for text keys, which are
    // judged by text instead.
    if (key == PrefKeys::GEMS.Name() || key == PrefKeys::SCORE.Name() || key == PrefKeys::GAMES_PLAYED.Name()) {
        if (number < 0) return fmt::format("{} counts up from 0, so it cannot be {}", key, number);
    }
    const std::optional<int> skins = SkinCount();
    // Numbers start at 0, so with 12 skins the range reads "0 to 11" and 12 is refused. Without a
    // count only the lower bound is checked.
    const auto skinRange = skins ? fmt::format("0 to {}", *skins - 1) : std::string("0 or more");
    const auto isSkin = [&](int n) { return n >= 0 && (!skins || n < *skins); };
    if (key == PrefKeys::SELECTED_SKIN.Name() && !isSkin(number))
        return fmt::format("{} is a skin number from {}, not {}", key, skinRange, number);
    if (key == PrefKeys::UNLOCKED_SKINS.Name()) {
        const auto owned = PlayerProgress::ParseOwned(text);
        if (!owned) return fmt::format("{} is a list of skin numbers such as 0,2,5, not '{}'", key, text);
        // One number out of range refuses the whole list; nothing is dropped or corrected.
        for (const int n : *owned) {
            if (!isSkin(n)) return fmt::format("{} holds skin numbers from {}, not {}", key, skinRange, n);
        }
    }
    return std::nullopt;
}

// A folder that can never hold the store (a file, or a file system such as
// /proc with no room for files) is no answer to "what is stored".
std::optional<std::string> NotADataFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    // This overload reports trouble through ec instead of throwing. A missing folder gives a
    // status for which exists() is false.
    const auto status = std::filesystem::status(dir, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;  // nobody has played yet
    if (!std::filesystem::is_directory(status)) return fmt::format("{} is not a folder", dir.string());
    struct statvfs fs {};
    // If statvfs itself fails, the folder is let through and opening the store decides.
    if (::statvfs(dir.c_str(), &fs) == 0 && fs.f_blocks == 0)
        return fmt::format("{} is on a file system that holds no files", dir.string());
    return std::nullopt;
}

}  // namespace

// Into keeps a reference to dataDir, so this object must not move or go away before the command
// line is parsed.
void PrefsCommand::AddTo(cli::Command& app) {
    command = &app.Subcommand("prefs", "Print every stored preference as one JSON object");
    command->Option("--data-dir", "DIR", "Where the preference store lives",
                    option_checks::Into(dataDir, option_checks::NotEmpty));
    set = &command->Subcommand("set", "Store one preference, typed by its key: " + KnownKeys());
    set->Positional("KEY", key, "A preference key");
    set->Positional("VALUE", value, "An integer, true/false (or 1/0), or text, as the key holds");
    reset = &command->Subcommand("reset", "Forget every stored preference");
    // `prefs set KEY VALUE --data-dir D`: the folder may come anywhere.
    set->TakeParentOptions();
    reset->TakeParentOptions();
}

// The null test lets this be asked even when AddTo has not run.
bool PrefsCommand::Parsed() const { return command && command->Parsed(); }

int PrefsCommand::Run(const std::string& globalDataDir) const {
    // The folder given after `prefs` wins over the one given before it; with neither, the default
    // folder is used.
    const std::string& chosen = dataDir.empty() ? globalDataDir : dataDir;
    const auto dir = chosen.empty() ? engine::DefaultDataDir() : std::filesystem::path(chosen);
    const auto file = engine::PreferenceFile(dir);
    if (const auto why = NotADataFolder(dir)) return Fail(fmt::format("cannot read {}: {}", file.string(), *why));

    if (!set->Parsed() && !reset->Parsed()) {
        std::string problem;
        auto store = engine::PreferenceStore::OpenReadOnly(file, problem);
        if (!store) return Fail(fmt::format("cannot read {}: {}", file.string(), problem));
        std::cout << store->ToJson() << '\n';
        return 0;
    }

    // A copy: the table is made afresh by each call.
    std::optional<PrefKeys::Entry> entry;
    // For reset, entry stays empty, which skips every check of a value further down.
    if (set->Parsed()) {
        for (const auto& e : PrefKeys::Table()) {
            if (e.name == key) entry = e;
        }
        if (!entry) {
            std::vector<std::string> names;
            for (const auto& e : PrefKeys::Table()) names.emplace_back(e.name);
            // With no name close enough to suggest, the message lists all the keys instead.
            if (const auto near = ClosestName(key, names); !near.empty())
                return Refuse(fmt::format("'{}' is not a preference; did you mean '{}'?", key, near));
            return Refuse(fmt::format("'{}' is not a preference; the keys are {}", key, KnownKeys()));
        }
    }
    int32_t number = 0;
    if (entry && entry->type == PrefKeys::StoredType::IntegerAsBoolean) {
        // As `prefs` prints them, or as words.
        if (value != "true" && value != "false" && value != "1" && value != "0")
            return Refuse(fmt::format("{} holds true or false (or 1 or 0), not '{}'", key, value));
        number = value == "true" || value == "1" ? 1 : 0;
    } else if (entry && entry->type == PrefKeys::StoredType::Integer) {
        // from_chars skips no spaces and takes no plus sign. "12x" stops at the x, so end falls
        // short of the text's end; 3000000000 sets ec to out_of_range. Both are refused.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            return Refuse(fmt::format("{} holds a whole number from -2147483648 to 2147483647, not '{}'", key, value));
    } else if (entry && engine::Utf8Text::Clean(value) != value) {
        // The message shows the cleaned text, so the invalid bytes are not sent to the terminal.
        return Refuse(fmt::format("{} holds text, and '{}' is not valid UTF-8", key, engine::Utf8Text::Clean(value)));
    }
    if (entry) {
        // Runs after the type checks, so number is already the real value when its range is
        // judged.
        if (const auto why = Refusal(key, number, value)) return Refuse(*why);
    }

    // A change must reach the file, or the command says it did not.
    auto store = engine::PreferenceStore::Open(file);
    // Changes to an in-memory store would be lost when the command ends, so this counts as a
    // failure.
    if (store->IsInMemory()) return Fail(fmt::format("cannot change {}", file.string()));
    // reset must be tested first: entry is empty then, and the branches below dereference it. They
    // are reached only for set, where an unknown key has already returned.
    if (reset->Parsed()) {
        store->DeleteAll();
    } else if (entry->type == PrefKeys::StoredType::String) {
        store->SetString(key, value);
    } else {
        // Booleans come here too, stored as the 0 or 1 worked out above.
        store->SetInt(key, number);
    }
    if (!store->Save()) return Fail(fmt::format("could not save {}", file.string()));
    return 0;
}
