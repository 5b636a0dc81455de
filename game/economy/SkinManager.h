#pragma once
// Which skins of the catalogue the player owns and which one the ball wears,
// read and written through the player's progress (game/progress/), which
// keeps nothing in memory. While the stored owned list does not read, skin 0
// alone counts as owned and nothing is bought or added until it reads again,
// so the text is never replaced.

#include <optional>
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

private:
    const SkinSettings& Catalogue() const;
    // Every skin when all are unlocked, else the stored list; none while
    // that list does not read.
    std::optional<std::vector<int>> Owned() const;
    // Appends `index` to `owned` and stores the list (saved at once).
    static void StoreOwned(std::vector<int> owned, int index);
    int SkinCount() const { return static_cast<int>(Skins().size()); }
};
