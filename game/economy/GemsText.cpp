/*
 * Writes the stored gem balance to a label at start and on GemsAdded, which reads the balance
 * again but does not change it.
 */
#include "game/economy/GemsText.h"

#include <fmt/format.h>

#include "engine/ui/LayoutRebuilder.h"
#include "game/progress/PlayerProgress.h"

void GemsText::OnStart() { UpdateGemsUI(); }

void GemsText::UpdateGemsUI() {
    if (textView) textView->SetText(fmt::format("{}", PlayerProgress::Gems()));
    if (containerRect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*containerRect);
}

void GemsText::GemsAdded() {
    if (animator) animator->SetBool(GEMS_ADDED_PARAMETER, true);
    UpdateGemsUI();
}
