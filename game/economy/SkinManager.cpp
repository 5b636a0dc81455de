/*
 * Answers what is owned and worn, and carries out purchases, by combining the catalogue with the
 * stored progress. Reads of ownership go through Owned, which either lists the whole catalogue or
 * passes on the stored list. An empty optional means that list could not be read, and both methods
 * that add a skin stop there before writing. Nothing is cached, so each call sees the latest
 * stored values.
 */
#include "game/economy/SkinManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/progress/PlayerProgress.h"

namespace {
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

const SkinSettings& SkinManager::Catalogue() const {
    if (const SkinSettings* s = settings.Get()) return *s;
    static const SkinSettings none;
    // Static, so the error is logged once for all managers together, however often the catalogue
    // is asked for.
    static bool told = false;
    if (!told) {
        told = true;
        engine::Log::Error("SkinManager has no skin settings; it knows no skins.");
    }
    return none;
}

const std::vector<GameSkin>& SkinManager::Skins() const { return Catalogue().skins; }
int SkinManager::SkinPrice() const { return Catalogue().skinPrice; }

std::optional<std::vector<int>> SkinManager::Owned() const {
    if (!Catalogue().unlockAllSkins) return PlayerProgress::OwnedSkins();
    std::vector<int> all(Skins().size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

// Takes the list the caller has already read and found readable, so an unreadable one cannot be
// overwritten from here.
void SkinManager::StoreOwned(std::vector<int> owned, int index) {
    owned.push_back(index);
    PlayerProgress::SetOwnedSkins(owned);
}

std::vector<int> SkinManager::GetUnlockedSkins() const { return Owned().value_or(std::vector<int>{0}); }

bool SkinManager::IsSkinUnlocked(int index) const {
    // With everything unlocked the answer is true for any number, and the stored list is not read.
    return Catalogue().unlockAllSkins || Contains(GetUnlockedSkins(), index);
}

bool SkinManager::UnlockSkin(int index) {
    std::optional<std::vector<int>> owned = Owned();
    if (!owned) return false;
    StoreOwned(std::move(*owned), index);
    return true;
}

void SkinManager::SetSelected(int index) { PlayerProgress::SetSelectedSkin(index); }

int SkinManager::GetSelectedSkinIndex() {
    const int stored = PlayerProgress::SelectedSkin();
    const std::optional<std::vector<int>> owned = Owned();
    // Unreadable, the owned list cannot tell a bad choice from a good one:
    // skin 0 is worn, and the choice is kept for when the list reads again.
    if (!owned) return 0;
    // The range is tested as well as ownership, because the owned list may name a skin beyond the
    // catalogue: with 5 skins, a stored 7 falls back to 0 even if 7 is owned.
    if (stored >= 0 && stored < SkinCount() && Contains(*owned, stored)) return stored;
    PlayerProgress::SetSelectedSkin(0);
    return 0;
}

GameSkin SkinManager::GetSelectedSkin() {
    const int index = GetSelectedSkinIndex();
    // Index 0 is also the fallback for an empty catalogue, where there is no entry 0 to return.
    if (index < 0 || index >= SkinCount()) return {};
    return Skins()[static_cast<size_t>(index)];
}

bool SkinManager::BuySkin(int index) {
    const int price = SkinPrice();
    const int gems = PlayerProgress::Gems();
    if (gems < price) return false;
    std::optional<std::vector<int>> owned = Owned();
    if (!owned) return false;  // no gems taken for a skin that cannot be stored
    // Opened after both refusals and before the first write, because each setter would otherwise
    // save by itself. With 250 gems and a price of 100, the balance of 150 and the longer list are
    // saved together by Commit.
    engine::PrefsBatch purchase;
    PlayerProgress::SetGems(gems - price);
    StoreOwned(std::move(*owned), index);
    purchase.Commit();
    return true;
}
