#include "engine/platform/PreferenceStore.h"

#include <algorithm>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>
#include <fmt/std.h>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Utf8Text.h"
#include "engine/platform/AtomicWrite.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks a database file as ours ("OCPR"), so another program's database at
// the same path is never read as preferences.
constexpr int32_t kApplicationId = 0x4F435052;
constexpr int kSchemaVersion = 1;
constexpr int kDefaultBusyMs = 1000;
// Opening waits longer: another copy of the game may be saving on a busy
// disk, and an opener that gives up keeps the whole session in memory.
constexpr int kOpenBusyMs = 10000;

// The value column has no declared type, so SQLite converts nothing on the way in: the text 12
// stays text and the number 12 stays an integer.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) = 'text' OR"
    "  (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))"
    ") WITHOUT ROWID";

// Files SQLite keeps next to the database; a stale one must never meet a
// fresh database.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

// Owns one prepared statement and finalizes it at the end of its scope. A failed prepare does not
// throw: the code stays in rc_, and Step returns it again.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepared() const { return rc_; }
    int Step() { return stmt_ ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// SQLite's messages may quote bytes of a path or of the file itself; the
// log takes only UTF-8.
std::string CleanUtf8(std::string_view text) { return Utf8Text::Clean(text); }

// Call this before any further SQLite call on the connection, since the next one replaces the
// message. The generic text for rc serves when there is no connection or it has recorded no error.
std::string ErrorText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    if (msg && *msg && std::string_view(msg) != "not an error") return CleanUtf8(msg);
    return CleanUtf8(sqlite3_errstr(rc));
}

// Reads the single integer a pragma answers with.
int QueryInt(sqlite3* db, const char* sql, int& out) {
    Statement st(db, sql);
    if (st.Prepared() != SQLITE_OK) return st.Prepared();
    const int rc = st.Step();
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int(st.Get(), 0);
        return SQLITE_OK;
    }
    // No row at all counts as success and leaves out untouched, so callers set it beforehand.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    // The length is asked for after the text, because fetching the text may convert the value.
    // Using it keeps zero bytes inside a string.
    const int bytes = sqlite3_column_bytes(st, col);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Only a file that really is not a store of ours is moved aside. Any other
// trouble (the file is in use, may not be read, its journal cannot be made,
// the disk is full) would not be cured by moving it, and must not cost the
// player their file.
bool NotAStore(int rc) {
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

fs::path AsidePath(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    fs::path aside = file;
    aside += std::string(".corrupt-") + stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(fs::path(aside) += "-journal", ec); ++n) {
        aside = file;
        aside += fmt::format(".corrupt-{}-{}", stamp, n);
    }
    return aside;
}

// Keeps the broken file at `aside` (a hard link where the folder allows it,
// else a copy) while it stays in place, and moves its side files there, so
// a kill at any moment leaves the file to salvage again.
bool KeepAside(const fs::path& file, const fs::path& aside, std::string& problem) {
    std::error_code ec;
    if (::link(file.c_str(), aside.c_str()) != 0) {
        fs::copy_file(file, aside, fs::copy_options::none, ec);
        if (ec) {
            problem = ec.message();
            return false;
        }
    }
    for (const char* suffix : kSideFiles) {
        fs::path side = file;
        side += suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::path sideAside = aside;
        sideAside += suffix;
        fs::rename(side, sideAside, ec);
        if (ec) {
            problem = fmt::format("{}: {}", side, ec.message());
            return false;
        }
    }
    return true;
}

// A name for the salvaged store while it is made, unique to this writer.
fs::path SalvagePath(const fs::path& file) {
    static unsigned counter = 0;
    fs::path temp = file;
    temp += fmt::format(".salvage-{}-{}-{}", ::getpid(), std::time(nullptr), ++counter);
    return temp;
}

// The file's identity, so a store another process has already put in its
// place is never replaced.
bool SameFile(const fs::path& file, const struct stat& before) {
    struct stat now {};
    return ::stat(file.c_str(), &now) == 0 && now.st_dev == before.st_dev && now.st_ino == before.st_ino;
}

