/*
 * Runs the start-up consent step as a chain and serves later requests for the privacy choices.
 * OnStart asks for an update, its answer asks for the form, and the form's answer calls Finish,
 * which starts Complete. A watchdog routine runs beside the chain and may reach Finish first;
 * finished_ lets a single call through. A request for the privacy choices shares none of that
 * state: it lives in its own PrivacyRequest, kept alive by the closures that hold it and settled
 * by its own answered flag.
 */
#include "tollwick/ads/AdmobUMPManager.h"

#include <memory>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"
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
        Finish();
        return;
    }
    // Started ahead of Update, so the bound covers the update as well as the form.
    StartRoutine(Watchdog());
    // The answer comes through the main-thread queue; this scene may have gone by then.
    const engine::Ref<AdmobUMPManager> self = this;
    consent->Update(parameters, [self](const std::optional<FormError>& error) {
        if (AdmobUMPManager* manager = self.Get()) manager->OnConsentInfoUpdated(error);
    });
}

void AdmobUMPManager::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    ConsentInformation* consent = ConsentInformation::Current();
    // A failed update skips the form and completes the step. The SDK is looked up again because it
    // may have gone while the update ran.
    if (error || !consent) {
        Finish();
        return;
    }
    const engine::Ref<AdmobUMPManager> self = this;
    // The form's error is dropped on purpose: shown, not required or failed, the step goes on to
    // Finish.
    consent->LoadAndShowConsentFormIfRequired([self](const std::optional<FormError>&) {
        if (AdmobUMPManager* manager = self.Get()) manager->Finish();
    });
}

namespace {

// One request for the privacy choices: answered once, by the SDK, the player
// or the bound, whichever comes first.
struct PrivacyRequest : std::enable_shared_from_this<PrivacyRequest> {
    AdmobUMPManager::FormAnswer done;
    // On the unscaled clock and set once. Opening the form does not move it, so the update and the
    // player's reading share one allowance.
    double deadline = 0;
    bool answered = false;
    // Tells Watch whether a form on screen belongs to this request; another one must not be
    // withdrawn on its behalf.
    bool formShown = false;

    void Finish(const std::optional<FormError>& error) {
        if (answered) return;
        // The flag is set and the callback moved out before it runs, so a callback that leads back
        // here finds the request settled. An empty callback is accepted.
        answered = true;
        if (done) std::exchange(done, nullptr)(error);
    }

    void ShowForm(ConsentInformation& consent) {
        formShown = true;
        consent.ShowPrivacyOptionsForm(
            [self = shared_from_this()](const std::optional<FormError>& error) { self->Finish(error); });
    }

    // Checks the bound once a frame until an answer has come.
    void Watch() {
        engine::MainThreadQueue::Post([self = shared_from_this()] {
            if (self->answered) return;
            if (engine::Time::UnscaledNow() < self->deadline) {
                self->Watch();
                return;
            }
            // A successful withdrawal answers through the handler given in ShowForm. If the update
            // is still pending, or nothing could be withdrawn, Finish is called directly, and a
            // later update answer opens no form.
            ConsentInformation* consent = ConsentInformation::Current();
            const FormError timedOut{services::consent::FormErrorCode::TimedOut,
                                     "The privacy choices got no answer in time."};
            // Our form is taken away; its waiter is answered through us.
            if (!(self->formShown && consent && consent->WithdrawForm(timedOut))) self->Finish(timedOut);
        });
    }
};

}  // namespace

void AdmobUMPManager::ShowPrivacyOptionsForm(FormAnswer done, double timeoutSeconds) {
    auto request = std::make_shared<PrivacyRequest>();
    request->done = std::move(done);
    request->deadline = engine::Time::UnscaledNow() + timeoutSeconds;
    ConsentInformation* consent = ConsentInformation::Current();
    if (!consent) {
        engine::Log::Error("No consent SDK is running; the privacy choices cannot be shown.");
        // Posted to the queue so that the caller's callback does not run inside this call.
        engine::MainThreadQueue::Post([request] {
            request->Finish(FormError{services::consent::FormErrorCode::Internal, "No consent SDK is running."});
        });
        return;
    }
    // Watching begins before the status is looked at, so an update that never answers is bounded
    // too.
    request->Watch();
    if (consent->Status() != services::consent::ConsentStatus::Unknown) {
        request->ShowForm(*consent);
        return;
    }
    services::consent::ConsentRequestParameters parameters;
    consent->Update(parameters, [request](const std::optional<FormError>& error) {
        ConsentInformation* current = ConsentInformation::Current();
        // The deadline may have passed during the update. Opening a form now would ask the player
        // for an answer nobody is waiting for.
        if (request->answered) return;
        if (error || !current) {
            request->Finish(
                error ? error : FormError{services::consent::FormErrorCode::Internal, "The consent SDK went away."});
            return;
        }
        request->ShowForm(*current);
    });
}

void AdmobUMPManager::Finish() {
    if (finished_) return;  // the SDK's late answer after the watchdog's
    finished_ = true;
    StartRoutine(Complete());
}

engine::Routine AdmobUMPManager::Watchdog() {
    // The SDK has the bound to answer; while its form is up the player is
    // reading it, and the clock starts again when the form goes.
    double quietSince = engine::Time::UnscaledNow();
    // With the bound of 10 seconds, a form that goes away at second 30 moves the timeout to second
    // 40. quietSince can be captured by reference because it lives in the routine's frame across
    // the waits.
    co_await engine::WaitUntil{[this, &quietSince] {
        if (finished_) return true;
        const double now = engine::Time::UnscaledNow();
        const ConsentInformation* consent = ConsentInformation::Current();
        if (consent && consent->HasForm()) quietSince = now;
        return now - quietSince >= ANSWER_TIMEOUT_SECONDS;
    }};
    // The wait ends for either reason; a step that finished normally leaves without the warning.
    if (finished_) co_return;
    engine::Log::Warning(
        fmt::format("The consent SDK did not answer within {} seconds; the game goes on as if it "
                    "had failed.",
                    ANSWER_TIMEOUT_SECONDS));
    Finish();
}

engine::Routine AdmobUMPManager::Complete() {
    // Both the flag and a path are needed. With the flag set but an empty path, onComplete is
    // raised instead, so the step does not end in silence.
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
