/*
 * Reads the store link on each press and opens it, or logs a warning.
 */
#include "tollwick/urls/StoreButton.h"

#include "engine/core/Log.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/urls/URLManager.h"

namespace Tollwick::URLManager {

void StoreButton::OnClicked() {
    const std::string link = URLManager::StoreURL();
    // Missing settings and a blank store link both arrive here as an empty string.
    if (link.empty()) {
        engine::Log::Warning("The game has no store link to open.");
        return;
    }
    URLOpener::Open(link);
}

}  // namespace Tollwick::URLManager
