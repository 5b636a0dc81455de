#pragma once
// The one answer a show request gets. Events of a shown advertisement may
// come in any order and from the SDK's thread (a reward after the close, a
// failure after a reward); whichever settles first answers, every later
// attempt is dropped. Any thread, but Reset: the main thread gives a
// finished answer to the next show request.

#include <atomic>
#include <utility>

#include "engine/core/Event.h"

namespace Tollwick::AdmobAdManager {

class ShowAnswer {
public:
    ShowAnswer() : answered_(true) {}
    explicit ShowAnswer(engine::BoolCallback callback) : callback_(std::move(callback)) {}
    ShowAnswer(const ShowAnswer&) = delete;
    ShowAnswer& operator=(const ShowAnswer&) = delete;

    // Calls the callback with `value` unless an answer was given already;
    // true when this call was the one that answered.
    bool Give(bool value);
    bool Answered() const { return answered_.load(); }
    // Waiting again, for a new request's callback.
    void Reset(engine::BoolCallback callback) {
        callback_ = std::move(callback);
        answered_.store(false);
    }

private:
    std::atomic<bool> answered_{false};
    engine::BoolCallback callback_;
};

}  // namespace Tollwick::AdmobAdManager
