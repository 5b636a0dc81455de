/*
 * Tests a key-value store of integers and strings kept in an SQLite file. Reads come from memory
 * at once, Save writes the changes as one transaction, and a test usually opens the file a second
 * time to see what truly arrived. Other tests damage, lock or hide the file, or kill a child
 * process while it saves, then check whether Open uses the file, moves it aside or falls back to
 * memory. The log is captured before the step under test, since the number and level of messages
 * are part of what is expected.
 */
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "tests/support/BrokenStore.h"
#include "tests/support/KillChild.h"
#include "tests/support/TestDir.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    // The "data" folder does not exist at first, so the first Open also has to create it.
    fs::path File() const { return dir.Path() / "data" / "prefs.sqlite3"; }
    std::unique_ptr<PreferenceStore> Open() { return PreferenceStore::Open(File()); }

    // SQLite bumps the header's change counter once per committed write
    // transaction (rollback journal), so it counts transactions from outside.
    uint32_t ChangeCounter() const {
        const std::string bytes = ReadBytes(File());
        // The counter sits in bytes 24 to 27, so anything shorter has none and reads as 0.
        if (bytes.size() < 28) return 0;
        uint32_t n = 0;
        // The bytes are big-endian: 0, 0, 1, 2 gives 258. The cast keeps bytes above 127 from
        // turning negative and spoiling the sum.
        for (int i = 24; i < 28; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
        return n;
    }

    // ASSERT_EQ leaves only this helper on failure; the calling test is marked as failed but runs
    // on.
    void Exec(sqlite3* db, const char* sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }

    // Another connection takes the write lock: saves fail until it lets go.
    sqlite3* HoldWriteLock() {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
        // EXCLUSIVE takes the lock at once instead of at the first write. The caller owns the
        // connection and has to hand it to ReleaseWriteLock.
        Exec(other, "BEGIN EXCLUSIVE");
        return other;
    }
    void ReleaseWriteLock(sqlite3* other) {
        // Nothing was written under the lock, so rolling back leaves the file as it was.
        Exec(other, "ROLLBACK");
        sqlite3_close(other);
    }

    TestDir dir;
};

TEST_F(PreferenceStoreTest, FreshStoreCreatesFoldersAndReadsDefaults) {
    LogCapture log;
    auto store = Open();
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->File(), File());
    // The file is there straight after Open, before any Save.
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(store->GetInt("score"), 0);
    // The caller's default wins over the built-in 0, which matters for a key whose absence means
    // 1.
    EXPECT_EQ(store->GetInt("canAddGems", 1), 1);
    EXPECT_EQ(store->GetString("unlockedSkins", "0"), "0");
    EXPECT_EQ(store->GetString("unlockedSkins"), "");
    EXPECT_FALSE(store->HasKey("score"));
    EXPECT_TRUE(store->Keys().empty());
    // Making a new store is the normal first start, so it must not log anything.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, ReadsSeeUnsavedWritesAndKindsReplaceEachOther) {
    auto memory = PreferenceStore::InMemory();
    auto file = Open();
    // Both kinds of store go through the same steps, and neither is saved, so what is read here
    // comes from the values held in memory.
    for (PreferenceStore* store : {memory.get(), file.get()}) {
        store->SetInt("gems", 120);
        EXPECT_TRUE(store->HasKey("gems"));
        EXPECT_TRUE(store->HoldsInt("gems"));
        EXPECT_EQ(store->GetInt("gems", -1), 120);
        // A key of the other kind is treated like a missing one: the default comes back, with no
        // conversion.
        EXPECT_EQ(store->GetString("gems", "none"), "none");  // holds an integer

        store->SetString("gems", "many");
        EXPECT_TRUE(store->HoldsString("gems"));
        EXPECT_EQ(store->GetString("gems"), "many");
        EXPECT_EQ(store->GetInt("gems", -1), -1);  // holds a string now

        store->SetInt("gems", 5);
        EXPECT_EQ(store->GetInt("gems"), 5);
        EXPECT_EQ(store->GetString("gems", "d"), "d");

        store->DeleteKey("gems");
        EXPECT_FALSE(store->HasKey("gems"));
        EXPECT_EQ(store->GetInt("gems", 9), 9);
        // Deleting a key that was never set is allowed and must not create it.
        store->DeleteKey("never there");
        EXPECT_FALSE(store->HasKey("never there"));
    }
}

