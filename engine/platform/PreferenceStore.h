#pragma once
// The preference store: keys holding a 32-bit signed integer or a string.
// Everything is read into memory at open; writes change memory only and Save
// commits all of them to the database file in one transaction. Main thread
// only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // Never fails to give a store, and keeps every value that can be read. A
    // value that is neither a 32-bit integer nor a string is dropped, with a
    // warning naming its key; the rest of the store stays. A file that is
    // not a preference store (SQLite finds no database or a damaged one, or
    // it is another program's) is moved aside to <file>.corrupt-<timestamp>
    // and a fresh store takes its place, holding every value that could
    // still be read from a damaged store of ours. A file that cannot be used
    // for any other reason (it may not be read, it is not a regular file,
    // its journal cannot be made, it is locked) stays where it is,
    // untouched, and the store is kept in memory (with a warning).
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    // For tools that only look: never creates, moves or changes a file. A
    // missing file reads as an empty store. nullptr, with the reason in
    // `problem`, when the file cannot be read.
    static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& file, std::string& problem);
    static std::unique_ptr<PreferenceStore> InMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // def when the key is absent or holds the other kind.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    void SetInt(std::string_view key, int32_t value);
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    bool HoldsInt(std::string_view key) const;
    bool HoldsString(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every change since the last successful save in one transaction.
    // On failure returns false, logs an error and keeps the changes for the
    // next try. Nothing to commit costs no disk access. A store made with
    // InMemory saves to memory; one that Open could not give a file refuses.
    bool Save();
    bool HasUnsavedChanges() const;

    // Writes that belong together: while a batch is open, Save only notes
    // that one was asked for; closing the outermost batch makes that save,
    // so every write inside it lands in one transaction or none does.
    // Batches nest. Prefer the PrefsBatch guard to calling these by hand.
    void BeginBatch();
    bool EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    std::vector<std::string> Keys() const;  // sorted
    // Every key in order with its value: a number or a text, the other null.
    // Takes no memory (a replay's checksum walks it once a second).
    void Visit(
        const std::function<void(std::string_view key, const int32_t* number, const std::string* text)>& fn) const;
    std::string ToJson() const;

    // The database file; empty for a store kept in memory.
    const std::filesystem::path& File() const;
    bool IsInMemory() const;

    // Called after every save that reached the file (a browser copies the
    // file system to lasting storage then). One listener; empty removes it.
    void SetCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }

    // How long Save waits for another process holding the file.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

private:
    using Value = std::variant<int32_t, std::string>;

    enum class OpenResult { Ok, Unreadable, Unavailable };

    // Room for the game's keys written between two saves.
    PreferenceStore() { changed_.reserve(16); }
    OpenResult OpenDatabase(const std::filesystem::path& file, std::string& problem, bool readOnly);
    static std::unique_ptr<PreferenceStore> Salvage(
        const std::filesystem::path& file, const std::string& problem,
        const std::function<std::unique_ptr<PreferenceStore>(std::string_view)>& inMemory);
    bool WriteChanges();
    void MarkChanged(std::string_view key);
    void CloseDatabase();

    std::map<std::string, Value, std::less<>> values_;
    // Sorted keys written since the last save. A list rather than a set:
    // it keeps its room between saves, so a write in play allocates nothing.
    std::vector<std::string> changed_;
    bool clearAll_ = false;
    bool noFile_ = false;  // Open wanted a file and could not have one
    bool noFileReported_ = false;
    int batchDepth_ = 0;
    bool saveAsked_ = false;  // a Save came while a batch was open

    std::filesystem::path file_;
    std::function<void()> commitListener_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

}  // namespace engine
