/*
 * Passes links to the application's opener and can divert them into a caller's vector through a
 * URL handler.
 */
#include "tollwick/runtime/URLOpener.h"

#include "engine/platform/Application.h"

namespace Tollwick {

bool URLOpener::Open(const std::string& link) { return engine::Application::OpenURL(link); }

void URLOpener::RecordLinksInto(std::vector<std::string>* links) {
    if (!links) {
        engine::Application::SetURLHandler(nullptr);
        return;
    }
    // The handler keeps the raw pointer, so the vector must stay alive until a null call removes
    // the handler.
    engine::Application::SetURLHandler([links](const std::string& link) {
        links->push_back(link);
        return true;
    });
}

}  // namespace Tollwick
