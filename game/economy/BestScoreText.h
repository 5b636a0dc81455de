#pragma once
// The best score ever reached, on the text label of its own object.

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class BestScoreText : public engine::Component {
public:
    engine::Ref<engine::RectTransform> containerRect;  // re-laid out after the text changes
    engine::Ref<engine::Text> textView;                // found on this object at start

    void UpdateBestScoreUI();

    // Gives the object its label when it has none.
    void OnCreated() override;
    void OnStart() override;
};
