/*
 * Runs the permission card through each frame and groups the service's changes into one batch per
 * frame. The frame start opens the batch, lets a card that was up at the end of the last frame
 * take the input, then advances the service. Rendering draws the prompt, and the frame end notes
 * whether one is still up and closes the batch. Taps, keys and drawing share one cached layout.
 */
#include "tollwick/notifications/PermissionOverlaySystem.h"

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace Tollwick::NotificationManager {

PermissionOverlaySystem::~PermissionOverlaySystem() {
    // Gone in the middle of a frame, it still closes the batch it opened.
    if (batching_ && service_) service_->EndBatch();
}

void PermissionOverlaySystem::OnFrameStart() {
    if (service_ && !batching_) {
        service_->BeginBatch();
        batching_ = true;
    }
    // Uses the last frame's state, so a press made before the card appeared can't answer it.
    if (covered_) Cover();
    if (service_) service_->Tick(engine::Time::UnscaledDeltaTime());
}

// Apart from OnFrameStart, which runs every frame and should stay small.
[[gnu::cold]] void PermissionOverlaySystem::Cover() {
    if (engine::Input::RawPointerDown()) {
        const engine::Vector2 at = engine::Input::PointerPosition();
        const PermissionCardLayout& layout = Layout();
        if (layout.allowButton && layout.allowButton->Contains(at)) {
            service_->AnswerPrompt(true);
        } else if (layout.denyButton && layout.denyButton->Contains(at)) {
            service_->AnswerPrompt(false);
        }
    }
    if (engine::Input::AnyCommand()) {
        // Fetched again because the press above may have ended the prompt; the layout then has no
        // buttons and the keys give no second answer.
        const PermissionCardLayout& layout = Layout();
        if (layout.allowButton && layout.denyButton) {
            const engine::Rect buttons[] = {*layout.allowButton, *layout.denyButton};
            // Back is "not now": the question stays for another day.
            const int press = keys_.Step(buttons, 2, 1);
            // The index follows the array: 0 allows, 1 denies.
            if (press != AdmobAdManager::CardKeys::kNone) service_->AnswerPrompt(press == 0);
        }
    }
    // Outside both branches, so the press that answers the card, or misses its buttons, doesn't
    // reach the game either.
    engine::Input::SetSwallowed(true);
}

void PermissionOverlaySystem::OnEndOfFrame() {
    covered_ = service_ && service_->HasPrompt();
    if (!covered_) keys_.Reset();
    if (covered_) engine::Input::SetSwallowed(true);
    // The frame's changes to the schedule, in one write.
    if (batching_) service_->EndBatch();
    batching_ = false;
}

void PermissionOverlaySystem::OnRender() {
    // Asks the service instead of covered_, which is only brought up to date at the end of the
    // frame.
    if (!painter_ || !service_ || !service_->HasPrompt()) return;
    const PermissionCardLayout& layout = Layout();
    layout.Paint(*painter_);
    if (layout.allowButton && layout.denyButton) {
        const engine::Rect buttons[] = {*layout.allowButton, *layout.denyButton};
        keys_.PaintRing(*painter_, buttons, 2);
    }
    painter_->Finish();
}

const PermissionCardLayout& PermissionOverlaySystem::Layout() {
    const bool shown = service_ && service_->HasPrompt();
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    const engine::Rect safeArea = engine::Screen::SafeArea();
    // built_ forces the first build, when the other fields hold only defaults. Later a prompt
    // coming or going, or a turn from 1080x1920 to 1920x1080, rebuilds it.
    if (built_ && shown == shown_ && width == width_ && height == height_ && safeArea == safeArea_) return layout_;
    built_ = true;
    shown_ = shown;
    width_ = width;
    height_ = height;
    safeArea_ = safeArea;
    layout_ =
        shown ? PermissionCardLayout::Build(*service_->Prompt(), width, height, safeArea) : PermissionCardLayout{};
    return layout_;
}

}  // namespace Tollwick::NotificationManager
