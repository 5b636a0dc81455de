// The cost of buying a skin (the gems paid and the skin owned, saved in one
// transaction) against the floor: one bare SQLite commit of one upserted row
// with the same durability (synchronous = FULL, the default rollback
// journal), on a file in a temporary folder. Prints the ratio at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "game/economy/SkinManager.h"
#include "game/run/GameManager.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "octaroll-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void BareCommit(benchmark::State& state) {
    TempFolder dir;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.Path() / "floor.sqlite3").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        return;
    }
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO preferences (key, value) VALUES ('gems', ?1) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    int value = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(upsert, 1, ++value);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("the upsert failed");
        sqlite3_reset(upsert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("the commit failed");
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BareCommit)->UseRealTime();

void Purchase(benchmark::State& state) {
    TempFolder dir;
    auto store = engine::PreferenceStore::Open(dir.Path() / "prefs.sqlite3");
    engine::Prefs::Use(store.get());
    SkinSettings catalogue;
    catalogue.skins.resize(12);
    SkinManager skins;
    skins.settings = &catalogue;
    GameManager::SetGems(2'000'000'000);
    int bought = 0;
    for (auto _ : state) {
        if (!skins.BuySkin(1 + bought % 11)) state.SkipWithError("the purchase was refused");
        // A player owns a dozen skins, not thousands: keep the text that short.
        if (++bought % 11 == 0) {
            state.PauseTiming();
            engine::Prefs::SetString("unlockedSkins", "0");
            engine::Prefs::SetInt("gems", 2'000'000'000);
            engine::Prefs::Save();
            state.ResumeTiming();
        }
    }
    engine::Prefs::Use(nullptr);
}
BENCHMARK(Purchase)->UseRealTime();

// The console's report, and the ratio of the two real times after it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto floor = times_.find("BareCommit/real_time");
        const auto purchase = times_.find("Purchase/real_time");
        if (floor != times_.end() && purchase != times_.end() && floor->second > 0) {
            std::printf("purchase / bare commit: %.2fx (goal: at most 1.5x)\n", purchase->second / floor->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
