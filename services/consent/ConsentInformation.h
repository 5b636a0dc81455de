#pragma once
// The consent component of the ad SDK, as the game sees it on a phone. Its
// answers always come on the main thread, through the main-thread queue, and
// never inside the call that asked: the update answers in the next run of
// the queue; the form answers exactly once, after the player has chosen, or in
// the next run when no form is needed.
//
// Main thread only. The form on screen is a plain model (Form) for the
// overlay drawer; the player's press comes in through Choose.

#include <functional>
#include <memory>
#include <optional>

#include "services/consent/ConsentFormCard.h"
#include "services/consent/ConsentRequestParameters.h"
#include "services/consent/ConsentScript.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/ConsentStatus.h"
#include "services/consent/ConsentStore.h"
#include "services/consent/FormError.h"

namespace services::consent {

class ConsentInformation {
public:
    using Callback = std::function<void(const std::optional<FormError>& error)>;

    explicit ConsentInformation(ConsentStore store, ConsentSettings settings = {});
    ~ConsentInformation();
    ConsentInformation(const ConsentInformation&) = delete;
    ConsentInformation& operator=(const ConsentInformation&) = delete;

    // The stand-in that the game's consent flow talks to. One that is
    // destroyed while current clears it.
    static ConsentInformation* Current();
    static void SetCurrent(ConsentInformation* consent);

    void Update(const ConsentRequestParameters& parameters, Callback onUpdated);
    void LoadAndShowConsentFormIfRequired(Callback onDismissed);
    // The form on demand, so the player can change an earlier answer (a
    // settings panel's privacy choices): shown whatever the status once the
    // information has been updated, answered as above.
    void ShowPrivacyOptionsForm(Callback onDismissed);
    // Takes the form off the screen unanswered, keeping the earlier answer;
    // whoever waits for it gets `error`. False when no form is shown.
    bool WithdrawForm(FormError error);

    ConsentStatus Status() const;
    bool CanRequestAds() const;
    // The player's remembered answer, if any.
    std::optional<bool> Consented() const;
    // Forgets the answer: the next update asks again.
    void Reset();

    // The form on screen, if any.
    std::optional<ConsentFormCard> Form() const;
    // Asked every frame: no copy of the card.
    bool HasForm() const;
    bool SwallowsTaps() const { return HasForm(); }
    // The player pressed one of the two choices; false when no form is shown.
    bool Choose(bool consent);

    ConsentScript& Script();

private:
    struct State;
    void ShowForm(Callback onDismissed, bool onlyWhenRequired);
    std::shared_ptr<State> state_;
};

}  // namespace services::consent
