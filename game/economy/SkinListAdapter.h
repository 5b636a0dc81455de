#pragma once
// The skin shop: a grid of cells, three to a row, one per skin of the
// catalogue. Tapping an owned cell selects its skin; tapping a locked one
// buys it when the gems cover the price (the skin is then owned, not yet
// selected). Not enough gems: the tap does nothing.

#include <vector>

#include "engine/data/Template.h"
#include "engine/data/UIEvent.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/GameSkin.h"
#include "game/economy/SkinListItem.h"
#include "game/economy/SkinManager.h"

class SkinListAdapter : public engine::Component {
public:
    static constexpr int CELLS_PER_ROW = 3;

    engine::Ref<SkinManager> skinManager;
    engine::TemplateRef<engine::RectTransform> listRowPrefab;
    engine::TemplateRef<SkinListItem> listItemPrefab;
    engine::Ref<engine::RectTransform> container;
    engine::UIEvent onSkinUnlocked;

    // Taken when the grid is built; the owned list grows with every purchase.
    std::vector<GameSkin> skins;
    std::vector<int> unlockedSkins;
    std::vector<engine::Ref<SkinListItem>> listItems;
    int selectedItemIndex = 0;

    // Builds the grid.
    void OnStart() override;

private:
    void OnItemClicked(const engine::Ref<SkinListItem>& item);
    void SetSelected(SkinListItem& selectedItem);
    // After the price was paid and the skin stored as owned.
    void UnlockSkin(SkinListItem& unlockedItem);
};
