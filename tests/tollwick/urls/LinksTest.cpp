// The store and privacy-policy links: which privacy link a device gets, how
// long the choice is kept, and what the two buttons open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITypes.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/urls/PrivacyPolicyButton.h"
#include "tollwick/urls/RegisterURLTypes.h"
#include "tollwick/urls/StoreButton.h"
#include "tollwick/urls/URLManager.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Tollwick::URLManager::URLManager;

namespace {

// The device language comes from the locale, as on a desktop.
class Locale {
public:
    explicit Locale(const char* value) {
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // be valid after the variable changes.
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        ::setenv("LC_ALL", value, 1);
    }
    // Puts back what the constructor found. Nested objects undo their changes in reverse order, so
    // two of them in one test still end at the original value.
    ~Locale() {
        if (saved_) {
            ::setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }

private:
    // Empty means the variable was not set at all, which is different from set to an empty string
    // and is restored by unsetting it.
    std::optional<std::string> saved_;
};

// Gives URLManager a folder of its own to read settings from and records the links the buttons
// open. The usual order in a test is to choose a locale, write the settings, then ask for a link
// or press a button.
class Links : public testing::Test {
protected:
    Links() {
        // Tests in one process share this path one after another; the destructor removes the
        // folder, so no settings file is left for the next test.
        dir = fs::temp_directory_path() / ("tollwick-urls-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Resources");
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir);
        test_support::ResetProcessState();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        Tollwick::URLManager::RegisterURLTypes();
        // The privacy link is remembered beyond the life of an engine, so each test clears it at
        // the start and again at the end.
        URLManager::ResetCaches();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir.string()});
        eng->Scenes().CreateEmpty("Settings");
        Tollwick::URLOpener::RecordLinksInto(&opened);
    }
    ~Links() override {
        // The opener holds a pointer to the member list, so it is taken back while the list still
        // exists.
        Tollwick::URLOpener::RecordLinksInto(nullptr);
        URLManager::ResetCaches();
        eng.reset();
        engine::Resources::UnloadAll();
        fs::remove_all(dir);
    }

    // Writes "URLSettings" with these fields; a new asset replaces the old
    // one for the next load.
    void Settings(const json& fields) {
        engine::Resources::UnloadAll();
        // The nested braces make a JSON object, as each inner pair starts with a string. A null
        // field is written as null and stays distinct from an empty string. The stream closes with
        // the statement, so the next load sees the whole file.
        std::ofstream(dir / "Resources" / "URLSettings.json")
            << json{{"type", "URLSettings"}, {"fields", fields}}.dump();
    }
    // Unlike Settings, this drops nothing already loaded, so it belongs before the first access to
    // the settings.
    void UseShippedSettings() {
        fs::copy_file(fs::path(OCTAROLL_ASSETS_DIR) / "Resources" / "URLSettings.json",
                      dir / "Resources" / "URLSettings.json", fs::copy_options::overwrite_existing);
    }
    template <class T>
    engine::Button* Button() {
        // The link component brings its own Button, and the frame lets it start before the test
        // presses it. The Button is taken from this object and not by name, so a test can make
        // several.
        engine::SceneObject* o = eng->CreateObject("Button");
        o->AddComponent<T>();
        test_support::RunFrames(*eng, 1);
        return o->GetComponent<engine::Button>();
    }

    fs::path dir;
    std::vector<std::string> opened;
    std::unique_ptr<engine::Engine> eng;
};

// The order of the list matters to the lookup, since the first entry for a language is the one
// used.
const json kGermanAndFrench = json::array(
    {{{"language", "German"}, {"url", "https://x.test/de"}}, {{"language", "French"}, {"url", "https://x.test/fr"}}});

struct ChoiceCase {
    const char* name;
    const char* locale;
    json fallback;  // null: none
    json entries;   // null: no list
    // No value means there is no link to give; an empty string means a link was configured but
    // left blank. The cases keep the two apart.
    std::optional<std::string> expected;
};

inline void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PrivacyChoice : public Links, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(PrivacyChoice, DeviceLanguagePicksTheLink) {
    const ChoiceCase& c = GetParam();
    // Lasts until the end of the test, so the language is in place when the link is worked out
    // below.
    Locale locale(c.locale);
    Settings({{"androidStoreUrl", "https://x.test/store"},
              {"privacyPolicyUrl", c.fallback},
              {"privacyPolicyUrls", c.entries}});
    // The fixture has just cleared the remembered link, so each case gets a fresh choice instead
    // of the previous case's answer.
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), c.expected);
}

