#pragma once
// A panel that offers one choice against a clock: a button inside a ring
// that empties over `duration` seconds while a label counts the whole
// seconds down. The caller hears exactly once per Show: true when the button
// was pressed in time, false when the time ran out. It knows nothing of
// advertisements or runs.

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Tollwick::UI {

class ReviveScreen : public engine::Component {
public:
    enum class CircleStyleEnum { Bold = 0, Normal = 1 };

    engine::Ref<engine::Image> circle;
    engine::Ref<engine::Image> progressCircle;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Button> reviveButton;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Sprite> boldSprite;
    engine::Ref<engine::Sprite> normalSprite;
    float duration = 6;
    CircleStyleEnum circleStyle = CircleStyleEnum::Bold;
    engine::Color circleFillColor = engine::Color::white;
    engine::Color circleEmptyColor = engine::Color::white;
    engine::Color backgroundColor = engine::Color::white;
    float elapsedTime = 0;
    engine::BoolCallback callback;

    CircleStyleEnum CircleStyle() const { return circleStyle; }
    void SetCircleStyle(CircleStyleEnum style);
    engine::Color FillColor() const { return circleFillColor; }
    void SetFillColor(engine::Color color);
    engine::Color EmptyColor() const { return circleEmptyColor; }
    void SetEmptyColor(engine::Color color);
    engine::Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(engine::Color color);

    void Show(engine::BoolCallback answer);

    // Runs only while the panel is shown; counts on unscaled time so a
    // slowed or paused game does not stretch the offer.
    void OnUpdate() override;

    static void Register();

private:
    void Answer(bool accepted);

    engine::ListenerId pressListener_ = 0;
};

}  // namespace Tollwick::UI