TEST_F(PreferenceStoreTest, SavedValuesComeBackExactly) {
    struct Case {
        std::string key;
        std::variant<int32_t, std::string> value;
    };
    // Picked for where storage tends to bend values: both ends of the int32 range, a string with a
    // zero byte inside, quotes in keys and values, text outside ASCII, and digits that must not
    // turn into an integer.
    const std::vector<Case> cases = {
        {"score", 41},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
        {"zero", 0},
        {"unlockedSkins", std::string("0,3,1")},
        {"empty", std::string()},
        {"utf8 ключ", std::string("gémme ✓")},
        {"nul", std::string("a\0b", 3)},
        {"it's", std::string("quote ' and \" double")},
        {"x'); DROP TABLE preferences; --", std::string("'; DELETE FROM preferences; --")},
        {"", std::string("empty key")},
        {"digits", std::string("123")},  // a string that looks like a number stays a string
    };
    {
        auto store = Open();
        for (const auto& c : cases) {
            if (const auto* n = std::get_if<int32_t>(&c.value)) store->SetInt(c.key, *n);
            else store->SetString(c.key, std::get<std::string>(c.value));
        }
        ASSERT_TRUE(store->Save());
    }
    // The first store is closed by now, so everything read from here on comes from the file.
    auto store = Open();
    ASSERT_EQ(store->Keys().size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(store->HasKey(c.key));
        if (const auto* n = std::get_if<int32_t>(&c.value)) {
            EXPECT_TRUE(store->HoldsInt(c.key));
            // None of the integers in the table is 7, so a value that failed to load cannot pass
            // by way of the default.
            EXPECT_EQ(store->GetInt(c.key, 7), *n);
        } else {
            EXPECT_TRUE(store->HoldsString(c.key));
            EXPECT_EQ(store->GetString(c.key, "default"), std::get<std::string>(c.value));
        }
    }
}

TEST_F(PreferenceStoreTest, OnlySaveReachesTheDisk) {
    {
        auto store = Open();
        store->SetInt("score", 10);
        store->SetString("unlockedSkins", "0,2");
        ASSERT_TRUE(store->Save());
        // Covers the three sorts of change, a new value, a new key and a deletion; the block then
        // ends without Save, and closing the store must not write them.
        store->SetInt("score", 99);         // changed, not saved
        store->SetInt("gems", 5);           // added, not saved
        store->DeleteKey("unlockedSkins");  // deleted, not saved
        EXPECT_TRUE(store->HasUnsavedChanges());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("score"), 10);
        EXPECT_FALSE(store->HasKey("gems"));
        EXPECT_EQ(store->GetString("unlockedSkins"), "0,2");

        store->SetInt("score", 99);
        store->DeleteKey("unlockedSkins");
        ASSERT_TRUE(store->Save());
        // A successful Save clears the mark that the unsaved changes above had set.
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("score"), 99);
    EXPECT_FALSE(store->HasKey("unlockedSkins"));
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"score"});
}

TEST_F(PreferenceStoreTest, DeleteAllThenWritesSaveOnlyTheNewKeys) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        ASSERT_TRUE(store->Save());
        // The deletion and the new key share one save, which must remove the rows of "a" and "b"
        // from the file and still keep "c".
        store->DeleteAll();
        EXPECT_TRUE(store->Keys().empty());
        store->SetString("c", "3");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"c"});
}

TEST_F(PreferenceStoreTest, EachSaveIsOneTransaction) {
    auto store = Open();
    // Read after Open, because creating the store may commit transactions of its own.
    const uint32_t start = ChangeCounter();
    for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
    store->SetString("name", "x");
    store->DeleteKey("key3");
    ASSERT_TRUE(store->Save());
    // Fifty integers, a string and a deletion raise the counter by one, so they went in together.
    EXPECT_EQ(ChangeCounter(), start + 1);

    ASSERT_TRUE(store->Save());  // nothing changed: no transaction
    // The loop gave key1 the value 1 already, so this leaves nothing to write and the counter
    // stays where it is.
    store->SetInt("key1", 1);    // same value: nothing to save
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ChangeCounter(), start + 1);

    store->DeleteAll();
    store->SetInt("only", 1);
    ASSERT_TRUE(store->Save());
    // Clearing the store and writing a new key also count as one transaction, not two.
    EXPECT_EQ(ChangeCounter(), start + 2);
}

