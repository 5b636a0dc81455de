/*
 * Reads and awaits shared look-up answers without ever marking one done.
 */
#include "services/localization/StringHandle.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace services::localization {

const std::string& StringHandle::Result() const {
    // Static, so the reference returned for an unfinished handle outlives the call.
    static const std::string empty;
    return IsDone() ? state_->text : empty;
}

// Handles come by value, so the suspended coroutine owns its copies. An empty list ends without
// waiting.
engine::Routine StringHandle::WaitAll(std::vector<StringHandle> handles, float seconds) {
    const double deadline = engine::Time::UnscaledNow() + seconds;
    // A plain loop: no awaiter here holds a closure.
    while (engine::Time::UnscaledNow() < deadline &&
           !std::all_of(handles.begin(), handles.end(), [](const StringHandle& h) { return h.IsDone(); })) {
        co_await engine::NextFrame{};
    }
}

}  // namespace services::localization
