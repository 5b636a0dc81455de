// The localization stand-in: tables, the fallback chain, asynchronous
// answers, language names, and the shipped tables themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Font.h"
#include "services/localization/Language.h"
#include "services/localization/Localization.h"
#include "services/localization/LocalizationError.h"
#include "services/localization/StringTable.h"
#include "tests/support/Allocations.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using namespace services::localization;

namespace {

// The code must be that of a supported language, because the result is dereferenced without a
// check.
Language Lang(std::string_view code) { return *FindLanguage(code); }

// Gives each test an empty folder of its own for tables, a captured log and fresh process state.
class LocalizationFolder : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("octaroll-l10n-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Done on both sides of the test, so that neither an earlier test's state nor this one's
        // leaks across.
        test_support::ResetProcessState();
    }
    void TearDown() override {
        test_support::ResetProcessState();
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    fs::path dir_;
    // Being a member, it records from before SetUp until after TearDown, so messages from building
    // a Localization are caught too.
    engine::LogCapture log_;
};

}  // namespace

TEST_F(LocalizationFolder, FallsBackToEnglishThenToTheKey) {
    Write("UI.en.json", R"({"SCORE": "SCORE", "BEST": "BEST", "ONLY_EN": "English only"})");
    Write("UI.de.json", R"({"SCORE": "PUNKTE", "BEST": "BESTWERT"})");
    Localization german(dir_, Lang("de"));
    struct Case {
        std::string table, key, expected;
    } cases[] = {
        {"UI", "SCORE", "PUNKTE"},          // the player's language
        {"UI", "ONLY_EN", "English only"},  // missing in German: English
        {"UI", "NOWHERE", "NOWHERE"},       // missing everywhere: the key
        {"Shop", "SCORE", "SCORE"},         // no such table: the key
        {"../UI", "SCORE", "SCORE"},        // not a table name: never a path
    };
    // A lookup that fails still returns text that can be shown, never an error. The name with ../
    // is turned down as a name, and the log line checked below shows that it was not simply a file
    // that could not be found.
    for (const Case& c : cases) EXPECT_EQ(german.Get(c.table, c.key), c.expected) << c.table << "/" << c.key;
    EXPECT_TRUE(log_.ContainsSubstring("'../UI' is not a table name"));
}

TEST_F(LocalizationFolder, ABrokenTableIsLoggedOnceWithItsPathAndCountsAsMissing) {
    Write("UI.en.json", R"({"PLAY AGAIN": "PLAY AGAIN"})");
    // One value of the wrong type spoils the whole French table, so the lookup goes on to the
    // English one.
    Write("UI.fr.json", R"({"PLAY AGAIN": 7})");
    Localization french(dir_, Lang("fr"));
    EXPECT_EQ(french.Get("UI", "PLAY AGAIN"), "PLAY AGAIN");
    // Asked a second time on purpose: the fallback must work again without a second log line.
    EXPECT_EQ(french.Get("UI", "PLAY AGAIN"), "PLAY AGAIN");
    const auto lines = log_.Lines();
    // Counts the lines that carry file, place and reason together; 1 proves both that the problem
    // was logged and that it was not repeated.
    const auto broken = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("UI.fr.json: at /PLAY AGAIN: expected a text") != std::string::npos;
    });
    EXPECT_EQ(broken, 1);
}

// The place is written as a JSON pointer, in which a slash inside a key becomes ~1, so the key a/b
// is reported as /a~1b. The number 1e999 is too large for a double and is expected to be reported
// as invalid JSON.
TEST(StringTable, ErrorsNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"a\": ", "t.json: not valid JSON"},
        {"[\"a\"]", "t.json: at /: expected an object from keys to texts"},
        {R"({"ok": "fine", "a/b": null})", "t.json: at /a~1b: expected a text"},
        {nullptr, "t.json: nested deeper than"},
        {R"({"big": 1e999})", "t.json: not valid JSON"},
    };
    // 5000 arrays inside one another, to show that depth is refused with an error instead of using
    // up the stack. It is built here because it is too long for the table, where nullptr stands
    // for it.
    const std::string deep = "{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    for (const Case& c : cases) {
        const std::string text = c.text ? c.text : deep;
        try {
            StringTable::Parse(text, "t.json");
            // Adds a failure without leaving the loop, so the remaining cases still run; the text
            // is cut to 40 characters because the deep one has over 10000.
            ADD_FAILURE() << "no error for " << text.substr(0, 40);
        } catch (const LocalizationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A file that cannot be opened must give the same exception type as one with bad content.
    EXPECT_THROW(StringTable::LoadFile("/nonexistent/UI.en.json"), LocalizationError);
}

