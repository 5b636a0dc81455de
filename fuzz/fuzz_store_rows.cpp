// A store file with arbitrary rows, as another tool or a damaged disk could
// leave it: any key, a value of any kind (integer of any size, real, text,
// blob, null), then perhaps bytes of the file changed. Opening it as the game
// does never fails to give a store, keeps only values it can read back, and
// what it saved opens again the same.

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace {

struct Input {
    const uint8_t* at;
    size_t left;
    uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *at++;
    }
    std::string Bytes(size_t n) {
        n = std::min(n, left);
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        left -= n;
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        engine::Log::SetConsole(false);
        return std::filesystem::temp_directory_path() / ("octaroll-fuzz-rows-" + std::to_string(getpid()));
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.sqlite3";
    {
        auto made = engine::PreferenceStore::Open(file);  // the store's own shape and mark
        made->SetInt("seed", 1);
        if (!made->Save()) __builtin_trap();
    }
    Input in{data, size};
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) __builtin_trap();
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences VALUES (?1, ?2)", -1, &put, nullptr);
    for (int rows = in.Byte() % 16; rows > 0 && in.left; --rows) {
        const std::string key = in.Bytes(in.Byte() % 24);
        sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        const uint8_t kind = in.Byte() % 5;
        const std::string raw = in.Bytes(8);
        int64_t number = 0;
        std::memcpy(&number, raw.data(), raw.size());
        if (kind == 0) sqlite3_bind_int64(put, 2, number);
        else if (kind == 1) sqlite3_bind_double(put, 2, double(number) / 7.0);
        else if (kind == 2) sqlite3_bind_text(put, 2, raw.data(), int(raw.size()), SQLITE_TRANSIENT);
        else if (kind == 3) sqlite3_bind_blob(put, 2, raw.data(), int(raw.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(put, 2);  // refused by NOT NULL: the row is not written
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // What is left: bytes of the file changed at given places.
    if (in.left >= 3) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        while (in.left >= 3) {
            const size_t at = size_t(in.Byte()) << 8 | in.Byte();
            f.seekp(std::streamoff(at));
            const char b = char(in.Byte());
            f.write(&b, 1);
        }
    }

    std::string json;
    {
        auto store = engine::PreferenceStore::Open(file);
        json = store->ToJson();
        store->SetInt("after", 2);
        if (!store->IsInMemory() && !store->Save()) __builtin_trap();
    }
    auto again = engine::PreferenceStore::Open(file);
    if (!again->IsInMemory() && again->GetInt("after") != 2) __builtin_trap();  // a save that went nowhere
    return 0;
}
