// A purchase is one durable step: a process killed at any moment while it
// buys skins leaves the gems it paid and the skins it got in step.

#include <stdlib.h>

#include <filesystem>
#include <random>

#include "EconomyFixture.h"
#include "game/progress/PlayerProgress.h"
#include "tests/support/KillChild.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartGems = 1'000'000;
constexpr int kPrice = 100;

// Buys skins without end on the store in `file`; tells `ready` after the first.
[[noreturn]] void BuyForever(const fs::path& file, int ready) {
    auto store = engine::PreferenceStore::Open(file);
    engine::Prefs::Use(store.get());
    SkinSettings catalogue;
    catalogue.skins.resize(12);
    catalogue.skinPrice = kPrice;
    SkinManager skins;
    skins.settings = &catalogue;
    for (int i = 1;; ++i) {
        if (!skins.BuySkin(i % 12)) _exit(4);
        if (i == 1 && write(ready, "r", 1) != 1) _exit(2);
    }
}

}  // namespace

TEST_F(EconomyTest, KilledWhileBuyingNeverLosesGemsOrGrantsFreeSkins) {
    std::string pattern = (fs::temp_directory_path() / "octaroll-purchase-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "prefs.sqlite3";
    {
        auto store = engine::PreferenceStore::Open(file);
        store->SetInt("gems", kStartGems);
        ASSERT_TRUE(store->Save());
    }

    std::mt19937 rng(20261223);
    size_t lastOwned = 1;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const auto wait = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 40)(rng));
        KillChildWhenReady([&](int ready) { BuyForever(file, ready); }, wait);
        if (HasFatalFailure()) return;

        auto store = engine::PreferenceStore::Open(file);
        const auto owned = PlayerProgress::ParseOwned(store->GetString("unlockedSkins", "0"));
        ASSERT_TRUE(owned.has_value()) << store->GetString("unlockedSkins");
        const int64_t paid = int64_t{kPrice} * int64_t(owned->size() - 1);
        EXPECT_EQ(store->GetInt("gems") + paid, kStartGems) << "after " << owned->size() - 1 << " purchases";
        EXPECT_GT(owned->size(), lastOwned) << "each round buys at least once";
        lastOwned = owned->size();
    }
    fs::remove_all(dir);
}
