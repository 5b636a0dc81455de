// What a save costs the player, against the floor: one bare SQLite commit of
// one upserted row with the same durability (synchronous = FULL, the default
// rollback journal), on a file in a temporary folder. Two saves that must
// land whole: buying a skin (the gems paid and the skin owned) and a run's
// final result (best score, gems, the counted game, the free-gems flag).
// Goal: each at most 1.5 times the floor.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "game/economy/SkinManager.h"
#include "game/progress/PlayerProgress.h"
#include "tollwick/extensions/PrefKeys.h"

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

// One row upserted and committed on its own, the way the store would.
class BareStore {
public:
    explicit BareStore(const fs::path& file) {
        ok_ =
            sqlite3_open(file.c_str(), &db_) == SQLITE_OK &&
            sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db_, "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_,
                               "INSERT INTO preferences (key, value) VALUES ('gems', ?1) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               -1, &upsert_, nullptr) == SQLITE_OK;
    }
    ~BareStore() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    bool Ok() const { return ok_; }
    bool Commit() {
        bool done = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_bind_int(upsert_, 1, ++value_);
        done = done && sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && done;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int value_ = 0;
    bool ok_ = false;
};

// A store with money to spend on a catalogue of twelve skins.
class Shopper {
public:
    explicit Shopper(const fs::path& file) : store_(engine::PreferenceStore::Open(file)) {
        engine::Prefs::Use(store_.get());
        catalogue_.skins.resize(12);
        skins_.settings = &catalogue_;
        Refill();
    }
    ~Shopper() { engine::Prefs::Use(nullptr); }
    bool Buy() { return skins_.BuySkin(1 + bought_++ % 11); }
    // A player owns a dozen skins, not thousands: the text stays that short.
    bool Full() const { return bought_ % 11 == 0; }
    void Refill() {
        engine::Prefs::SetString("unlockedSkins", "0");
        engine::Prefs::SetInt("gems", 2'000'000'000);
        engine::Prefs::Save();
    }

private:
    std::unique_ptr<engine::PreferenceStore> store_;
    SkinSettings catalogue_;
    SkinManager skins_;
    int bought_ = 0;
};

// A run's result, written as the run's end writes it: in one batch.
class Finisher {
public:
    explicit Finisher(const fs::path& file) : store_(engine::PreferenceStore::Open(file)) {
        engine::Prefs::Use(store_.get());
    }
    ~Finisher() { engine::Prefs::Use(nullptr); }
    bool Finish() {
        engine::PrefsBatch batch;
        PlayerProgress::SetBestScore(++runs_);
        PlayerProgress::AddGems(3);
        Tollwick::PrefKeys::CAN_ADD_GEMS.Set(runs_ % 2 == 0);
        PlayerProgress::SetGamesPlayed(runs_ % 3);
        return batch.Commit();
    }

private:
    std::unique_ptr<engine::PreferenceStore> store_;
    int runs_ = 0;
};

void BareCommit(benchmark::State& state) {
    TempFolder dir;
    BareStore bare(dir.Path() / "floor.sqlite3");
    if (!bare.Ok()) state.SkipWithError("cannot make the database");
    for (auto _ : state) {
        if (!bare.Commit()) state.SkipWithError("the commit failed");
    }
}
BENCHMARK(BareCommit)->UseRealTime();

void Purchase(benchmark::State& state) {
    TempFolder dir;
    Shopper shopper(dir.Path() / "prefs.sqlite3");
    for (auto _ : state) {
        if (!shopper.Buy()) state.SkipWithError("the purchase was refused");
        if (shopper.Full()) {
            state.PauseTiming();
            shopper.Refill();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(Purchase)->UseRealTime();

void FinalResult(benchmark::State& state) {
    TempFolder dir;
    Finisher finisher(dir.Path() / "prefs.sqlite3");
    for (auto _ : state) {
        if (!finisher.Finish()) state.SkipWithError("the save failed");
    }
}
BENCHMARK(FinalResult)->UseRealTime();

double Median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A save and the bare commit taken in turns, so that the disk's mood (other
// programs' writes) weighs on both alike; the ratio is of the medians.
template <class Save, class Between>
void OverBareCommit(benchmark::State& state, Save save, Between between) {
    using Clock = std::chrono::steady_clock;
    TempFolder dir;
    BareStore bare(dir.Path() / "floor.sqlite3");
    std::vector<double> bareTimes, saveTimes;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!bare.Commit()) state.SkipWithError("the commit failed");
        const auto t1 = Clock::now();
        if (!save()) state.SkipWithError("the save failed");
        const auto t2 = Clock::now();
        bareTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        saveTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        state.PauseTiming();
        between();
        state.ResumeTiming();
    }
    if (bareTimes.empty()) return;
    const double b = Median(bareTimes), p = Median(saveTimes);
    state.counters["bare_us"] = b;
    state.counters["save_us"] = p;
    state.counters["ratio"] = p / b;  // goal: at most 1.5
}

void PurchaseOverBareCommit(benchmark::State& state) {
    TempFolder dir;
    Shopper shopper(dir.Path() / "prefs.sqlite3");
    OverBareCommit(
        state, [&] { return shopper.Buy(); },
        [&] {
            if (shopper.Full()) shopper.Refill();
        });
}
BENCHMARK(PurchaseOverBareCommit)->UseRealTime();

void FinalResultOverBareCommit(benchmark::State& state) {
    TempFolder dir;
    Finisher finisher(dir.Path() / "prefs.sqlite3");
    OverBareCommit(
        state, [&] { return finisher.Finish(); }, [] {});
}
BENCHMARK(FinalResultOverBareCommit)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
