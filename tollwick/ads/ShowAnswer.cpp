#include "tollwick/ads/ShowAnswer.h"

#include <utility>

namespace Tollwick::AdmobAdManager {

bool ShowAnswer::Give(bool value) {
    if (answered_.exchange(true)) return false;
    // Only the winner touches the callback; its captures go with the call.
    engine::BoolCallback callback = std::exchange(callback_, nullptr);
    if (callback) callback(value);
    return true;
}

}  // namespace Tollwick::AdmobAdManager
