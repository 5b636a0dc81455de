#include "tollwick/ui/ReviveScreen.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Mathf.h"
#include "engine/data/TypeRegistry.h"

namespace Tollwick::UI {

void ReviveScreen::SetCircleStyle(CircleStyleEnum style) {
    circleStyle = style;
    engine::Sprite* sprite = style == CircleStyleEnum::Normal ? normalSprite.Get() : boldSprite.Get();
    if (circle) circle->SetSprite(sprite);
    if (progressCircle) progressCircle->SetSprite(sprite);
}

void ReviveScreen::SetFillColor(engine::Color color) {
    circleFillColor = color;
    if (progressCircle) progressCircle->SetColor(color);
    if (timerText) timerText->SetColor(color);
}

void ReviveScreen::SetEmptyColor(engine::Color color) {
    circleEmptyColor = color;
    if (circle) circle->SetColor(color);
}

void ReviveScreen::SetBackgroundColor(engine::Color color) {
    backgroundColor = color;
    if (background) background->SetColor(color);
}

void ReviveScreen::Show(engine::BoolCallback answer) {
    elapsedTime = 0;
    callback = std::move(answer);
    // One listener at a time: one left from an earlier offer would answer
    // this one a second time.
    if (reviveButton) {
        if (pressListener_ != 0) reviveButton->onClick.RemoveListener(pressListener_);
        pressListener_ = reviveButton->onClick.AddListener([this] { Answer(true); });
    }
    Owner().SetActive(true);
}

void ReviveScreen::OnUpdate() {
    elapsedTime += engine::Time::UnscaledDeltaTime();
    const float safeDuration = duration > 0 ? duration : 0;
    float left = safeDuration > 0 ? 1 - engine::Mathf::Clamp01(elapsedTime / safeDuration) : 0;
    // Frame times summed in floats fall a hair short of the duration; the
    // offer still ends in the frame its time is up. A tenth of a millisecond
    // is far below any frame, so it never ends a frame early.
    if (elapsedTime >= safeDuration - 1e-4f) left = 0;
    if (progressCircle) progressCircle->SetFillAmount(left);
    if (timerText) timerText->SetText(fmt::format("{}", static_cast<int>(std::ceil(left * safeDuration))));
    if (left == 0) Answer(false);
}

void ReviveScreen::Answer(bool accepted) {
    if (!Owner().ActiveSelf()) return;  // already answered: hidden panels get no more
    Owner().SetActive(false);
    engine::BoolCallback answer = std::move(callback);
    callback = nullptr;
    if (answer) answer(accepted);
}

void ReviveScreen::Register() {
    engine::TypeRegistry::Register<ReviveScreen>("ReviveScreen")
        .Field("circle", &ReviveScreen::circle)
        .Field("progressCircle", &ReviveScreen::progressCircle)
        .Field("background", &ReviveScreen::background)
        .Field("reviveButton", &ReviveScreen::reviveButton)
        .Field("timerText", &ReviveScreen::timerText)
        .Field("boldSprite", &ReviveScreen::boldSprite)
        .Field("normalSprite", &ReviveScreen::normalSprite)
        .Field("duration", &ReviveScreen::duration)
        // The scene's values are only kept: the images look as authored
        // until one of the setters below is called.
        .Field("circleStyle", &ReviveScreen::circleStyle)
        .Field("circleFillColor", &ReviveScreen::circleFillColor)
        .Field("circleEmptyColor", &ReviveScreen::circleEmptyColor)
        .Field("backgroundColor", &ReviveScreen::backgroundColor)
        .Method("CircleStyle", &ReviveScreen::SetCircleStyle)
        .Method("FillColor", &ReviveScreen::SetFillColor)
        .Method("EmptyColor", &ReviveScreen::SetEmptyColor)
        .Method("BackgroundColor", &ReviveScreen::SetBackgroundColor);
}

}  // namespace Tollwick::UI