// Reads every row `sql` answers into `values`. A row whose value is neither
// a 32-bit integer nor text cannot be read back as the game wrote it: its
// key goes to `dropped`. Returns SQLITE_DONE when every row was read; on
// damage, what was read before it stays in `values`.
template <class Values>
int ReadRows(sqlite3* db, const char* sql, Values& values, std::vector<std::string>& dropped) {
    Statement load(db, sql);
    if (load.Prepared() != SQLITE_OK) return load.Prepared();
    int rc;
    while ((rc = load.Step()) == SQLITE_ROW) {
        if (sqlite3_column_type(load.Get(), 0) == SQLITE_NULL) continue;  // no key names it
        std::string key = ColumnText(load.Get(), 0);
        if (values.find(key) != values.end()) continue;
        const int type = sqlite3_column_type(load.Get(), 1);
        const sqlite3_int64 number = sqlite3_column_int64(load.Get(), 1);
        if (type == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            values.emplace(std::move(key), static_cast<int32_t>(number));
        } else if (type == SQLITE_TEXT) {
            values.emplace(std::move(key), ColumnText(load.Get(), 1));
        } else if (std::find(dropped.begin(), dropped.end(), key) == dropped.end()) {
            dropped.push_back(std::move(key));
        }
    }
    return rc;
}

// A key as the log shows it: quoted, in UTF-8.
std::string KeyName(std::string_view key) { return "\"" + CleanUtf8(key) + "\""; }

bool BindText(sqlite3_stmt* st, int index, std::string_view text) {
    return sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

// Has neither a database nor noFile_ set, so Save succeeds without writing. The fallback store in
// Open sets noFile_, and its Save reports failure.
std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
    const auto inMemory = [&](std::string_view why) {
        Log::Error(
            fmt::format("Preference store {} could not be used ({}); it is left as it is, and preferences are kept in "
                        "memory and will not be saved.",
                        file, why));
        auto memory = InMemory();
        memory->noFile_ = true;
        return memory;
    };

    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) return inMemory(fmt::format("folder {}: {}", file.parent_path(), ec.message()));
    }

    std::string problem;
    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
    OpenResult result = store->OpenDatabase(file, problem, false);
    if (result == OpenResult::Ok) return store;
    if (result == OpenResult::Unavailable) return inMemory(problem);

    return Salvage(file, problem, inMemory);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Salvage(
    const std::filesystem::path& file, const std::string& problem,
    const std::function<std::unique_ptr<PreferenceStore>(std::string_view)>& inMemory) {
    struct stat broken {};
    if (::stat(file.c_str(), &broken) != 0) return inMemory(problem);
    RemoveLeftoversOfGoneWriters(file, ".salvage-");

    // Whatever rows still read, from either end of a damaged table, and
    // only from a file that bears our mark.
    std::map<std::string, Value, std::less<>> salvaged;
    std::vector<std::string> dropped;
    if (sqlite3* db = nullptr; sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        int appId = 0;
        if (QueryInt(db, "PRAGMA application_id", appId) == SQLITE_OK && appId == kApplicationId) {
            ReadRows(db, "SELECT key, value FROM preferences ORDER BY key", salvaged, dropped);
            ReadRows(db, "SELECT key, value FROM preferences ORDER BY key DESC", salvaged, dropped);
        }
        sqlite3_close_v2(db);
    } else {
        sqlite3_close_v2(db);
    }

    // Kept in memory at least, should no file take them.
    const auto keep = [&](std::string_view why) {
        auto memory = inMemory(why);
        for (auto& [key, value] : salvaged) memory->values_.emplace(key, value);
        return memory;
    };

    // The salvaged store is made whole beside the file and only then put in
    // its place: a kill at any moment leaves the broken file to salvage
    // again, or the new store with every value saved.
    const fs::path temp = SalvagePath(file);
    std::string tempProblem;
    {
        auto fresh = std::unique_ptr<PreferenceStore>(new PreferenceStore());
        fresh->noFileReported_ = true;
        if (fresh->OpenDatabase(temp, tempProblem, false) != OpenResult::Ok) {
            std::error_code ec;
            fs::remove(temp, ec);
            return keep(fmt::format("{}; a fresh store could not be made beside it: {}", problem, tempProblem));
        }
        for (auto& [key, value] : salvaged) {
            fresh->values_.emplace(key, value);
            fresh->MarkChanged(key);
        }
        if (!fresh->Save()) {
            fresh.reset();
            std::error_code ec;
            fs::remove(temp, ec);
            return keep(fmt::format("{}; the values that could be read could not be saved", problem));
        }
    }
    const fs::path aside = AsidePath(file);
    std::string moveProblem;
    std::error_code ec;
    if (!SameFile(file, broken)) {
        // Another copy of the game salvaged it first: its store is the one.
        fs::remove(temp, ec);
        auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
        std::string again;
        if (store->OpenDatabase(file, again, false) == OpenResult::Ok) return store;
        return keep(again);
    }
    if (!KeepAside(file, aside, moveProblem)) {
        fs::remove(temp, ec);
        return keep(fmt::format("{}; moving it to {} failed: {}", problem, aside, moveProblem));
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return keep(fmt::format("{}; the salvaged store could not take its place: {}", problem, ec.message()));
    }
    Log::Warning(
        fmt::format("Preference store {} could not be read ({}); moved it to {} and started a fresh one "
                    "holding the {} value(s) that could still be read.",
                    file, problem, aside, salvaged.size()));
    for (const std::string& key : dropped) {
        Log::Warning(fmt::format("Preference store {}: the value of {} could not be read, so it is dropped.", file,
                                 KeyName(key)));
    }

    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
    std::string again;
    if (store->OpenDatabase(file, again, false) == OpenResult::Ok) return store;
    return keep(again);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const std::filesystem::path& file,
                                                               std::string& problem) {
    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) {
        store->noFile_ = true;  // nothing there to read, and nothing will be made
        store->noFileReported_ = true;
        return store;
    }
    if (store->OpenDatabase(file, problem, true) != OpenResult::Ok) {
        fs::path journal = file;
        journal += "-journal";
        if (fs::is_regular_file(journal, ec))
            problem += "; a save was cut short, and the game puts it right at its next start";
        return nullptr;
    }
    return store;
}

