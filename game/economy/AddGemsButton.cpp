#include "game/economy/AddGemsButton.h"

#include "engine/platform/MainThreadQueue.h"
#include "game/progress/PlayerProgress.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/ui/RoundedButton.h"

namespace {
using Tollwick::AdmobAdManager::AdmobAdManager;
}

void AddGemsButton::DisableGemAdd() { PlayerProgress::SetCanAddGems(false); }

// Shows at once, even on an unavailable button, until the next update picks the tint by readiness.
void AddGemsButton::SetEnabledColor(engine::Color c) {
    enabledColor = c;
    Tint(c);
}

void AddGemsButton::Tint(engine::Color c) {
    // A rounded button's shadow is a shade of its face: a spent button
    // goes grey all over, not grey on a green shadow.
    if (auto* rounded = GetComponent<Tollwick::UI::RoundedButton>()) {
        if (rounded->GetColor() != c) rounded->SetColor(c);
    } else if (image) {
        image->SetColor(c);
    }
}

void AddGemsButton::OnStart() {
    if (button) {
        // The listener holds a Ref and tests it, since the click may arrive after this component
        // is gone.
        button->onClick.AddListener([self = engine::Ref<AddGemsButton>(this)] {
            if (self) self->OnClick();
        });
    }
}

void AddGemsButton::OnEnabled() {
    canAddGems = PlayerProgress::CanAddGems();
    isRewardedAdReady = false;
}

void AddGemsButton::OnUpdate() {
    if (!canAddGems) {
        isRewardedAdReady = false;
    } else if (AdmobAdManager* ads = AdmobAdManager::Current()) {
        isRewardedAdReady = ads->IsRewardedAdReady();
    }
    Tint(isRewardedAdReady ? enabledColor : disabledColor);
}

void AddGemsButton::OnClick() {
    if (!canAddGems || !isRewardedAdReady) return;
    AdmobAdManager* ads = AdmobAdManager::Current();
    if (!ads) return;
    // Made here, on the main thread; the answer only carries it into the queue.
    const engine::Ref<AddGemsButton> self(this);
    ads->ShowRewardedAdIfLoaded([self](bool rewarded) {
        engine::MainThreadQueue::Post([self, rewarded] {
            if (AddGemsButton* button = self.Get()) {
                button->OnRewardAnswer(rewarded);
            } else if (rewarded) {
                // The button went with its scene while the ad played: the
                // player still watched it.
                PlayerProgress::AddGems(FREE_GEMS);
            }
        });
    });
}

void AddGemsButton::OnRewardAnswer(bool rewarded) {
    if (!rewarded) return;
    PlayerProgress::AddGems(FREE_GEMS);
    canAddGems = false;
    Tint(disabledColor);
    onGemsAdded.Invoke();
}
