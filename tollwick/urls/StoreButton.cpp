#include "tollwick/urls/StoreButton.h"

#include "engine/core/Log.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/urls/URLManager.h"

namespace Tollwick::URLManager {

void StoreButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void StoreButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (!button) return;
    button->onClick.AddListener([] {
        const std::string link = URLManager::StoreURL();
        if (link.empty()) {
            engine::Log::Warning("The game has no store link to open.");
            return;
        }
        URLOpener::Open(link);
    });
}

}  // namespace Tollwick::URLManager