TEST_F(PreferenceStoreTest, FailedSaveKeepsChangesForTheNextSave) {
    auto store = Open();
    store->SetInt("score", 1);
    ASSERT_TRUE(store->Save());
    // With no waiting time the save fails at once instead of retrying while the other connection
    // holds the lock.
    store->SetBusyTimeout(std::chrono::milliseconds(0));
    sqlite3* other = HoldWriteLock();

    LogCapture log;
    store->SetInt("score", 2);
    store->SetString("unlockedSkins", "0,1");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsSubstring(File().string()));
    // The failed save must lose nothing: the new values stay readable and stay marked as unsaved,
    // so the next Save writes them.
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("score"), 2);

    ReleaseWriteLock(other);
    EXPECT_TRUE(store->Save());
    // Closed before the file is opened again, so the check below reads what was saved and not what
    // was held.
    store.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("score"), 2);
    EXPECT_EQ(reopened->GetString("unlockedSkins"), "0,1");
}

// A browser copies the file to lasting storage when told a save reached it:
// the call comes once per save that did, with the data already in the file,
// and never for a save that wrote nothing or failed.
TEST_F(PreferenceStoreTest, CommitListenerHearsOfEverySaveThatReachedTheFile) {
    auto store = Open();
    int calls = 0;
    std::string seenOnDisk;
    store->SetCommitListener([&] {
        ++calls;
        // A second store reads the file from inside the call, so it sees only committed data. A
        // listener called before the commit would find the old content here.
        seenOnDisk = PreferenceStore::Open(File())->ToJson();
    });

    store->SetInt("score", 7);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nlohmann::json::parse(seenOnDisk)["score"], 7);

    ASSERT_TRUE(store->Save());  // nothing to write
    EXPECT_EQ(calls, 1);

    // Inside the batch each Save returns true without writing; the file and the listener wait for
    // EndBatch.
    store->BeginBatch();
    store->SetInt("gems", 3);
    ASSERT_TRUE(store->Save());
    store->SetString("unlockedSkins", "0,2");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(calls, 1);  // the batch saves once, at its end
    ASSERT_TRUE(store->EndBatch());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(nlohmann::json::parse(seenOnDisk)["unlockedSkins"], "0,2");

    // Zero waiting time again, so the failed save comes at once; it must leave the count at 2.
    store->SetBusyTimeout(std::chrono::milliseconds(0));
    sqlite3* other = HoldWriteLock();
    LogCapture log;
    store->SetInt("score", 8);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(calls, 2);
    ReleaseWriteLock(other);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(calls, 3);

    auto memory = PreferenceStore::InMemory();
    int memoryCalls = 0;
    memory->SetCommitListener([&] { ++memoryCalls; });
    memory->SetInt("score", 1);
    EXPECT_TRUE(memory->Save());
    // Save succeeds on a store that was meant to live in memory, yet the listener stays silent.
    EXPECT_EQ(memoryCalls, 0);  // no file, nothing to copy
}

// A file that is not a readable preference store is kept for inspection and
// the game starts with a fresh store.
TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Builds a maker that creates a real SQLite database from one script. The script pointer is
    // captured by value, which is fine for the string literals passed in.
    const auto sqliteFile = [this](const char* sql) {
        return [this, sql](const fs::path& file) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            Exec(db, sql);
            sqlite3_close(db);
        };
    };
    // Ranges from bytes that are no database at all to sound databases that lack either the
    // application id or the table; a store has to have both to count as ours.
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& file) { WriteBytes(file, std::string(4096, '\x5a') + "not a database at all"); }},
        {"truncated header", [](const fs::path& file) { WriteBytes(file, "SQLite format 3"); }},
        {"another program's database",
         sqliteFile("CREATE TABLE scores(player TEXT, points INT); INSERT INTO scores VALUES('ann', 3);")},
        {"same table, no mark of ours",
         sqliteFile(
             "CREATE TABLE preferences(key TEXT PRIMARY KEY, value); INSERT INTO preferences VALUES('score', 5);")},
        {"our mark, table gone", sqliteFile("PRAGMA application_id = 1329811538; CREATE TABLE other(x);")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the count of files moved aside cannot include those of
        // another case.
        TestDir local;
        const fs::path file = local.Path() / "prefs.sqlite3";
        c.make(file);
        // Read before Open, as the file found aside must match it byte for byte.
        const std::string original = ReadBytes(file);

        LogCapture log;
        auto store = PreferenceStore::Open(file);
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_TRUE(store->Keys().empty());

        const auto aside = local.Matching("prefs.sqlite3.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        // One message tells the whole story: a single warning that names both the old path and the
        // new one.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.ContainsSubstring(file.string()));
        EXPECT_TRUE(log.ContainsSubstring(aside[0].string()));

        store->SetInt("score", 12);
        ASSERT_TRUE(store->Save());
        store.reset();
        log.Clear();
        auto reopened = PreferenceStore::Open(file);
        EXPECT_EQ(reopened->GetInt("score"), 12);
        EXPECT_TRUE(log.Lines().empty());
        // The second opening finds a good store, so nothing more is moved aside.
        EXPECT_EQ(local.Matching("prefs.sqlite3.corrupt-").size(), 1u);
    }
}