TEST_F(LocalizationFolder, AnAnswerComesInALaterFrameNeverInTheOneThatAsked) {
    Write("UI.en.json", R"({"SHOP": "SHOP"})");
    Write("UI.es.json", R"({"SHOP": "TIENDA"})");
    Localization spanish(dir_, Lang("es"));
    engine::Engine engine(engine::EngineConfig{nullptr, dir_.string()});
    // One frame runs before the questions are asked, so they come between two frames of an engine
    // already under way.
    engine.RunFrame(test_support::kFrameStep);

    const StringHandle handle = spanish.Resolve({"UI", "SHOP"});
    const StringHandle missing = spanish.Resolve({"UI", "GONE"});
    // Until the answer arrives the handle can be read but gives an empty text, so callers should
    // ask IsDone first.
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.Result(), "");
    engine.RunFrame(test_support::kFrameStep);
    ASSERT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Result(), "TIENDA");
    // A missing key is not an error here either: the handle completes with the key as its text.
    EXPECT_EQ(missing.Result(), "GONE");
    EXPECT_FALSE(StringHandle().IsDone());
}

// Accepts a bare code, a locale with region and encoding, or a name in any case, in English or in
// the language itself. An empty text or an unsupported language gives no result, not a default.
TEST(Language, IsFoundByCodeLocaleOrName) {
    struct Case {
        const char* text;
        const char* code;  // nullptr: none
    } cases[] = {
        {"de", "de"},       {"de_DE.UTF-8", "de"}, {"pt-BR", "pt"}, {"Russian", "ru"}, {"TURKISH", "tr"},
        {"Français", "fr"}, {"it", "it"},          {"ja", nullptr}, {"", nullptr},     {"Klingon", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = FindLanguage(c.text);
        if (c.code) {
            // Stops here when nothing was found, since the next line dereferences the result.
            ASSERT_TRUE(found) << c.text;
            EXPECT_EQ(found->code, c.code) << c.text;
        } else {
            EXPECT_FALSE(found) << c.text;
        }
    }
    EXPECT_EQ(SupportedLanguages().size(), 8u);
}

// The shipped tables: every language has exactly English's keys, a number
// pattern keeps its one place for the number, and the fonts draw every letter.
TEST(ShippedTables, AreCompleteAndTheFontsDrawEveryLetter) {
    const fs::path folder = fs::path(OCTAROLL_ASSETS_DIR) / "localization";
    std::string error;
    auto regular = engine::Font::FromFile(fs::path(OCTAROLL_ASSETS_DIR) / "fonts/DejaVuSans.ttf", error);
    auto bold = engine::Font::FromFile(fs::path(OCTAROLL_ASSETS_DIR) / "fonts/DejaVuSans-Bold.ttf", error);
    // Both fonts are needed below through their pointers, so a missing one ends the test with the
    // loader's message.
    ASSERT_TRUE(regular && bold) << error;
    for (const char* table : {"UI", "Notifications"}) {
        const StringTable english = StringTable::LoadFile(StringTable::FileFor(folder, table, "en"));
        // Without this, two empty tables would agree with each other and the checks below would
        // pass without testing anything.
        ASSERT_GT(english.Size(), 0u);
        for (const Language& language : SupportedLanguages()) {
            const StringTable t = StringTable::LoadFile(StringTable::FileFor(folder, table, language.code));
            // Sets make the comparison independent of order and show both missing and surplus
            // keys.
            std::set<std::string> keys, englishKeys;
            for (const auto& [key, text] : t.Entries()) keys.insert(key);
            for (const auto& [key, text] : english.Entries()) englishKeys.insert(key);
            EXPECT_EQ(keys, englishKeys) << table << "." << language.code;
            for (const auto& [key, text] : t.Entries()) {
                EXPECT_FALSE(text.empty()) << table << "." << language.code << ": " << key;
                const bool pattern = key.find("{}") != std::string::npos;
                // Holds in both directions: a key with {} needs a text with {}, and a plain key
                // must not have one, or the braces would be shown to the player.
                EXPECT_EQ(pattern, text.find("{}") != std::string::npos) << language.code << ": " << key;
                // Decode UTF-8 and ask both cuts for each letter.
                for (size_t i = 0; i < text.size();) {
                    const unsigned char c = static_cast<unsigned char>(text[i]);
                    // The first byte alone gives the length, so the text must be well-formed
                    // UTF-8.
                    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                    // Keeps only the payload bits of the first byte. For ç, the bytes C3 A7, n is
                    // 2 and the mask 0xFF >> 3 is 0x1F, which leaves 3; the loop then adds six
                    // bits, (3 << 6) | 0x27 = 0xE7.
                    uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
                    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                    i += n;
                    // The bold cut is checked as well as the regular one, since a letter may exist
                    // in only one of them.
                    EXPECT_TRUE(regular->HasGlyph(cp) && bold->HasGlyph(cp))
                        << language.code << ": U+" << std::hex << cp << " in \"" << text << "\"";
                }
            }
        }
    }
}

// Answers are used again once nobody holds them: an answer still held, or
// one whose step is still on its way, is never handed to another question,
// and asking again and again allocates nothing.
TEST_F(LocalizationFolder, AnAnswerIsUsedAgainOnlyOnceNobodyHoldsIt) {
    Write("UI.en.json", R"({"SHOP": "SHOP", "PLAY": "TAP TO PLAY AGAIN, IT IS A LONG ONE"})");
    Localization english(dir_, Lang("en"));
    engine::Engine engine(engine::EngineConfig{nullptr, dir_.string()});
    engine.RunFrame(test_support::kFrameStep);

    StringHandle held = english.Resolve("UI", "SHOP");
    {
        // The only handle goes away while the answer is still pending, so its step runs in the
        // next frame with nobody waiting. The next question must not be given that same answer
        // object too early.
        const StringHandle dropped = english.Resolve("UI", "PLAY");  // let go before its answer
    }
    const StringHandle other = english.Resolve("UI", "PLAY");
    EXPECT_FALSE(held.IsDone());
    engine.RunFrame(test_support::kFrameStep);
    ASSERT_TRUE(held.IsDone());
    ASSERT_TRUE(other.IsDone());
    EXPECT_EQ(held.Result(), "SHOP");
    EXPECT_EQ(other.Result(), "TAP TO PLAY AGAIN, IT IS A LONG ONE");

    // A new question while `held` is kept: its answer is its own.
    const StringHandle again = english.Resolve("UI", "PLAY");
    EXPECT_FALSE(again.IsDone());
    EXPECT_TRUE(held.IsDone());
    // The held answer must keep its own text while a different question is on its way.
    EXPECT_EQ(held.Result(), "SHOP");
    engine.RunFrame(test_support::kFrameStep);
    EXPECT_EQ(again.Result(), "TAP TO PLAY AGAIN, IT IS A LONG ONE");

    // Lets go of the last answer from above that was kept on purpose, so it can serve again.
    held = StringHandle();
    const auto ask = [&](int times) {
        for (int i = 0; i < times; ++i) {
            // The handle dies at the end of each round, after its answer has come, which frees
            // that answer for the next round. Even rounds ask for the long text and odd ones for
            // the short.
            const StringHandle h = english.Resolve("UI", i % 2 ? "SHOP" : "PLAY");
            engine.RunFrame(test_support::kFrameStep);
            ASSERT_TRUE(h.IsDone());
            ASSERT_EQ(h.Result(), i % 2 ? "SHOP" : "TAP TO PLAY AGAIN, IT IS A LONG ONE");
        }
    };
    // The long text has 35 characters, more than the common standard libraries store inside a
    // std::string, so room for it must be allocated once before counting starts.
    ask(4);  // the kept answers' room grows to the longest text once
    // Where allocations are not counted, the rounds still run and check their texts, and only the
    // comparison of totals is left out.
    const bool counts = test_support::CountsAllocations();
    const long long before = engine::HeapCounter::Allocations();
    ask(50);
    if (counts) EXPECT_EQ(engine::HeapCounter::Allocations(), before);
}
