#pragma once
// Damage done to a preference store from outside, the way another tool, a
// bad disk or a hand at a SQLite prompt would leave it.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace broken_store {

inline void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    char* err = nullptr;
    const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
    const std::string why = err ? err : (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_free(err);
    sqlite3_close(db);
    if (!ok) throw std::runtime_error(file.string() + ": " + why);
}

// A value the store's own rules refuse (2^40, a real, a blob), written past them.
inline void SetRaw(const std::filesystem::path& file, const std::string& key, const std::string& sqlValue) {
    Exec(file, "PRAGMA ignore_check_constraints = ON; INSERT OR REPLACE INTO preferences VALUES ('" + key + "', " +
                   sqlValue + ");");
}

// A row with no value at all: only a table of another shape takes it, so the
// store's schema is swapped out and back in around the write.
inline void AddNullValue(const std::filesystem::path& file, const std::string& key) {
    Exec(file,
         "CREATE TABLE keep_sql(sql TEXT); INSERT INTO keep_sql SELECT sql FROM sqlite_schema WHERE name = "
         "'preferences'; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE "
         "preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID' WHERE name = 'preferences';");
    Exec(file, "INSERT INTO preferences VALUES ('" + key +
                   "', NULL); PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = (SELECT sql FROM keep_sql) "
                   "WHERE name = 'preferences'; PRAGMA writable_schema = OFF;");
    Exec(file, "DROP TABLE keep_sql;");
}

// Overwrites one page of the file (1 is the first) with bytes no page holds.
inline void WipePage(const std::filesystem::path& file, int page, int pageSize = 4096) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(page - 1) * pageSize);
    const std::string junk(size_t(pageSize), '\xee');
    f.write(junk.data(), std::streamsize(junk.size()));
}

}  // namespace broken_store
