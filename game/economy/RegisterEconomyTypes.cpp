/*
 * Describes the economy components to the type registry: the fields a scene can fill in and the
 * methods its events can call. The quoted names are what scene data refers to, so renaming a C++
 * member is harmless as long as its string stays, while changing a string breaks the scenes that
 * use it. Members left out here can be reached from code only.
 */
#include "game/economy/RegisterEconomyTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/economy/AddGemsButton.h"
#include "game/economy/BestScoreText.h"
#include "game/economy/GameSkin.h"
#include "game/economy/GemsText.h"
#include "game/economy/GemsTextAnimBehaviour.h"
#include "game/economy/PreviewCamera.h"
#include "game/economy/SkinListAdapter.h"
#include "game/economy/SkinListItem.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinSettings.h"

void RegisterEconomyTypes() {
    using engine::TypeRegistry;
    // The element type of the skin lists, registered before the types that hold them.
    TypeRegistry::Register<GameSkin>("GameSkin").Field("material", &GameSkin::material);
    TypeRegistry::Register<SkinSettings>("SkinSettings")
        .Field("skins", &SkinSettings::skins)
        .Field("unlockAllSkins", &SkinSettings::unlockAllSkins)
        .Field("skinPrice", &SkinSettings::skinPrice);
    // Buying is not bindable; the shop calls BuySkin from code, where it can act on the result.
    TypeRegistry::Register<SkinManager>("SkinManager")
        .Field("settings", &SkinManager::settings)
        .Method("SetSelected", &SkinManager::SetSelected)
        .Method("UnlockSkin", &SkinManager::UnlockSkin);
    // Setting isSelected or isLocked as a field changes the flag alone. SetSelected and SetLocked
    // also show or hide the circle and the lock overlay, so events should go through them.
    TypeRegistry::Register<SkinListItem>("SkinListItem")
        .Field("button", &SkinListItem::button)
        .Field("circle", &SkinListItem::circle)
        .Field("lockIcon", &SkinListItem::lockIcon)
        .Field("gemIcon", &SkinListItem::gemIcon)
        .Field("lockScreen", &SkinListItem::lockScreen)
        .Field("modelRect", &SkinListItem::modelRect)
        .Field("priceText", &SkinListItem::priceText)
        .Field("playerPrefab", &SkinListItem::playerPrefab)
        .Field("isSelected", &SkinListItem::isSelected)
        .Field("isLocked", &SkinListItem::isLocked)
        .Field("index", &SkinListItem::index)
        .Field("playerSkin", &SkinListItem::playerSkin)
        .Field("onItemSelected", &SkinListItem::onItemSelected)
        // The colours and the gem sprite are properties: set them from events.
        .Method("BackgroundColor", &SkinListItem::SetBackgroundColor)
        .Method("GemColor", &SkinListItem::SetGemColor)
        .Method("IconColor", &SkinListItem::SetIconColor)
        .Method("GemSprite", &SkinListItem::SetGemSprite)
        .Method("SetLocked", &SkinListItem::SetLocked)
        .Method("SetSelected", &SkinListItem::SetSelected)
        .Method("SetPrice", &SkinListItem::SetPrice)
        .Method("SetIndex", &SkinListItem::SetIndex)
        .Method("InstintiateSkinObject", &SkinListItem::InstintiateSkinObject);
    // A successful OnStart replaces skins, unlockedSkins and selectedItemIndex with the skin
    // manager's values, whatever a scene gave them. listItems is appended to instead, so it should
    // start out empty.
    TypeRegistry::Register<SkinListAdapter>("SkinListAdapter")
        .Field("skinManager", &SkinListAdapter::skinManager)
        .Field("listRowPrefab", &SkinListAdapter::listRowPrefab)
        .Field("listItemPrefab", &SkinListAdapter::listItemPrefab)
        .Field("container", &SkinListAdapter::container)
        .Field("onSkinUnlocked", &SkinListAdapter::onSkinUnlocked)
        .Field("skins", &SkinListAdapter::skins)
        .Field("unlockedSkins", &SkinListAdapter::unlockedSkins)
        .Field("listItems", &SkinListAdapter::listItems)
        .Field("selectedItemIndex", &SkinListAdapter::selectedItemIndex);
    // OnStart looks up textView on the component's own object, which overrides a value from the
    // scene; containerRect is used as given.
    TypeRegistry::Register<BestScoreText>("BestScoreText")
        .Field("containerRect", &BestScoreText::containerRect)
        .Field("textView", &BestScoreText::textView)
        .Method("UpdateBestScoreUI", &BestScoreText::UpdateBestScoreUI);
    // UpdateGemsUI only refreshes the number, which suits spending. GemsAdded also starts the
    // animation, so it is the one to bind to an event such as the free-gems button's onGemsAdded.
    TypeRegistry::Register<GemsText>("GemsText")
        .Field("containerRect", &GemsText::containerRect)
        .Field("textView", &GemsText::textView)
        .Field("animator", &GemsText::animator)
        .Method("UpdateGemsUI", &GemsText::UpdateGemsUI)
        .Method("GemsAdded", &GemsText::GemsAdded);
    // It has no fields of its own; naming the base ties it to StateExitHook, which RegisterUITypes
    // registers.
    TypeRegistry::Register<GemsTextAnimBehaviour>("GemsTextAnimBehaviour").Base<engine::StateExitHook>();
    // OnEnabled overwrites isRewardedAdReady and canAddGems, so scene values for them do not last.
    // Of the two colour methods, EnabledColor tints the image at once, while DisabledColor is only
    // stored and shows at the next update that finds the button not ready.
    TypeRegistry::Register<AddGemsButton>("AddGemsButton")
        .Field("enabledColor", &AddGemsButton::enabledColor)
        .Field("disabledColor", &AddGemsButton::disabledColor)
        .Field("button", &AddGemsButton::button)
        .Field("image", &AddGemsButton::image)
        .Field("onGemsAdded", &AddGemsButton::onGemsAdded)
        .Field("isRewardedAdReady", &AddGemsButton::isRewardedAdReady)
        .Field("canAddGems", &AddGemsButton::canAddGems)
        .Method("EnabledColor", &AddGemsButton::SetEnabledColor)
        .Method("DisabledColor", &AddGemsButton::SetDisabledColor)
        .Method("DisableGemAdd", &AddGemsButton::DisableGemAdd);
    // Read on every update, so a changed distance takes effect without a restart.
    TypeRegistry::Register<PreviewCamera>("PreviewCamera").Field("distance", &PreviewCamera::distance);
}