// Leftover side files of the broken file must not leak into the fresh store.
TEST_F(PreferenceStoreTest, StaleSideFilesDoNotReachTheFreshStore) {
    const fs::path file = dir.Path() / "prefs.sqlite3";
    WriteBytes(file, std::string(2048, '\x01'));
    // The operator works on a temporary copy, so `file` itself keeps its name. SQLite looks for
    // side files under just these names, and a stale one could be applied to a new database.
    WriteBytes(fs::path(file) += "-journal", std::string(1024, '\x02'));
    WriteBytes(fs::path(file) += "-wal", std::string(1024, '\x03'));
    LogCapture log;
    {
        auto store = PreferenceStore::Open(file);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
        store->SetString("k", "v");
        ASSERT_TRUE(store->Save());
    }
    log.Clear();
    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("k"), "v");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, TwoBreakagesInOneSecondKeepBothFiles) {
    const fs::path file = dir.Path() / "prefs.sqlite3";
    for (const char* bytes : {"first broken file, long enough to be no database.....",
                              "second broken file, long enough to be no database...."}) {
        // The two breakages follow each other at once, so a name built only from the time in
        // seconds would be the same for both and the second would replace the first.
        WriteBytes(file, bytes);
        LogCapture log;
        PreferenceStore::Open(file).reset();
        // Removes the fresh store that Open made, so the next round starts with nothing but the
        // broken bytes.
        fs::remove(file);
    }
    const auto aside = dir.Matching("prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
}

TEST_F(PreferenceStoreTest, EmptyFileIsAFreshStoreNotABrokenOne) {
    // SQLite takes a file of zero length for a new database, so there is nothing worth keeping and
    // no reason to warn.
    WriteBytes(dir.Path() / "prefs.sqlite3", "");
    LogCapture log;
    auto store = PreferenceStore::Open(dir.Path() / "prefs.sqlite3");
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(dir.Matching("prefs.sqlite3.corrupt-").empty());
}

TEST_F(PreferenceStoreTest, NoPlaceForAFileFallsBackToMemory) {
    // A plain file stands where a folder is needed, so creating the folders below it fails
    // whatever rights the user has.
    WriteBytes(dir.Path() / "blocker", "a file where a folder should be");
    const fs::path file = dir.Path() / "blocker" / "octaroll" / "prefs.sqlite3";
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store->IsInMemory());
    // A store that fell back to memory reports no path, so callers cannot take it for one with a
    // file.
    EXPECT_TRUE(store->File().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsSubstring(file.string()));

    store->SetInt("score", 3);
    EXPECT_EQ(store->GetInt("score"), 3);
    // Nothing reaches a disk: Save says so, once in the log.
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    // One error came from the opening and one from the first Save; the second Save adds none. Save
    // fails here, unlike on a store asked for with InMemory, because a file was wanted.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2u);
}

