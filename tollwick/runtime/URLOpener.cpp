#include "tollwick/runtime/URLOpener.h"

#include "engine/platform/Application.h"

namespace Tollwick {

bool URLOpener::Open(const std::string& link) { return engine::Application::OpenURL(link); }

void URLOpener::RecordLinksInto(std::vector<std::string>* links) {
    if (!links) {
        engine::Application::SetURLHandler(nullptr);
        return;
    }
    engine::Application::SetURLHandler([links](const std::string& link) {
        links->push_back(link);
        return true;
    });
}

void URLOpener::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void URLOpener::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) {
        button->onClick.AddListener([self = engine::Ref<URLOpener>(this)] {
            if (self && !self->url.empty()) Open(self->url);
        });
    }
}

}  // namespace Tollwick
