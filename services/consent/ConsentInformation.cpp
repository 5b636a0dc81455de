/*
 * Works out whether the player must be asked for consent, puts the form up as a plain model and
 * hands results back through callbacks. Update computes a status and queues it. Form requests then
 * go by that status, and Choose or WithdrawForm ends a form that is shown. All of this works on
 * one shared State, so a request made before the queued update step has run still sees the earlier
 * status.
 */
#include "services/consent/ConsentInformation.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace services::consent {
namespace {

// Not an owner: SetCurrent stores a plain pointer, and the destructor clears it.
std::atomic<ConsentInformation*> current{nullptr};

void OnMainThread(std::function<void()> step) { engine::MainThreadQueue::Current().Enqueue(std::move(step)); }

}  // namespace

// Queued steps hold the state, not the object, so an answer still arrives
// (and finds its state) if the object has gone in between.
struct ConsentInformation::State {
    ConsentStore store;
    ConsentSettings settings;
    ConsentScript script;
    ConsentStatus status = ConsentStatus::Unknown;
    std::optional<ConsentFormCard> form;
    // Set and emptied together with form, so a shown form has someone waiting for it.
    Callback onDismissed;

    State(ConsentStore s, ConsentSettings c) : store(std::move(s)), settings(std::move(c)) {}

    // Lives here rather than in the outer class so a queued scripted answer can call it with only
    // the state in hand. A second press finds no form and returns false, so the callback is queued
    // once.
    bool Choose(bool consent) {
        if (!form) return false;
        store.SaveAnswer(consent);
        // Obtained means answered, so a refusal ends here too; the store holds which answer it
        // was.
        status = ConsentStatus::Obtained;
        form.reset();
        OnMainThread([callback = std::exchange(onDismissed, nullptr)] { callback(std::nullopt); });
        return true;
    }
};

ConsentInformation::ConsentInformation(ConsentStore store, ConsentSettings settings)
    : state_(std::make_shared<State>(std::move(store), std::move(settings))) {}

ConsentInformation::~ConsentInformation() {
    ConsentInformation* self = this;
    // Clears the pointer only if it still names this object; one set later stays. The exchange
    // writes the value it found into its first argument on failure, hence the local copy.
    current.compare_exchange_strong(self, nullptr);
}

ConsentInformation* ConsentInformation::Current() { return current.load(); }

void ConsentInformation::SetCurrent(ConsentInformation* consent) { current.store(consent); }

void ConsentInformation::Update(const ConsentRequestParameters& parameters, Callback onUpdated) {
    if (!onUpdated) {
        engine::Log::Error("Consent: an update without a callback was ignored.");
        return;
    }
    State& s = *state_;
    if (s.script.UpdatesSilenced()) return;
    // Taking the failure uses it up, so the following update runs normally. The status stays as it
    // was.
    if (auto failure = s.script.TakeUpdateFailure()) {
        OnMainThread([onUpdated = std::move(onUpdated), error = FormError{FormErrorCode::Network, *failure}] {
            onUpdated(error);
        });
        return;
    }
    bool inEea = s.settings.deviceInEea;
    if (parameters.debugSettings && parameters.debugSettings->debugGeography != DebugGeography::Disabled) {
        const auto& ids = parameters.debugSettings->testDeviceHashedIds;
        // With deviceInEea true, NotEea gives false on a listed device, while on an unlisted one
        // the value stays true.
        if (std::find(ids.begin(), ids.end(), s.settings.deviceId) != ids.end()) {
            inEea = parameters.debugSettings->debugGeography == DebugGeography::Eea;
        } else {
            engine::Log::Info(
                fmt::format("Consent: the debug geography is ignored on this device; add \"{}\" "
                            "to the test device ids to use it.",
                            s.settings.deviceId));
        }
    }
    // A scripted value wins over both region and age. Without one, a device in the region with the
    // under-age tag gives true && false, so no form is required.
    const bool required = s.script.FormRequired().value_or(inEea && !parameters.tagForUnderAgeOfConsent);
    ConsentStatus next = ConsentStatus::NotRequired;
    // Tests whether an answer is stored, not what it says: a stored false also gives Obtained.
    if (required) next = s.store.Answer() ? ConsentStatus::Obtained : ConsentStatus::Required;
    OnMainThread([state = state_, next, onUpdated = std::move(onUpdated)] {
        // Set before the callback, so the callback can ask for the form straight away.
        state->status = next;
        onUpdated(std::nullopt);
    });
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Callback onDismissed) {
    ShowForm(std::move(onDismissed), true);
}

void ConsentInformation::ShowPrivacyOptionsForm(Callback onDismissed) { ShowForm(std::move(onDismissed), false); }

void ConsentInformation::ShowForm(Callback onDismissed, bool onlyWhenRequired) {
    if (!onDismissed) {
        engine::Log::Error("Consent: a form request without a callback was ignored.");
        return;
    }
    State& s = *state_;
    // Moves the callback out, so it may run only once per request; the branches below exclude one
    // another.
    auto answer = [&](std::optional<FormError> error) {
        OnMainThread([onDismissed = std::move(onDismissed), error = std::move(error)] { onDismissed(error); });
    };
    if (s.form) {
        answer(FormError{FormErrorCode::AlreadyShowing, "A consent form is already on screen."});
    } else if (s.status == ConsentStatus::Unknown) {
        answer(FormError{FormErrorCode::NotUpdated, "The consent information has not been updated yet."});
    } else if (onlyWhenRequired && s.status != ConsentStatus::Required) {
        // Comes before the scripted failure is taken, so a request that needs no form doesn't use
        // that failure up.
        answer(std::nullopt);
    } else if (auto failure = s.script.TakeFormFailure()) {
        answer(FormError{FormErrorCode::FormUnavailable, *failure});
    } else {
        s.form = ConsentFormCard{};
        s.onDismissed = std::move(onDismissed);
        if (const auto choice = s.script.Answer()) {
            // Queued, so the form is on screen until that step runs, as with a real press.
            OnMainThread([state = state_, consent = *choice] { state->Choose(consent); });
        }
    }
}

bool ConsentInformation::WithdrawForm(FormError error) {
    State& s = *state_;
    if (!s.form) return false;
    s.form.reset();
    // Neither status nor store changes, so a status of Required stays and the form can be asked
    // for again.
    OnMainThread([callback = std::exchange(s.onDismissed, nullptr), error = std::move(error)] { callback(error); });
    return true;
}

ConsentStatus ConsentInformation::Status() const { return state_->status; }

// True after a refusal as well; Consented tells the two answers apart.
bool ConsentInformation::CanRequestAds() const {
    return state_->status == ConsentStatus::Obtained || state_->status == ConsentStatus::NotRequired;
}

std::optional<bool> ConsentInformation::Consented() const { return state_->store.Answer(); }

void ConsentInformation::Reset() {
    state_->store.Clear();
    // Form requests now get NotUpdated until another update succeeds.
    state_->status = ConsentStatus::Unknown;
}

std::optional<ConsentFormCard> ConsentInformation::Form() const { return state_->form; }

bool ConsentInformation::HasForm() const { return state_->form.has_value(); }

bool ConsentInformation::Choose(bool consent) { return state_->Choose(consent); }

ConsentScript& ConsentInformation::Script() { return state_->script; }

}  // namespace services::consent
