#pragma once
// The answer to an asynchronous look-up: not done in the frame that asked,
// done (with its text) in a later one. Copies share one answer. A handle
// made by default is never done.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"

namespace services::localization {

class StringHandle {
public:
    StringHandle() = default;

    bool IsDone() const { return state_ && state_->done; }
    // The text once done; empty before.
    const std::string& Result() const;
    bool Valid() const { return static_cast<bool>(state_); }

    // Waits, checking once a frame, until every handle is done or `seconds`
    // of unscaled time have passed; the handles then say which answered.
    static engine::Routine WaitAll(std::vector<StringHandle> handles, float seconds);

private:
    friend class Localization;
    friend struct StringAnswers;
    struct State {
        bool done = false;
        std::string text;
    };
    explicit StringHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace services::localization
