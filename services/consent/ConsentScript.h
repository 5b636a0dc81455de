#pragma once
// Tests decide what the consent stand-in does: whether the next update
// fails, whether a form is needed whatever the geography, and how a shown form
// is answered without a player.

#include <optional>
#include <string>
#include <utility>

namespace services::consent {

class ConsentScript {
public:
    void FailNextUpdate(std::string message) { updateFailure_ = std::move(message); }
    void FailNextForm(std::string message) { formFailure_ = std::move(message); }
    // Set: a form is needed (or not) regardless of geography and age. None: the rules decide.
    void RequireForm(std::optional<bool> required) { formRequired_ = required; }
    // Set: every shown form is answered so in the next main-thread step.
    void AnswerForms(std::optional<bool> consent) { answer_ = consent; }

    std::optional<std::string> TakeUpdateFailure() { return std::exchange(updateFailure_, std::nullopt); }
    std::optional<std::string> TakeFormFailure() { return std::exchange(formFailure_, std::nullopt); }
    std::optional<bool> FormRequired() const { return formRequired_; }
    std::optional<bool> Answer() const { return answer_; }
    // Set: updates are never answered, as an SDK that has hung.
    void SilenceUpdates(bool silent) { silent_ = silent; }
    bool UpdatesSilenced() const { return silent_; }

private:
    std::optional<std::string> updateFailure_;
    std::optional<std::string> formFailure_;
    std::optional<bool> formRequired_;
    std::optional<bool> answer_;
    bool silent_ = false;
};

}  // namespace services::consent
