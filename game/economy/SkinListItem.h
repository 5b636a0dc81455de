#pragma once
// One cell of the skin shop: the preview of the ball in its skin, dimmed
// behind a lock overlay and the price while it is not owned, and the
// selection circle.

#include "engine/core/Color.h"
#include "engine/data/Template.h"
#include "engine/data/UIEvent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/GameSkin.h"

class SkinListItem : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> circle;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::Image> gemIcon;
    engine::Ref<engine::SceneObject> lockScreen;
    engine::Ref<engine::RectTransform> modelRect;
    engine::Ref<engine::Text> priceText;
    engine::TemplateRef<engine::MeshRenderer> playerPrefab;
    bool isSelected = false;
    bool isLocked = false;
    int index = 0;
    GameSkin playerSkin;
    engine::UIEvent onItemSelected;

    void SetLocked(bool locked);
    void SetSelected(bool selected);
    void SetPrice(int price);
    void SetIndex(int value) { index = value; }
    void SetSkin(const GameSkin& skin) { playerSkin = skin; }
    bool IsLocked() const { return isLocked; }
    bool IsSelected() const { return isSelected; }
    int Index() const { return index; }

    engine::Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(engine::Color c);
    engine::Color GemColor() const { return gemColor; }
    void SetGemColor(engine::Color c);
    engine::Color IconColor() const { return iconColor; }
    void SetIconColor(engine::Color c);
    engine::Sprite* GemSprite() const;
    void SetGemSprite(engine::Sprite* sprite);

    // Puts the ball, in this cell's skin, into modelRect: its mesh's centre
    // on the frame's middle and its larger width or depth the frame's width.
    // The frame is scaled with it, so it should draw nothing itself. A cell
    // makes its preview once; later calls keep it.
    void InstintiateSkinObject();
    // How bright a locked ball shows behind its lock: enough to tell the
    // skin, dim enough that the lock and the price read over it.
    static constexpr float kLockedBrightness = 0.62f;
    // The preview made for this cell, if any.
    engine::MeshRenderer* Preview() const { return preview_.Get(); }

    void OnStart() override;

private:
    // The skin as it is, or dimmed while locked.
    void ShowPreview();

    engine::Color backgroundColor = engine::Color::white;
    engine::Color gemColor = engine::Color::white;
    engine::Color iconColor = engine::Color::white;
    engine::Ref<engine::MeshRenderer> preview_;
};
