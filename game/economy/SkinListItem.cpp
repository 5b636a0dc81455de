/*
 * Shows one shop cell and passes its button's clicks on as the cell's own event. The setters push
 * their values into the child objects that are present and skip the missing ones. SetLocked and
 * the making of the preview both end in ShowPreview, so the lock state may be set before or after
 * the preview exists. The skin has to be set before either, because storing a skin redraws
 * nothing.
 */
#include "game/economy/SkinListItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "tollwick/extensions/RectExtension.h"

void SkinListItem::OnStart() {
    if (button) {
        button->onClick.AddListener([self = engine::Ref<SkinListItem>(this)] {
            if (self) self->onItemSelected.Invoke();
        });
    }
}

void SkinListItem::SetLocked(bool locked) {
    isLocked = locked;
    if (lockScreen) lockScreen->SetActive(locked);
    ShowPreview();
}

// Starts again from the skin's own material on each call, so one dimming is not multiplied onto
// another and unlocking brings back full brightness.
void SkinListItem::ShowPreview() {
    engine::MeshRenderer* model = preview_.Get();
    if (!model) return;
    model->SetMaterial(playerSkin.material.Get());
    if (!isLocked) return;
    // Darkening goes to the model's instance material: a red of 0.5 becomes 0.31, while alpha
    // stays as it was.
    engine::Material& dim = model->InstanceMaterial();
    auto darker = [](engine::Color c) {
        return engine::Color{c.r * kLockedBrightness, c.g * kLockedBrightness, c.b * kLockedBrightness, c.a};
    };
    dim.color = darker(dim.color);
    dim.secondColor = darker(dim.secondColor);
    dim.emission = darker(dim.emission);
    dim.specular *= kLockedBrightness;
}

void SkinListItem::SetSelected(bool selected) {
    isSelected = selected;
    if (circle) circle->Owner().SetActive(selected);
}

void SkinListItem::SetPrice(int price) {
    if (priceText) priceText->SetText(fmt::format("{}", price));
}

void SkinListItem::SetBackgroundColor(engine::Color c) {
    backgroundColor = c;
    if (!lockScreen) return;
    if (auto* image = lockScreen->GetComponent<engine::Image>()) image->SetColor(c);
}

// The selection circle shares the gem's colour, so both change together.
void SkinListItem::SetGemColor(engine::Color c) {
    gemColor = c;
    if (gemIcon) gemIcon->SetColor(c);
    if (circle) circle->SetColor(c);
}

void SkinListItem::SetIconColor(engine::Color c) {
    iconColor = c;
    if (lockIcon) lockIcon->SetColor(c);
    if (priceText) priceText->SetColor(c);
}

engine::Sprite* SkinListItem::GemSprite() const { return gemIcon ? gemIcon->GetSprite() : nullptr; }

void SkinListItem::SetGemSprite(engine::Sprite* sprite) {
    if (gemIcon) gemIcon->SetSprite(sprite);
}

void SkinListItem::InstintiateSkinObject() {
    if (!playerPrefab || !modelRect) {
        engine::Log::Error(fmt::format("Skin cell {} has no {}; it shows no preview.", index,
                                       playerPrefab ? "modelRect" : "playerPrefab"));
        return;
    }
    if (preview_) return;
    engine::MeshRenderer* model = playerPrefab.Clone();
    if (!model) return;
    // Stored before ShowPreview, which finds the model through this reference.
    preview_ = model;
    ShowPreview();

    const engine::Bounds bounds = model->GetMesh().GetBounds();
    engine::Transform& t = model->GetTransform();
    // The scale is reset before the centre offset is worked out, so that the offset matches the
    // size the model has when it is placed.
    t.SetLocalScale({1, 1, 1});
    engine::RectTransform& frame = *modelRect;
    t.SetPosition(frame.GetTransform().Position() - t.TransformVector(bounds.center));
    // Measured before the frame is rescaled below, since that would change the width being read.
    const float width = RectExtension::GetWorldWidth(frame);
    t.SetParent(&frame.GetTransform(), true);

    const float size = 2 * std::max(bounds.extents.x, bounds.extents.z);
    if (size <= 0) return;  // a flat mesh keeps the frame as it is
    // The ball grows through its parent: extents of 0.5 and 0.4 give a size of 1, so a frame 120
    // wide is scaled by 120. Height plays no part.
    const float s = width / size;
    frame.GetTransform().SetLocalScale({s, s, s});
}
