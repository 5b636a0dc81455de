#include "app/PrefsCommand.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/OptionChecks.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"
#include "tollwick/extensions/PrefKeys.h"

namespace {

using Tollwick::PrefKeys;

int Fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "octaroll prefs: %s\n", message.c_str());
    return status;
}

// A key or value the store cannot take: the command line's fault.
int Refuse(const std::string& message) { return Fail(message, kUsageStatus); }

std::string KnownKeys() {
    std::string names;
    for (const auto& e : PrefKeys::Table()) names += (names.empty() ? "" : ", ") + std::string(e.name);
    return names;
}

}  // namespace

void PrefsCommand::AddTo(CLI::App& app) {
    command = app.add_subcommand("prefs", "Print every stored preference as one JSON object");
    command->add_option("--data-dir", dataDir, "Where the preference store lives")
        ->type_name("DIR")
        ->check(option_checks::NotEmpty());
    set = command->add_subcommand("set", "Store one preference, typed by its key: " + KnownKeys());
    set->add_option("KEY", key, "A preference key")->required();
    set->add_option("VALUE", value, "An integer, true/false, or text, as the key holds")->required();
    reset = command->add_subcommand("reset", "Forget every stored preference");
    command->require_subcommand(0, 1);
}

bool PrefsCommand::Parsed() const { return command && command->parsed(); }

int PrefsCommand::Run(const std::string& globalDataDir) const {
    const std::string& chosen = dataDir.empty() ? globalDataDir : dataDir;
    const auto dir = chosen.empty() ? engine::DefaultDataDir() : std::filesystem::path(chosen);
    const auto file = engine::PreferenceFile(dir);

    if (!set->parsed() && !reset->parsed()) {
        std::string problem;
        auto store = engine::PreferenceStore::OpenReadOnly(file, problem);
        if (!store) return Fail(fmt::format("cannot read {}: {}", file.string(), problem));
        std::cout << store->ToJson() << '\n';
        return 0;
    }

    // A copy: the table is made afresh by each call.
    std::optional<PrefKeys::Entry> entry;
    if (set->parsed()) {
        for (const auto& e : PrefKeys::Table()) {
            if (e.name == key) entry = e;
        }
        if (!entry) {
            std::vector<std::string> names;
            for (const auto& e : PrefKeys::Table()) names.emplace_back(e.name);
            if (const auto near = ClosestName(key, names); !near.empty())
                return Refuse(fmt::format("'{}' is not a preference; did you mean '{}'?", key, near));
            return Refuse(fmt::format("'{}' is not a preference; the keys are {}", key, KnownKeys()));
        }
    }
    int32_t number = 0;
    if (entry && entry->type == PrefKeys::StoredType::IntegerAsBoolean) {
        if (value != "true" && value != "false")
            return Refuse(fmt::format("{} holds true or false, not '{}'", key, value));
        number = value == "true" ? 1 : 0;
    } else if (entry && entry->type == PrefKeys::StoredType::Integer) {
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            return Refuse(fmt::format("{} holds a whole number from -2147483648 to 2147483647, not '{}'", key, value));
    }

    // A change must reach the file, or the command says it did not.
    auto store = engine::PreferenceStore::Open(file);
    if (store->IsInMemory()) return Fail(fmt::format("cannot change {}", file.string()));
    if (reset->parsed()) {
        store->DeleteAll();
    } else if (entry->type == PrefKeys::StoredType::String) {
        store->SetString(key, value);
    } else {
        store->SetInt(key, number);
    }
    if (!store->Save()) return Fail(fmt::format("could not save {}", file.string()));
    return 0;
}
