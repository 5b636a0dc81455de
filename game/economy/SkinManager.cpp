#include "game/economy/SkinManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/run/GameManager.h"
#include "tollwick/extensions/PrefKeys.h"

namespace {
using Tollwick::PrefKeys;

std::string JoinOwned(const std::vector<int>& owned) {
    std::string text;
    for (size_t i = 0; i < owned.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(owned[i]);
    }
    return text;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

const SkinSettings& SkinManager::Catalogue() const {
    if (const SkinSettings* s = settings.Get()) return *s;
    static const SkinSettings none;
    static bool told = false;
    if (!told) {
        told = true;
        engine::Log::Error("SkinManager has no skin settings; it knows no skins.");
    }
    return none;
}

const std::vector<GameSkin>& SkinManager::Skins() const { return Catalogue().skins; }
int SkinManager::SkinPrice() const { return Catalogue().skinPrice; }

std::optional<std::vector<int>> SkinManager::ParseOwned(std::string_view text) {
    std::vector<int> owned;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int value = 0;
        const char* end = piece.data() + piece.size();
        const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        if (piece.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
        owned.push_back(value);
        if (comma == std::string_view::npos) return owned;
        start = comma + 1;
    }
}

std::optional<std::vector<int>> SkinManager::ReadStoredOwned() const {
    const std::string text = PrefKeys::UNLOCKED_SKINS.Get();
    std::optional<std::vector<int>> owned = ParseOwned(text);
    if (!owned) {
        engine::Log::Warning(
            fmt::format("The stored \"{}\" text \"{}\" is not a list of skin numbers; only skin 0 counts as owned "
                        "and no skin can be bought until it reads again.",
                        PrefKeys::UNLOCKED_SKINS.Name(), text));
    }
    return owned;
}

std::optional<std::vector<int>> SkinManager::Owned() const {
    if (!Catalogue().unlockAllSkins) return ReadStoredOwned();
    std::vector<int> all(Skins().size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

void SkinManager::StoreOwned(std::vector<int> owned, int index) {
    owned.push_back(index);
    PrefKeys::UNLOCKED_SKINS.Set(JoinOwned(owned));
}

std::vector<int> SkinManager::GetUnlockedSkins() const { return Owned().value_or(std::vector<int>{0}); }

bool SkinManager::IsSkinUnlocked(int index) const {
    return Catalogue().unlockAllSkins || Contains(GetUnlockedSkins(), index);
}

bool SkinManager::UnlockSkin(int index) {
    std::optional<std::vector<int>> owned = Owned();
    if (!owned) return false;
    StoreOwned(std::move(*owned), index);
    return true;
}

void SkinManager::SetSelected(int index) { PrefKeys::SELECTED_SKIN.Set(index); }

int SkinManager::GetSelectedSkinIndex() {
    const int stored = PrefKeys::SELECTED_SKIN.Get();
    const std::optional<std::vector<int>> owned = Owned();
    // Unreadable, the owned list cannot tell a bad choice from a good one:
    // skin 0 is worn, and the choice is kept for when the list reads again.
    if (!owned) return 0;
    if (stored >= 0 && stored < SkinCount() && Contains(*owned, stored)) return stored;
    PrefKeys::SELECTED_SKIN.Set(0);
    return 0;
}

GameSkin SkinManager::GetSelectedSkin() {
    const int index = GetSelectedSkinIndex();
    if (index < 0 || index >= SkinCount()) return {};
    return Skins()[static_cast<size_t>(index)];
}

bool SkinManager::BuySkin(int index) {
    const int price = SkinPrice();
    const int gems = GameManager::Gems();
    if (gems < price) return false;
    std::optional<std::vector<int>> owned = Owned();
    if (!owned) return false;  // no gems taken for a skin that cannot be stored
    engine::PrefsBatch purchase;
    GameManager::SetGems(gems - price);
    StoreOwned(std::move(*owned), index);
    purchase.Commit();
    return true;
}
