#include <gtest/gtest.h>

#include "AppRun.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"

namespace fs = std::filesystem;

// Looking at the store changes nothing: no folder or store is made, and a
// damaged store stays where it is, byte for byte.
TEST(PrefsCommand, PrintingNeverChangesTheDisk) {
    AppRun app;
    const fs::path missing = app.Dir().Path() / "nobody-played-yet";
    auto r = app.Run({"prefs", "--data-dir", missing.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_FALSE(fs::exists(missing));

    // 3000 bytes of 'x' lack the header SQLite looks for, so the store exists but cannot be read
    // as a database.
    const fs::path store = app.Data() / "prefs.sqlite3";
    WriteText(store, std::string(3000, 'x'));
    r = app.Run({"prefs", "--data-dir", app.DataArg()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("prefs.sqlite3"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(store), std::string(3000, 'x'));
    // One entry means the damaged store alone: a journal, a backup or a fresh store beside it
    // would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(app.Data()), fs::directory_iterator()), 1);
}

TEST(PrefsCommand, SetIsTypedByTheKeyTableAndBothPlacesOfTheFolderCount) {
    struct Case {
        std::vector<std::string> set;
        bool taken;
        const char* shows;  // in the printed JSON, or in the refusal
    };
    const Case cases[] = {
        {{"gems", "40"}, true, R"("gems":40)"},
        {{"score", "7"}, true, R"("score":7)"},
        {{"soundOff", "true"}, true, R"("soundOff":1)"},
        {{"soundOff", "1"}, true, R"("soundOff":1)"},  // as `prefs` prints it
        {{"canAddGems", "0"}, true, R"("canAddGems":0)"},
        {{"unlockedSkins", "0,3"}, true, R"("unlockedSkins":"0,3")"},
        {{"selectedSkin", "2"}, true, R"("selectedSkin":2)"},
        {{"zz", "1"}, false, "'zz' is not a preference"},
        {{"gems", "lots"}, false, "whole number"},
        {{"gems", "2147483648"}, false, "whole number"},
        {{"soundOff", "yes"}, false, "true or false"},
        // What the game itself would not take.
        {{"gems", "-5"}, false, "counts up from 0"},
        {{"score", "-7"}, false, "counts up from 0"},
        {{"selectedSkin", "999"}, false, "skin number from 0 to"},
        {{"unlockedSkins", "1,2,x"}, false, "list of skin numbers"},
        {{"unlockedSkins", "0,999"}, false, "skin numbers from 0 to"},
        {{"unlockedSkins", "0,\xff"}, false, "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set[0] + " " + c.set[1]);
        AppRun app;
        // The global placement for changes, the sub-command's for reading.
        auto r = app.Run({"--data-dir", app.DataArg(), "prefs", "set", c.set[0], c.set[1]});
        if (!c.taken) {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(c.shows), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        r = app.Run({"prefs", "--data-dir", app.DataArg()});
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
    }
}

TEST(PrefsCommand, ResetForgetsEverything) {
    AppRun app;
    // Something has to be stored first, or the empty print at the end would prove nothing.
    ASSERT_EQ(app.Run({"prefs", "--data-dir", app.DataArg(), "set", "gems", "5"}).status, 0);
    ASSERT_EQ(app.Run({"--data-dir", app.DataArg(), "prefs", "reset"}).status, 0);
    EXPECT_EQ(app.Run({"--data-dir", app.DataArg(), "prefs"}).out, "{}\n");
}

// The folder given anywhere on the line, and one that can never hold a store
// said to be so rather than read as empty.
TEST(PrefsCommand, TheDataFolderMayComeAnywhereAndMustBeAFolder) {
    AppRun app;
    auto r = app.Run({"prefs", "set", "gems", "12", "--data-dir", app.DataArg()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(app.Run({"prefs", "--data-dir", app.DataArg()}).out.find(R"("gems":12)"), std::string::npos);

    const fs::path file = app.Dir().Path() / "a-file";
    WriteText(file, "not a folder");
    for (const std::string& dir : {file.string(), std::string("/proc")}) {
        SCOPED_TRACE(dir);
        r = app.Run({"prefs", "--data-dir", dir});
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(dir), std::string::npos) << r.err;
    }
}

// Text that is not UTF-8 in a store written by another hand never ends a
// run that prints it.
TEST(PrefsCommand, TextThatIsNotUtf8StillPrintsInTheSummary) {
    AppRun app;
    {
        auto store = engine::PreferenceStore::Open(engine::PreferenceFile(app.Data()));
        store->SetString("unlockedSkins", "0,\xff");
        ASSERT_TRUE(store->Save());
    }
    const auto r = app.Run({"--headless", "--frames", "5", "--summary", "--data-dir", app.DataArg()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"unlockedSkins\":\"0,\xef\xbf\xbd\""), std::string::npos) << r.out;  // U+FFFD
}
