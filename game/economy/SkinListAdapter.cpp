/*
 * Builds the shop grid once at start, then turns taps on its cells into selections or purchases.
 * The skin manager supplies the catalogue, the owned list, the price and the current choice; each
 * cell gets its share of them and hands its taps back through a listener. After a purchase the
 * manager's stored list changes first, then the owned list held here, then the cell.
 */
#include "game/economy/SkinListAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/LayoutRebuilder.h"

void SkinListAdapter::OnStart() {
    if (!skinManager || !listRowPrefab || !listItemPrefab || !container) {
        engine::Log::Error(
            "SkinListAdapter needs skinManager, listRowPrefab, listItemPrefab and container; the shop stays empty.");
        return;
    }
    skins = skinManager->Skins();
    unlockedSkins = skinManager->GetUnlockedSkins();
    selectedItemIndex = skinManager->GetSelectedSkinIndex();
    const int price = skinManager->SkinPrice();
    const int count = static_cast<int>(skins.size());

    // With 7 skins the rows start at 0, 3 and 6, and min(9, 7) ends the last row after one cell.
    for (int first = 0; first < count; first += CELLS_PER_ROW) {
        engine::RectTransform* row = listRowPrefab.Clone(&container->GetTransform());
        if (!row) return;
        for (int j = first; j < std::min(first + CELLS_PER_ROW, count); ++j) {
            SkinListItem* item = listItemPrefab.Clone(&row->GetTransform());
            if (!item) return;
            item->SetSkin(skins[static_cast<size_t>(j)]);
            item->SetIndex(j);
            item->SetLocked(std::find(unlockedSkins.begin(), unlockedSkins.end(), j) == unlockedSkins.end());
            item->SetSelected(j == selectedItemIndex);
            item->SetPrice(price);
            // The listener holds references rather than raw pointers; the adapter is tested here
            // and the cell in OnItemClicked.
            item->onItemSelected.AddListener(
                [self = engine::Ref<SkinListAdapter>(this), ref = engine::Ref<SkinListItem>(item)] {
                    if (self) self->OnItemClicked(ref);
                });
            listItems.emplace_back(item);
        }
    }

    // Every cell in its final place and size before the previews measure it.
    // Locked balls are shown too, dimmed: the player sees what a purchase buys.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
    for (const auto& item : listItems) {
        if (item) item->InstintiateSkinObject();
    }
}

void SkinListAdapter::OnItemClicked(const engine::Ref<SkinListItem>& ref) {
    SkinListItem* item = ref.Get();
    if (!item || !skinManager) return;
    // BuySkin does not look whether a skin is already owned, so this test keeps an owned one from
    // being paid for twice.
    if (!item->IsLocked()) {
        SetSelected(*item);
    } else if (skinManager->BuySkin(item->Index())) {
        UnlockSkin(*item);
    }
}

void SkinListAdapter::SetSelected(SkinListItem& selectedItem) {
    selectedItem.SetSelected(true);
    // Set before the loop, which clears the circle of every cell whose index differs from it.
    selectedItemIndex = selectedItem.Index();
    skinManager->SetSelected(selectedItemIndex);
    for (const auto& item : listItems) {
        if (item && item->Index() != selectedItemIndex) item->SetSelected(false);
    }
}

void SkinListAdapter::UnlockSkin(SkinListItem& unlockedItem) {
    unlockedSkins.push_back(unlockedItem.Index());
    unlockedItem.SetLocked(false);
    // SetLocked has already shown an existing preview undimmed, and this call keeps it; one is
    // made here only if the cell still has none.
    unlockedItem.InstintiateSkinObject();
    onSkinUnlocked.Invoke();
}
