#pragma once
// The panel shown when a run is over: the final score and a way to go again.

#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

class GameOverScreen : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;

    void Show(int score);
};