PreferenceStore::OpenResult PreferenceStore::OpenDatabase(const std::filesystem::path& file, std::string& problem,
                                                          bool readOnly) {
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    if (existed && !fs::is_regular_file(file, ec)) {
        // A FIFO would hold the opener for ever; a folder or a device is no
        // store, but no broken one either.
        problem = "it is not a regular file";
        return OpenResult::Unavailable;
    }
    const auto fail = [&](int rc, std::string why) {
        problem = CleanUtf8(why);
        CloseDatabase();
        if (existed && NotAStore(rc)) return OpenResult::Unreadable;
        return OpenResult::Unavailable;
    };

    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db_, rc));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenBusyMs);

    // Reading the header is the first touch of the file: garbage fails here.
    // One read transaction, so the mark and the tables are seen as of one
    // moment even while another process is creating the store.
    int appId = 0;
    int version = 0;
    int objects = 0;
    if ((rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc, ErrorText(db_, rc));
    if ((rc = QueryInt(db_, "PRAGMA application_id", appId)) == SQLITE_OK &&
        (rc = QueryInt(db_, "PRAGMA user_version", version)) == SQLITE_OK)
        rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) {
        const std::string why = ErrorText(db_, rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, why);
    }
    if ((rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc, ErrorText(db_, rc));

    if (objects == 0 && appId == 0 && readOnly) {
        file_ = file;  // a fresh file nobody has written yet: nothing to read
        return OpenResult::Ok;
    } else if (objects == 0 && appId == 0) {
        // Another process may be creating the store this very moment: look
        // again once the write lock is ours, and create only what is missing.
        if ((rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc, ErrorText(db_, rc));
        if ((rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects)) == SQLITE_OK &&
            (rc = QueryInt(db_, "PRAGMA application_id", appId)) == SQLITE_OK && objects == 0 && appId == 0) {
            const std::string create = fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}; {};",
                                                   kApplicationId, kSchemaVersion, kCreateTable);
            rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string why = ErrorText(db_, rc);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, why);
        }
        if (appId != 0 && appId != kApplicationId) return fail(SQLITE_NOTADB, "it is another program's database");
    } else if (appId != kApplicationId) {
        return fail(SQLITE_NOTADB, "it is another program's database");
    } else {
        // Ours by its mark: the table must still have the shape we write.
        Statement info(db_, "SELECT name FROM pragma_table_info('preferences') ORDER BY cid");
        if (info.Prepared() != SQLITE_OK) return fail(info.Prepared(), ErrorText(db_, info.Prepared()));
        std::vector<std::string> columns;
        while ((rc = info.Step()) == SQLITE_ROW) columns.push_back(ColumnText(info.Get(), 0));
        if (rc != SQLITE_DONE) return fail(rc, ErrorText(db_, rc));
        if (columns != std::vector<std::string>{"key", "value"}) {
            return fail(SQLITE_CORRUPT, "its preferences table is missing or has another shape");
        }
    }

    {
        // A value out of range breaks no page: the check looks at the file's
        // structure only, and the reader drops such values one by one.
        sqlite3_exec(db_, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
        Statement check(db_, "PRAGMA quick_check");
        if (check.Prepared() != SQLITE_OK) return fail(check.Prepared(), ErrorText(db_, check.Prepared()));
        rc = check.Step();
        const std::string verdict = rc == SQLITE_ROW ? ColumnText(check.Get(), 0) : std::string();
        sqlite3_exec(db_, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_ROW) return fail(rc, ErrorText(db_, rc));
        if (verdict != "ok") {
            std::string oneLine = verdict;
            std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
            return fail(SQLITE_CORRUPT, "damaged: " + oneLine);
        }
    }

    std::vector<std::string> dropped;
    rc = ReadRows(db_, "SELECT key, value FROM preferences", values_, dropped);
    if (rc != SQLITE_DONE) return fail(rc, ErrorText(db_, rc));
    for (const std::string& key : dropped) {
        Log::Warning(
            fmt::format("Preference store {}: the value of {} is neither a 32-bit integer nor a string; "
                        "{}.",
                        file, KeyName(key), readOnly ? "it is skipped" : "it is dropped"));
    }
    if (!dropped.empty() && !readOnly) {
        // Gone from the file too, so the next start reads it clean; kept in
        // the file if another copy of the game holds it now.
        const auto drop = [&] {
            if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
            Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
            for (const std::string& key : dropped) {
                if (!BindText(remove.Get(), 1, key) || sqlite3_step(remove.Get()) != SQLITE_DONE) return false;
                sqlite3_reset(remove.Get());
            }
            return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        if (!drop() && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    sqlite3_busy_timeout(db_, kDefaultBusyMs);
    if (readOnly) {
        file_ = file;
        return OpenResult::Ok;
    }
    // FULL makes a finished Save survive a crash or power loss.
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc, ErrorText(db_, rc));
    }
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO preferences (key, value) VALUES (?1, ?2)"
                            " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db_, rc));
    rc = sqlite3_prepare_v3(db_, "DELETE FROM preferences WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db_, rc));

    if (sqlite3_db_readonly(db_, "main") == 1) {
        Log::Warning(fmt::format("Preference store {} is read-only; changes will not be saved.", file));
    }
    file_ = file;
    return OpenResult::Ok;
}

PreferenceStore::~PreferenceStore() { CloseDatabase(); }

void PreferenceStore::CloseDatabase() {
    // Finalizing null does nothing, and the pointers are nulled afterwards, so this can run after
    // a partial open and again in the destructor.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = nullptr;
    remove_ = nullptr;
    // fail can get here while a Statement in OpenDatabase is still alive. sqlite3_close would
    // refuse then; close_v2 waits until that statement is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    // A value of the other type counts as missing and is not converted: after SetString stores 5
    // under a key, GetInt with default 7 returns 7.
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // Writing what is already there changes nothing to save.
        const auto* held = std::get_if<int32_t>(&it->second);
        if (held && *held == value) return;
        // Also replaces a string held under this key, so a key can change its type.
        it->second = value;
    }
    MarkChanged(key);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        auto* held = std::get_if<std::string>(&it->second);
        if (held && *held == value) return;
        if (held) {
            // Reuses the held string's buffer where it is large enough.
            held->assign(value);
        } else {
            it->second = std::string(value);
        }
    }
    MarkChanged(key);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PreferenceStore::HoldsInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int32_t>(it->second);
}

