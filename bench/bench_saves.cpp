// What a save costs the player: the run's final result (best score, gems,
// the counted game and the free-gems flag in one batch) against the floor,
// one bare SQLite commit of one row with the same durability.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "game/run/GameManager.h"
#include "tollwick/extensions/PrefKeys.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("octaroll-bench-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BareSqliteCommit(benchmark::State& state) {
    const fs::path dir = Folder("bare");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "bare.sqlite3").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = FULL; CREATE TABLE t (key TEXT PRIMARY KEY, value) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES ('score', ?1) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(upsert, 1, ++i);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK(BareSqliteCommit)->Unit(benchmark::kMicrosecond);

void FinalResultSave(benchmark::State& state) {
    const fs::path dir = Folder("final");
    auto store = engine::PreferenceStore::Open(dir / "prefs.sqlite3");
    engine::Prefs::Use(store.get());
    int i = 0;
    for (auto _ : state) {
        engine::PrefsBatch batch;
        GameManager::SetBestScore(++i);
        GameManager::AddGems(3);
        Tollwick::PrefKeys::CAN_ADD_GEMS.Set(i % 2 == 0);
        GameManager::SetGamesPlayed(i % 3);
    }
    engine::Prefs::Use(nullptr);
    store.reset();
    fs::remove_all(dir);
}
BENCHMARK(FinalResultSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