// A good store that another process holds locked must not be moved aside.
TEST_F(PreferenceStoreTest, LockedFileIsNotMistakenForABrokenOne) {
    {
        auto store = Open();
        store->SetInt("score", 8);
        ASSERT_TRUE(store->Save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // The open transaction keeps readers out too, and its uncommitted row shows that the other
    // process is in the middle of work.
    Exec(other, "BEGIN EXCLUSIVE; INSERT INTO preferences VALUES('x', 1);");
    {
        LogCapture log;
        auto store = Open();
        EXPECT_TRUE(store->IsInMemory());
        // The lock costs this run its file, so it is an error, but the store itself is good and
        // must stay in its place.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
        EXPECT_TRUE(dir.Matching("prefs.sqlite3.corrupt-").empty());
    }
    Exec(other, "ROLLBACK");
    sqlite3_close(other);
    // After the rollback the saved value is back within reach, so the fallback did no harm to the
    // file.
    EXPECT_EQ(Open()->GetInt("score"), 8);
}

TEST_F(PreferenceStoreTest, ReadOnlyFileIsReadAndSavesFailLoudly) {
    // File modes do not bind root, so the save would succeed and the test would prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    {
        auto store = Open();
        store->SetInt("score", 4);
        ASSERT_TRUE(store->Save());
    }
    fs::permissions(File(), fs::perms::owner_read);
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->GetInt("score"), 4);
    // Reading still works, so opening gives only a warning; the later Save, which loses data,
    // gives an error.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
    store->SetInt("score", 5);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
}

TEST_F(PreferenceStoreTest, KeysAreSortedAndJsonHoldsEveryValueWithItsKind) {
    auto store = PreferenceStore::InMemory();
    store->SetString("unlockedSkins", "0,3,1");
    store->SetInt("score", 17);
    store->SetInt("gems", -2);
    store->SetString("digits", "42");
    // These bytes are not valid UTF-8, and nlohmann::json throws on such text by default when
    // writing. The output must still parse, with some string under this key.
    store->SetString("broken", "\xff\xfe");  // not UTF-8
    // Ordered by name, not by the order in which the keys were set.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"broken", "digits", "gems", "score", "unlockedSkins"}));

    const auto json = nlohmann::json::parse(store->ToJson());
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.size(), 5u);
    EXPECT_TRUE(json["score"].is_number_integer());
    EXPECT_EQ(json["score"], 17);
    EXPECT_EQ(json["gems"], -2);
    EXPECT_TRUE(json["digits"].is_string());
    EXPECT_EQ(json["digits"], "42");
    EXPECT_EQ(json["unlockedSkins"], "0,3,1");
    EXPECT_TRUE(json["broken"].is_string());

    EXPECT_EQ(PreferenceStore::InMemory()->ToJson(), "{}");
}

TEST_F(PreferenceStoreTest, SavedValueSurvivesAKilledProcess) {
    const fs::path file = File();
    KillChildWhenReady([&](int ready) {
        auto store = PreferenceStore::Open(file);
        store->SetInt("score", 42);
        store->SetString("unlockedSkins", "0,4");
        // The child leaves through _exit, so it does not run the cleanup or the remaining tests of
        // the parent it was copied from. Any status here means it ended before the kill.
        if (!store->Save()) _exit(1);
        store->SetInt("score", 7);  // never saved
        // The parent kills only after this byte arrives, so the save above is known to be
        // finished.
        if (write(ready, "r", 1) != 1) _exit(2);
        // Keeps the child alive, with the store open and a change unsaved, until the kill. No
        // destructor runs, so nothing gets a chance to tidy up.
        pause();
    });
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->GetInt("score"), 42);
    EXPECT_EQ(store->GetString("unlockedSkins"), "0,4");
    EXPECT_TRUE(log.Lines().empty());
}

// Killed in the middle of saving, over and over: a save is all there or not
// at all, and the interrupted file opens cleanly.
TEST_F(PreferenceStoreTest, KillDuringSavesNeverLeavesHalfASave) {
    const fs::path file = File();
    // A fixed seed, so that each run tries the same waiting times.
    std::mt19937 rng(20240607);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const auto wait = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30)(rng));
        KillChildWhenReady(
            [&](int ready) {
                auto store = PreferenceStore::Open(file);
                // Goes on from what the last round left in the file, so every round also tests
                // writing to a store that was interrupted before.
                int32_t i = store->GetInt("a");
                bool told = false;
                for (;;) {
                    ++i;
                    // All three values derive from `i`, so a mix of two saves shows up: with "a"
                    // at 12, "b" must be "12" and "c" must be -12.
                    store->SetInt("a", i);
                    store->SetString("b", std::to_string(i));
                    store->SetInt("c", -i);
                    if (!store->Save()) _exit(1);
                    // Sent once, after the first save, so the parent can count on "a" being at
                    // least 1. The kill then falls somewhere in the saves that follow.
                    if (!told) {
                        told = write(ready, "r", 1) == 1;
                        if (!told) _exit(2);
                    }
                }
            },
            wait);
        LogCapture log;
        auto store = Open();
        const int32_t a = store->GetInt("a");
        EXPECT_GE(a, 1);
        EXPECT_EQ(store->GetString("b"), std::to_string(a));
        EXPECT_EQ(store->GetInt("c"), -a);
        // Undoing an interrupted save is SQLite's normal work when the file is next opened, so it
        // must not be logged as damage.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(dir.Matching("prefs.sqlite3.corrupt-").empty());
    }
}

