#include "tollwick/localization/LocalizedText.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "services/localization/Localization.h"

namespace Tollwick::Localization {

void LocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    if (IsActiveAndEnabled()) OnEnabled();
}

void LocalizedText::OnEnabled() {
    if (applying_) StopRoutine(applying_);
    applying_ = {};
    if (key.empty() || !services::localization::Localization::Current() || !GetComponent<engine::Text>()) return;
    applying_ = StartRoutine(Apply());
}

engine::Routine LocalizedText::Apply() {
    auto* service = services::localization::Localization::Current();
    const services::localization::StringHandle handle = service->Resolve(table, key);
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
            text->SetText(services::localization::Localize(table, key));
        }
    }
    applying_ = {};
}

void LocalizedText::Register() {
    engine::TypeRegistry::Register<LocalizedText>("LocalizedText")
        .Field("table", &LocalizedText::table)
        .Field("key", &LocalizedText::key)
        .Method("SetKey", &LocalizedText::SetKey);
}

}  // namespace Tollwick::Localization
