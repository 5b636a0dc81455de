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
    const services::localization::StringHandle handle = service->Resolve({table, key});
    if (auto* text = GetComponent<engine::Text>()) text->SetText("");
    std::vector<services::localization::StringHandle> answers(1, handle);  // named: g++ 12 and braces in co_await
    co_await services::localization::StringHandle::WaitAll(std::move(answers), kTimeoutSeconds);
    // Late or lost: the label asks once more, at once, rather than stay blank.
    const std::string shown = handle.IsDone() ? handle.Result() : services::localization::Localize(table, key);
    if (auto* text = GetComponent<engine::Text>()) text->SetText(shown);
    applying_ = {};
}

void LocalizedText::Register() {
    engine::TypeRegistry::Register<LocalizedText>("LocalizedText")
        .Field("table", &LocalizedText::table)
        .Field("key", &LocalizedText::key)
        .Method("SetKey", &LocalizedText::SetKey);
}

}  // namespace Tollwick::Localization