bool PreferenceStore::HoldsString(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // Deletion has no record of its own: a key in changed_ that values_ lacks tells WriteChanges
    // to remove the row.
    MarkChanged(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // Earlier changes no longer matter once the table is emptied. Keys set after this are noted
    // anew and written after the wipe.
    changed_.clear();
    clearAll_ = true;
}

void PreferenceStore::MarkChanged(std::string_view key) {
    // Keeps changed_ sorted and free of duplicates: changing b, a, b leaves a, b, and each key is
    // written once with its latest value.
    const auto at = std::lower_bound(changed_.begin(), changed_.end(), key);
    if (at == changed_.end() || *at != key) changed_.emplace(at, key);
}

bool PreferenceStore::HasUnsavedChanges() const { return clearAll_ || !changed_.empty(); }

void PreferenceStore::BeginBatch() { ++batchDepth_; }

bool PreferenceStore::EndBatch() {
    if (batchDepth_ == 0) {
        Log::Error("Preference store: a batch was closed that was never opened.");
        return false;
    }
    // Only the outermost end saves, and only if Save was called meanwhile. With depth 2 the first
    // call returns true at depth 1 and the second writes once, so true from an inner end does not
    // mean the data is on disk.
    if (--batchDepth_ > 0 || !saveAsked_) return true;
    saveAsked_ = false;
    return Save();
}

bool PreferenceStore::Save() {
    if (batchDepth_ > 0) {
        // True here means postponed; the real outcome comes from the outermost EndBatch.
        saveAsked_ = true;
        return true;
    }
    if (!HasUnsavedChanges()) return true;
    if (noFile_) {
        // Said once: every write of the game is followed by a save.
        if (!noFileReported_) Log::Error("Preferences are kept in memory only; nothing was saved.");
        noFileReported_ = true;
        // Returns before the notes are cleared, so the changes stay unsaved and later calls fail
        // too, without logging again.
        return false;
    }
    // A plain in-memory store has no database: its changes count as saved, and the listener below
    // is not called.
    if (db_ && !WriteChanges()) return false;
    changed_.clear();
    clearAll_ = false;
    // Runs after the notes are cleared, so a Save from inside the listener finds nothing to write.
    if (db_ && commitListener_) commitListener_();
    return true;
}

bool PreferenceStore::WriteChanges() {
    std::string failure;
    // Captures the message at the moment of failure, before the reset or rollback can replace it.
    const auto check = [&](int rc, int expected) {
        if (rc == expected) return true;
        failure = ErrorText(db_, rc);
        return false;
    };
    const auto run = [&](sqlite3_stmt* st) {
        const bool ok = check(sqlite3_step(st), SQLITE_DONE);
        // Reset after failure as well as success, so the statement can be bound again; clearing
        // the bindings releases the copied text.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return ok;
    };

    // Takes the write lock at once, so a busy database shows up here, after the busy timeout, and
    // not halfway through the changes.
    bool ok = check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The wipe must precede the loop, or it would delete values set after DeleteAll.
    if (ok && clearAll_) ok = check(sqlite3_exec(db_, "DELETE FROM preferences", nullptr, nullptr, nullptr), SQLITE_OK);
    for (auto key = changed_.begin(); ok && key != changed_.end(); ++key) {
        const auto it = values_.find(*key);
        if (it == values_.end()) {
            // BindText reports only success or failure, so a failed bind is passed on as
            // SQLITE_NOMEM.
            ok = check(BindText(remove_, 1, *key) ? SQLITE_OK : SQLITE_NOMEM, SQLITE_OK) && run(remove_);
            continue;
        }
        bool bound = BindText(upsert_, 1, *key);
        if (const auto* number = std::get_if<int32_t>(&it->second)) {
            bound = bound && sqlite3_bind_int(upsert_, 2, *number) == SQLITE_OK;
        } else {
            bound = bound && BindText(upsert_, 2, std::get<std::string>(it->second));
        }
        ok = check(bound ? SQLITE_OK : SQLITE_NOMEM, SQLITE_OK) && run(upsert_);
    }
    if (ok) ok = check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    if (ok) return true;

    // Some errors, such as a full disk, make SQLite roll back by itself, and a failed BEGIN opened
    // nothing. Autocommit is on again in both cases, and a ROLLBACK would only raise another
    // error.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error(fmt::format("Could not save the preference store {} ({}); the changes are kept for the next save.",
                           file_, failure));
    return false;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

void PreferenceStore::Visit(
    const std::function<void(std::string_view key, const int32_t* number, const std::string* text)>& fn) const {
    for (const auto& [key, value] : values_) fn(key, std::get_if<int32_t>(&value), std::get_if<std::string>(&value));
}

std::string PreferenceStore::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* number = std::get_if<int32_t>(&value)) {
            json[key] = *number;
        } else {
            json[key] = std::get<std::string>(value);
        }
    }
    // Stored text is whatever the game wrote: bytes that are not UTF-8 come
    // out as U+FFFD rather than failing the whole dump.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Set only when OpenDatabase succeeds, so a store kept in memory, or a read-only one whose file
// was missing, has no path here.
const std::filesystem::path& PreferenceStore::File() const { return file_; }

bool PreferenceStore::IsInMemory() const { return db_ == nullptr; }

void PreferenceStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    // Applies to later saves; opening has already used kDefaultBusyMs. Without a database there is
    // no lock to wait for.
    if (db_) sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

}  // namespace engine
