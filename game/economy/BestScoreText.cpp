#include "game/economy/BestScoreText.h"

#include <fmt/format.h>

#include "engine/ui/LayoutRebuilder.h"
#include "game/progress/PlayerProgress.h"

void BestScoreText::OnCreated() {
    if (!GetComponent<engine::Text>()) Owner().AddComponent<engine::Text>();
}

void BestScoreText::OnStart() {
    textView = GetComponent<engine::Text>();
    UpdateBestScoreUI();
}

void BestScoreText::UpdateBestScoreUI() {
    if (textView) textView->SetText(fmt::format("{}", PlayerProgress::BestScore()));
    // A container sized by its content takes the new width in this frame.
    if (containerRect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*containerRect);
}
