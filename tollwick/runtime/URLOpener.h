#pragma once
// A button that opens the link typed into it. Links reach the system through
// the application's guarded opener (http, https and market only).

#include <string>
#include <vector>

#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick {

class URLOpener : public ButtonBehaviour {
public:
    std::string url;  // comes with the scene; empty does nothing

    // Hands a link to the system. Every link the package opens goes through
    // here, so tests can record them instead of starting a browser.
    static bool Open(const std::string& link);
    // While set, links that pass the opener's checks are appended here and
    // no browser starts. Null goes back to the system.
    static void RecordLinksInto(std::vector<std::string>* links);

protected:
    void OnClicked() override {
        if (!url.empty()) Open(url);
    }
};

}  // namespace Tollwick
