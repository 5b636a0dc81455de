/*
 * Runs the prefs sub-command and judges it by its exit status, its output and what it leaves in
 * the data folder. A change and the print that checks it are separate runs, so a value has to pass
 * through the stored file to be seen. Each test, and each case of the table, has an AppRun of its
 * own, so no stored value carries over.
 */
#include <gtest/gtest.h>

#include "AppRun.h"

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
    // 2147483648 is one more than a 32-bit int holds. A switch is set with true or false but
    // printed as a number, so "true" shows as 1 while "1" is refused.
    const Case cases[] = {
        {{"gems", "40"}, true, R"("gems":40)"},
        {{"score", "-7"}, true, R"("score":-7)"},
        {{"soundOff", "true"}, true, R"("soundOff":1)"},
        {{"unlockedSkins", "0,3"}, true, R"("unlockedSkins":"0,3")"},
        {{"zz", "1"}, false, "'zz' is not a preference"},
        {{"gems", "lots"}, false, "whole number"},
        {{"gems", "2147483648"}, false, "whole number"},
        {{"soundOff", "1"}, false, "true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set[0] + " " + c.set[1]);
        AppRun app;
        // The global placement for changes, the sub-command's for reading.
        auto r = app.Run({"--data-dir", app.DataArg(), "prefs", "set", c.set[0], c.set[1]});
        if (!c.taken) {
            EXPECT_NE(r.status, 0);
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
