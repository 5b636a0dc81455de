#include "tollwick/ads/AdmobUMPManager.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "services/consent/ConsentDebugSettings.h"
#include "services/consent/ConsentInformation.h"
#include "services/consent/ConsentRequestParameters.h"

namespace Tollwick::AdmobAdManager {

using services::consent::ConsentInformation;
using services::consent::FormError;

void AdmobUMPManager::OnStart() {
    services::consent::ConsentDebugSettings debugSettings;
    debugSettings.debugGeography = services::consent::DebugGeography::Disabled;
    services::consent::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = underAge;
    parameters.debugSettings = debugSettings;

    ConsentInformation* consent = ConsentInformation::Current();
    if (!consent) {
        // A wiring fault, not the player's: say so and let the player through.
        engine::Log::Error("No consent SDK is running; the consent step is skipped.");
        StartRoutine(Complete());
        return;
    }
    // The answer comes through the main-thread queue; this scene may have gone by then.
    const engine::Ref<AdmobUMPManager> self = this;
    consent->Update(parameters, [self](const std::optional<FormError>& error) {
        if (AdmobUMPManager* manager = self.Get()) manager->OnConsentInfoUpdated(error);
    });
}

void AdmobUMPManager::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    ConsentInformation* consent = ConsentInformation::Current();
    if (error || !consent) {
        StartRoutine(Complete());
        return;
    }
    const engine::Ref<AdmobUMPManager> self = this;
    consent->LoadAndShowConsentFormIfRequired([self](const std::optional<FormError>&) {
        if (AdmobUMPManager* manager = self.Get()) manager->StartRoutine(manager->Complete());
    });
}

engine::Routine AdmobUMPManager::Complete() {
    if (loadSceneAfterComplete && !scenePath.empty()) {
        co_await engine::WaitSeconds{1.0f};
        engine::Engine::Current().Scenes().LoadScene(scenePath);
        co_return;
    }
    onComplete.Invoke();
}

void AdmobUMPManager::Register() {
    engine::TypeRegistry::Register<AdmobUMPManager>("AdmobUMPManager")
        .Field("loadSceneAfterComplete", &AdmobUMPManager::loadSceneAfterComplete)
        .Field("onComplete", &AdmobUMPManager::onComplete)
        .Field("scenePath", &AdmobUMPManager::scenePath)
        .Field("underAge", &AdmobUMPManager::underAge);
}

}  // namespace Tollwick::AdmobAdManager
