/*
 * Ends an overdue show as failed, and warns only if that call ended it.
 */
#include "tollwick/ads/ShowWatch.h"

#include "engine/core/Log.h"

namespace Tollwick::AdmobAdManager {

void ShowWatch::GiveUp() {
    if (Finish(false)) {
        engine::Log::Warning("The ad SDK did not report on a show in time; it counts as failed to show.");
    }
}

}  // namespace Tollwick::AdmobAdManager
