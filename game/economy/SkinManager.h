#pragma once
// Which skins the player owns and which one the ball wears. Nothing is kept
// in memory: every question reads the preference store again, and every
// change is saved before the call returns.
//
// The owned skins are stored as their numbers joined by commas ("0,3,1").
// Only this class writes that text, but a copy from elsewhere may not read:
// then skin 0 alone counts as owned, a warning names the text, and nothing
// is bought or added until it reads again, so the text is never replaced.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Engine.h"
#include "game/economy/GameSkin.h"
#include "game/economy/SkinSettings.h"

class SkinManager : public engine::Component {
public:
    engine::Ref<SkinSettings> settings;

    // The catalogue's own list, for reading.
    const std::vector<GameSkin>& Skins() const;
    int SkinPrice() const;

    std::vector<int> GetUnlockedSkins() const;
    bool IsSkinUnlocked(int index) const;
    // Adds `index` to the owned list (a repeat is stored again) and saves.
    // Touches no gems. False, with nothing written, while the stored list
    // does not read.
    bool UnlockSkin(int index);
    void SetSelected(int index);
    // The stored selection, or 0 (written back) when it is out of the
    // catalogue or not owned; 0, with the choice kept, while the owned list
    // does not read.
    int GetSelectedSkinIndex();
    // The selected entry; an empty skin when the catalogue has none.
    GameSkin GetSelectedSkin();

    // Pays the catalogue's price from the gem balance and adds the skin to
    // the owned list in one save: a crash leaves both or neither. False, with
    // nothing changed, when the gems do not cover the price or the stored
    // owned list does not read.
    bool BuySkin(int index);

    // The stored owned list read strictly: none when a piece is not a
    // decimal 32-bit integer (an empty piece included).
    static std::optional<std::vector<int>> ParseOwned(std::string_view text);

private:
    const SkinSettings& Catalogue() const;
    // The owned list as stored, with a warning when it does not read.
    std::optional<std::vector<int>> ReadStoredOwned() const;
    // Every skin when all are unlocked, else the stored list; none while
    // that list does not read.
    std::optional<std::vector<int>> Owned() const;
    // Appends `index` to `owned` and stores the list (saved at once).
    static void StoreOwned(std::vector<int> owned, int index);
    int SkinCount() const { return static_cast<int>(Skins().size()); }
};