// The run's result is four writes, each followed by a save of its own; in a
// batch a kill at any moment leaves all four or none.
TEST_F(PreferenceStoreTest, KillDuringBatchesOfSavesLeavesWholeBatches) {
    const fs::path file = File();
    std::mt19937 rng(20261223);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Drawn in microseconds but cut to whole milliseconds for the call below, so 7850 waits 7
        // ms.
        const auto wait = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng));
        KillChildWhenReady(
            [&](int ready) {
                auto store = PreferenceStore::Open(file);
                // The static Prefs calls below go to this store; `store` has to outlive them,
                // which holds since the loop never ends.
                engine::Prefs::Use(store.get());
                int32_t i = engine::Prefs::GetInt("score");
                bool told = false;
                for (;;) {
                    ++i;
                    {
                        // The batch ends with this block, and its destructor makes the real save.
                        // It has to come before the signal below, or the first batch might not be
                        // on disk yet.
                        engine::PrefsBatch batch;
                        for (const char* key : {"score", "gems", "gamesPlayed", "canAddGems"}) {
                            engine::Prefs::SetInt(key, i);
                            // Saves after every key, as the game code does; outside a batch a kill
                            // between two of them would leave the keys at different values.
                            engine::Prefs::Save();
                        }
                    }
                    if (!told) {
                        told = write(ready, "r", 1) == 1;
                        if (!told) _exit(2);
                    }
                }
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(wait));
        auto store = Open();
        const int32_t score = store->GetInt("score");
        EXPECT_GE(score, 1);
        // Every round wrote one number to all four keys, so any difference means that part of a
        // batch got through.
        for (const char* key : {"gems", "gamesPlayed", "canAddGems"}) EXPECT_EQ(store->GetInt(key), score) << key;
    }
}

}  // namespace

