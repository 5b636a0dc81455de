/*
 * Runs a label through one cycle of clearing, asking the service and filling in the answer.
 * Enabling, a key change on an active label and a change of touch screen all enter through
 * OnEnabled, which drops the cycle in progress before it starts another. The routine id and the
 * listener id are the state these paths share.
 */
#include "tollwick/localization/LocalizedText.h"

#include "engine/data/TypeRegistry.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"
#include "services/localization/Localization.h"

namespace Tollwick::Localization {

void LocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    // An inactive label only stores the key; its next enabling shows it.
    if (IsActiveAndEnabled()) OnEnabled();
}

const std::string& LocalizedText::ShownKey() const {
    return keyWithoutTouch.empty() || engine::Input::HasTouchScreen() ? key : keyWithoutTouch;
}

void LocalizedText::OnEnabled() {
    // Without this stop, an older request could finish late and overwrite the newer key's text.
    if (applying_) StopRoutine(applying_);
    applying_ = {};
    // OnEnabled also runs from this very listener and from SetKey, so the zero check keeps the
    // label to one listener.
    if (!keyWithoutTouch.empty() && followingDevice_ == 0) {
        followingDevice_ = engine::Input::TouchScreenChanged().AddListener([this] { OnEnabled(); });
    }
    if (ShownKey().empty() || !services::localization::Localization::Current() || !GetComponent<engine::Text>()) return;
    applying_ = StartRoutine(Apply());
}

void LocalizedText::OnDisabled() {
    if (followingDevice_ != 0) engine::Input::TouchScreenChanged().RemoveListener(followingDevice_);
    followingDevice_ = 0;
}

engine::Routine LocalizedText::Apply() {
    auto* service = services::localization::Localization::Current();
    // A copy, so that the retry after the wait asks for the same key as the first request.
    const std::string shown = ShownKey();
    const services::localization::StringHandle handle = service->Resolve(table, shown);
    if (auto* text = GetComponent<engine::Text>()) text->SetText("");
    // Waits here rather than in a routine of its own: showing a panel of
    // labels then allocates nothing.
    const double deadline = engine::Time::UnscaledNow() + kTimeoutSeconds;
    while (!handle.IsDone() && engine::Time::UnscaledNow() < deadline) co_await engine::NextFrame{};
    // Late or lost: the label asks once more, at once, rather than stay blank.
    if (auto* text = GetComponent<engine::Text>()) {
        if (handle.IsDone()) {
            text->SetText(handle.Result());
        } else {
            text->SetText(services::localization::Localize(table, shown));
        }
    }
    applying_ = {};
}

void LocalizedText::Register() {
    engine::TypeRegistry::Register<LocalizedText>("LocalizedText")
        .Field("table", &LocalizedText::table)
        .Field("key", &LocalizedText::key)
        .Field("keyWithoutTouch", &LocalizedText::keyWithoutTouch)
        .Method("SetKey", &LocalizedText::SetKey);
}

}  // namespace Tollwick::Localization
