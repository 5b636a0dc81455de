/*
 * Checks the static Prefs calls and the store behind them: which store receives a write, when that
 * write reaches the file, and how nested batches hold it back. Prefs::Use sets state shared by the
 * whole process, so a test that installs its own store passes nullptr before that store is
 * destroyed. What is on disk is judged by opening the same file again.
 */
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include "tests/support/TestDir.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

using engine::PreferenceStore;
using engine::Prefs;

TEST(Prefs, WorksBeforeAnyStoreIsSet) {
    Prefs::Use(nullptr);
    // Values left by another test in this process would spoil the defaults expected below.
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Store().IsInMemory());
    EXPECT_EQ(Prefs::GetInt("score"), 0);
    EXPECT_EQ(Prefs::GetString("unlockedSkins", "0"), "0");
    Prefs::SetInt("score", 3);
    EXPECT_TRUE(Prefs::HasKey("score"));
    EXPECT_EQ(Prefs::GetInt("score"), 3);
    EXPECT_TRUE(Prefs::Save());
    Prefs::DeleteAll();
}

TEST(Prefs, CallsGoToTheStoreInUse) {
    TestDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    auto store = PreferenceStore::Open(file);
    Prefs::Use(store.get());
    EXPECT_EQ(&Prefs::Store(), store.get());

    Prefs::SetInt("gems", 20);
    Prefs::SetString("unlockedSkins", "0,2");
    Prefs::SetInt("soundOff", 1);
    Prefs::DeleteKey("soundOff");
    EXPECT_EQ(store->GetInt("gems"), 20);
    EXPECT_EQ(Prefs::GetString("unlockedSkins"), "0,2");
    EXPECT_FALSE(Prefs::HasKey("soundOff"));
    EXPECT_TRUE(Prefs::Save());

    Prefs::Use(nullptr);  // back to the in-memory store
    EXPECT_FALSE(Prefs::HasKey("gems"));
    // The first store is gone before the file is reopened, so the values below come from disk.
    store.reset();

    auto reopened = PreferenceStore::Open(file);
    EXPECT_EQ(reopened->GetInt("gems"), 20);
    EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"gems", "unlockedSkins"}));
}

// A purchase is two writes each followed by a save; inside a batch they
// reach the file in one transaction, when the outermost batch closes.
TEST(Prefs, BatchCommitsItsWritesTogetherAtItsEnd) {
    TestDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    auto store = PreferenceStore::Open(file);
    Prefs::Use(store.get());
    // Opens a fresh store on each call, so it sees what is committed and not what the first store
    // holds in memory. The -1 marks a missing key and keeps it apart from the 0 written to gems.
    const auto onDisk = [&](const char* key) { return PreferenceStore::Open(file)->GetInt(key, -1); };
    {
        engine::PrefsBatch outer;
        Prefs::SetInt("gems", 0);
        EXPECT_TRUE(Prefs::Save());
        {
            engine::PrefsBatch inner;
            Prefs::SetInt("score", 5);
            Prefs::Save();
        }
        // Closing the inner batch takes the nesting from two to one, so both keys are still
        // missing from the file.
        EXPECT_TRUE(store->InBatch());
        EXPECT_EQ(onDisk("gems"), -1);
        EXPECT_EQ(onDisk("score"), -1);
    }
    EXPECT_FALSE(store->InBatch());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(onDisk("gems"), 0);
    EXPECT_EQ(onDisk("score"), 5);

    // A batch that nobody asked to save inside leaves the writes unsaved,
    // as they would be without it.
    {
        engine::PrefsBatch quiet;
        Prefs::SetInt("gems", 9);
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(onDisk("gems"), 0);
    Prefs::Use(nullptr);
}

TEST(Prefs, ClosingABatchThatWasNeverOpenedIsRefused) {
    auto store = PreferenceStore::InMemory();
    engine::LogCapture log;
    EXPECT_FALSE(store->EndBatch());
    EXPECT_FALSE(store->InBatch());
    EXPECT_TRUE(log.ContainsSubstring("never opened"));
}