namespace {

// Runs `body` in a child process as the nobody user, so that file modes
// count even when the tests run as root. The child's exit status is the verdict.
int AsNobody(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first, because once the user id is given up the right to change it
        // is gone. Status 77 is kept for "could not switch"; a process that is not root just runs
        // the body as it is.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        // Only the low eight bits reach the parent, so the body should return small numbers and
        // stay clear of 77.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as shells do: signal 9 becomes 137,
    // which no normal verdict here equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Only a file that really is not a store is moved aside: one the player may
// not read, or whose journal cannot be made, stays where it is, untouched,
// and the game plays on in memory with a clear message.
TEST_F(PreferenceStoreTest, AFileThatCannotBeUsedIsLeftAlone) {
    {
        auto store = Open();
        store->SetInt("score", 9);
        ASSERT_TRUE(store->Save());
    }
    // The state both halves of the test must find unchanged at the end.
    const std::string original = ReadBytes(File());

    // The journal's path is taken by a folder.
    const fs::path journal = fs::path(File()) += "-journal";
    {
        // Opened while the journal's path is still free, so it is the Save and not the Open that
        // runs into the folder.
        auto other = Open();
        other->SetInt("score", 10);
        fs::create_directory(journal);
        LogCapture log;
        EXPECT_FALSE(other->Save());  // a save needs the journal
        fs::remove(journal);
    }
    // Now the folder is there before the store is opened, so Open itself has to cope with it.
    fs::create_directory(journal);
    {
        LogCapture log;
        auto store = Open();
        EXPECT_TRUE(dir.Matching("prefs.sqlite3.corrupt-").empty()) << log.Lines().front();
        EXPECT_EQ(ReadBytes(File()), original);
        // Either outcome is accepted, a store on the file or one in memory, but the fallback must
        // say that the file was left alone.
        if (store->IsInMemory()) {
            EXPECT_TRUE(log.ContainsSubstring("left as it is"));
        }
    }
    fs::remove(journal);

    // A file the player may not read.
    fs::permissions(dir.Path(), fs::perms::all);
    // The folders are opened to everyone, so the mode of the file is the only thing that keeps the
    // other user out.
    fs::permissions(File().parent_path(), fs::perms::all);
    fs::permissions(File(), fs::perms::none);
    // A failed EXPECT in the child would never reach the parent, so each check has its own number:
    // 1 for no fallback, 2 for no message, 3 for a file moved aside.
    const int verdict = AsNobody([&] {
        LogCapture log;
        auto store = Open();
        if (!store->IsInMemory()) return 1;
        if (!log.ContainsSubstring("left as it is")) return 2;
        if (!dir.Matching("prefs.sqlite3.corrupt-").empty()) return 3;
        return 0;
    });
    if (verdict == 77) GTEST_SKIP() << "cannot become another user to test a file root may read";
    EXPECT_EQ(verdict, 0);
    // The mode has to be given back before this process reads the file, for a user other than
    // root.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(File()), original);
    EXPECT_EQ(Open()->GetInt("score"), 9);
}

// Two games started at the same moment on a fresh folder: both get the
// file, neither falls back to memory.
TEST_F(PreferenceStoreTest, TwoOpenersOfAFreshStoreBothGetIt) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A new folder in each round, so the openers also race to create it.
        const fs::path file = dir.Path() / ("fresh-" + std::to_string(round)) / "prefs.sqlite3";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 4; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Each child has to close its own copy of the write end, otherwise the read below
                // would never see the pipe close.
                close(go[1]);
                char c;
                // Nobody writes to the pipe: the read blocks until the last write end is closed
                // and then returns 0, which lets all four go at nearly the same moment.
                if (read(go[0], &c, 1) != 0) _exit(9);  // all start when the pipe closes
                auto store = PreferenceStore::Open(file);
                if (store->IsInMemory()) _exit(1);
                // The opening is what is tested; a save queued behind three
                // others on a busy disk may wait past the game's one second.
                store->SetBusyTimeout(std::chrono::seconds(10));
                store->SetInt("opener" + std::to_string(i), i);
                // The status tells the two failures apart: 1 for a fallback to memory, 2 for a
                // save that did not go through.
                _exit(store->Save() ? 0 : 2);
            }
            children.push_back(pid);
        }
        close(go[0]);
        // The starting signal. It comes after all the forks, so no child gets ahead while the
        // others are still being made.
        close(go[1]);
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        auto store = PreferenceStore::Open(file);
        // Each opener saved one key of its own, so four keys mean that no save wiped out
        // another's.
        EXPECT_EQ(store->Keys().size(), 4u);
    }
}

namespace {

// A store as a player's would be after some play.
void SaveProgress(const fs::path& file, int keys = 3) {
    auto store = PreferenceStore::Open(file);
    store->SetInt("bestScore", 41);
    store->SetString("unlockedSkins", "0,2,5");
    store->SetInt("gems", 120);
    // Starts at 3 because three keys are set above, which makes `keys` the total. The text follows
    // from the number: key3 holds 150 times "d", and so does key29, since 29 % 26 is 3.
    for (int i = 3; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(150, char('a' + i % 26)));
    ASSERT_TRUE(store->Save());
}

}  // namespace