// The language part of the locale decides, so de_AT finds the German entries. The fallback steps
// in when nothing matches or the matching link is empty. Without a fallback, an Italian device
// gets no link rather than the first of the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrivacyChoice,
    testing::Values(
        ChoiceCase{"GermanDevice", "de_DE.UTF-8", "https://x.test/any", kGermanAndFrench, "https://x.test/de"},
        ChoiceCase{"FrenchDevice", "fr_FR.UTF-8", "https://x.test/any", kGermanAndFrench, "https://x.test/fr"},
        ChoiceCase{"EnglishDeviceGetsTheFallback", "en_GB.UTF-8", "https://x.test/any", kGermanAndFrench,
                   "https://x.test/any"},
        ChoiceCase{"EarlierEntryForTheSameLanguageWins", "de_AT.UTF-8", "https://x.test/any",
                   json::array({{{"language", "German"}, {"url", "https://x.test/de-1"}},
                                {{"language", "German"}, {"url", "https://x.test/de-2"}}}),
                   "https://x.test/de-1"},
        ChoiceCase{"MatchWithAnEmptyLinkFallsBack", "de_DE.UTF-8", "https://x.test/any",
                   json::array({{{"language", "German"}, {"url", ""}}}), "https://x.test/any"},
        ChoiceCase{"EmptyListUsesTheFallback", "de_DE.UTF-8", "https://x.test/any", json::array(),
                   "https://x.test/any"},
        ChoiceCase{"NoListAndEmptyFallback", "de_DE.UTF-8", "", nullptr, ""},
        ChoiceCase{"NoListAndNoFallback", "de_DE.UTF-8", nullptr, nullptr, std::nullopt},
        ChoiceCase{"NoMatchAndNoFallback", "it_IT.UTF-8", nullptr, kGermanAndFrench, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Links, TheChoiceHoldsForTheProcessEvenWhenSettingsOrLanguageChange) {
    Locale german("de_DE.UTF-8");
    Settings({{"privacyPolicyUrl", "https://x.test/any"}, {"privacyPolicyUrls", kGermanAndFrench}});
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), "https://x.test/de");
    // Both inputs now differ: a fresh choice would give the new fallback, as the list is gone.
    // Getting the German link again shows that neither is consulted.
    Settings({{"privacyPolicyUrl", "https://x.test/new"}, {"privacyPolicyUrls", nullptr}});
    Locale french("fr_FR.UTF-8");
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), "https://x.test/de");
}

TEST_F(Links, AnEmptyChoiceIsKeptButNoneIsWorkedOutAgain) {
    Settings({{"privacyPolicyUrl", ""}});
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), "");
    // The new file is in place and the old asset dropped, so the remembered choice is all that can
    // still produce the empty string.
    Settings({{"privacyPolicyUrl", "https://x.test/later"}});
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), "") << "the empty string was a choice";

    // Needed between the halves, because the remembered empty string would otherwise answer the
    // next question too.
    URLManager::ResetCaches();
    Settings({{"privacyPolicyUrl", nullptr}});
    // No value doubles as "not chosen yet", so this result leaves nothing behind and the next call
    // reads the new settings.
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), std::nullopt);
    Settings({{"privacyPolicyUrl", "https://x.test/later"}});
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), "https://x.test/later") << "none is looked up again";
}

TEST_F(Links, MissingSettingsAreLookedForAgainOnEveryAccess) {
    engine::LogCapture log;
    EXPECT_EQ(URLManager::Settings(), nullptr);
    // Without settings the two getters differ: the store link is an empty string, the privacy link
    // has no value.
    EXPECT_EQ(URLManager::StoreURL(), "");
    EXPECT_EQ(URLManager::PrivacyPolicyURL(), std::nullopt);
    // The failed lookups above must not be remembered, or the file written here would go unseen.
    Settings({{"androidStoreUrl", "https://x.test/store"}});
    ASSERT_NE(URLManager::Settings(), nullptr);
    EXPECT_EQ(URLManager::StoreURL(), "https://x.test/store");
}

TEST_F(Links, ASettingsFileOfTheWrongKindCountsAsNone) {
    engine::LogCapture log;
    // The file exists under the right name and is valid JSON; its "type" is what makes the lookup
    // return null instead of an object of another class.
    std::ofstream(dir / "Resources" / "URLSettings.json") << R"({"type": "PrivacyPolicyUrl", "fields": {}})";
    EXPECT_EQ(URLManager::Settings(), nullptr);
}

TEST_F(Links, PrivacyButtonOnAGermanDeviceOpensTheGermanPolicy) {
    UseShippedSettings();
    // A bare language code without region or encoding is enough to select German.
    Locale german("de");
    Button<Tollwick::URLManager::PrivacyPolicyButton>()->Press();
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://tollwick.games/octaroll/privacy/de");
}

TEST_F(Links, ShippedLinksOpenTheStorePageAndTheEnglishPolicy) {
    UseShippedSettings();
    Locale english("en_US.UTF-8");
    Button<Tollwick::URLManager::StoreButton>()->Press();
    Button<Tollwick::URLManager::PrivacyPolicyButton>()->Press();
    // An English device gets the fallback policy, which has no language suffix. The order follows
    // the two presses.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tollwick.games/store/octaroll?platform=android",
                                                "https://tollwick.games/octaroll/privacy"}));
}

TEST_F(Links, ButtonsWithoutALinkOpenNothingAndSaySo) {
    // Has to exist before the presses, as the messages are written during them.
    engine::LogCapture log;
    // Covers both ways of having no link: blank for the store and null for the policy. Each press
    // must leave the list empty and log its own message.
    Settings({{"androidStoreUrl", ""}, {"privacyPolicyUrl", nullptr}});
    Button<Tollwick::URLManager::StoreButton>()->Press();
    Button<Tollwick::URLManager::PrivacyPolicyButton>()->Press();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.ContainsSubstring("no store link"));
    EXPECT_TRUE(log.ContainsSubstring("no privacy-policy link"));
}

}  // namespace