// One value the store cannot read back costs that value, never the others.
TEST_F(PreferenceStoreTest, AValueThatCannotBeReadIsDroppedAndEveryOtherKept) {
    // SQL literals that the table accepts but the store cannot hold: 2 to the power of 40, one
    // below the smallest int32, a fraction, and a blob.
    const char* bad[] = {"1099511627776", "-2147483649", "2.5", "x'00ff'"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        TestDir local;
        const fs::path file = local.Path() / "prefs.sqlite3";
        SaveProgress(file);
        // Writes past the store's own interface, which takes only int32 values and strings.
        broken_store::SetRaw(file, "gems", value);
        const std::string damaged = ReadBytes(file);

        // The tool that only looks skips it and changes nothing.
        {
            LogCapture log;
            std::string problem;
            auto look = PreferenceStore::OpenReadOnly(file, problem);
            ASSERT_TRUE(look) << problem;
            EXPECT_FALSE(look->HasKey("gems"));
            EXPECT_EQ(look->GetInt("bestScore"), 41);
            EXPECT_TRUE(log.ContainsSubstring("\"gems\""));
        }
        // Looking must leave no trace, so the bytes are compared and not just the values.
        EXPECT_EQ(ReadBytes(file), damaged);

        LogCapture log;
        {
            auto store = PreferenceStore::Open(file);
            ASSERT_FALSE(store->IsInMemory());
            EXPECT_FALSE(store->HasKey("gems"));
            EXPECT_EQ(store->GetInt("bestScore"), 41);
            EXPECT_EQ(store->GetString("unlockedSkins"), "0,2,5");
            // Losing one value is worth a warning that names the key, but not a move aside: the
            // rest of the file is sound.
            EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
            EXPECT_TRUE(log.ContainsSubstring("\"gems\""));
            EXPECT_TRUE(local.Matching("prefs.sqlite3.corrupt-").empty());
        }
        // Dropped from the file too: the next start is quiet.
        log.Clear();
        // A repeated warning here would mean that the bad row was skipped in memory but left in
        // the file.
        auto again = PreferenceStore::Open(file);
        EXPECT_EQ(again->GetInt("bestScore"), 41);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A damaged store of ours is moved aside, and what still reads goes into the
// fresh one.
TEST_F(PreferenceStoreTest, ADamagedStoreIsSalvagedIntoTheFreshOne) {
    struct Case {
        const char* name;
        int keys;
        std::function<void(const fs::path&)> damage;
        // True where the damage hits only an added row, so that all the saved keys must come
        // through; a wiped page may take some with it.
        bool everyOtherKept;
    };
    // The second case needs 400 keys of 150 characters, about 60,000 bytes of text, so that the
    // table covers many pages and losing one still leaves others to read.
    const Case cases[] = {
        {"a row with no value", 3, [](const fs::path& f) { broken_store::AddNullValue(f, "broken"); }, true},
        {"a page of the table wiped", 400, [](const fs::path& f) { broken_store::WipePage(f, 6); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir local;
        const fs::path file = local.Path() / "prefs.sqlite3";
        SaveProgress(file, c.keys);
        c.damage(file);
        // Taken after the damage, since the file moved aside must be kept just as it was found.
        const std::string damaged = ReadBytes(file);

        LogCapture log;
        size_t kept = 0;
        {
            auto store = PreferenceStore::Open(file);
            ASSERT_FALSE(store->IsInMemory());
            const auto aside = local.Matching("prefs.sqlite3.corrupt-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), damaged);
            EXPECT_TRUE(log.ContainsSubstring(aside[0].string()));
            // Every value that came through is the one saved.
            for (const std::string& key : store->Keys()) {
                if (key == "bestScore") EXPECT_EQ(store->GetInt(key), 41);
                else if (key == "gems") EXPECT_EQ(store->GetInt(key), 120);
                else if (key == "unlockedSkins") EXPECT_EQ(store->GetString(key), "0,2,5");
                else EXPECT_EQ(store->GetString(key), std::string(150, char('a' + std::stoi(key.substr(3)) % 26)));
            }
            kept = store->Keys().size();
            // How much survives the wiped page is not fixed, only that something does; the first
            // case must keep exactly its three keys.
            EXPECT_GT(kept, 0u);
            if (c.everyOtherKept) EXPECT_EQ(kept, size_t(c.keys));
            EXPECT_FALSE(store->HasKey("broken"));
        }
        // Working files of the rescue must not stay behind in the player's folder.
        EXPECT_TRUE(local.Matching("prefs.sqlite3.salvage-").empty());
        log.Clear();
        auto again = PreferenceStore::Open(file);
        EXPECT_EQ(again->Keys().size(), kept);  // saved, not only held
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(PreferenceStoreTest, AFileThatIsNoRegularFileIsLeftAloneAndNeverWaitedOn) {
    const fs::path fifo = dir.Path() / "prefs.sqlite3";
    // Opening a pipe for reading normally blocks until a writer turns up. With no writer here, a
    // store that opened the path before checking its type would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LogCapture log;
    std::string problem;
    // The read-only way in has no fallback: it gives null and puts the reason in `problem`, while
    // Open below returns a store in memory.
    EXPECT_EQ(PreferenceStore::OpenReadOnly(fifo, problem), nullptr);
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    auto store = PreferenceStore::Open(fifo);
    EXPECT_TRUE(store->IsInMemory());
    // The pipe is still in place, neither replaced by a fresh store nor renamed.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(dir.Matching("prefs.sqlite3.corrupt-").empty());
}
