#pragma once
// The ad SDK and consent stand-ins for one engine, with the overlay system
// that ticks them, routes taps and draws their overlays (with the UI
// painter, in a window). Made with the host and gone with it: while it
// lives its SDK and consent are the current ones.
//
// The SDK's settings come from assets/services/AdSdk.json and then the --ads
// value on top (a headless run starts from mode=scripted,autoclose=1, since
// no player will close an advertisement). Headless, consent answers are kept
// in memory and every form is declined on the player's behalf; in a window
// they are remembered in dataDir/consent.json.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "services/ads/AdSdk.h"
#include "services/consent/ConsentInformation.h"
#include "tollwick/ads/AdOverlaySystem.h"
#include "tollwick/ads/UIPainterOverlay.h"

namespace engine {
class Engine;
}

namespace Tollwick::AdmobAdManager {

// The ad manager's and the consent step's types.
void RegisterAdTypes();

class AdServices {
public:
    // Throws services::ads::AdsConfigError for a bad --ads value (the
    // message says what is accepted); a broken settings file is logged and
    // skipped. dataDir empty: the default data folder. botPlays: the
    // autoplayer answers the consent form; its answer is kept in memory
    // only, never stored for the player.
    AdServices(engine::Engine& engine, const std::string& adsSettings, bool headless,
               const std::filesystem::path& dataDir = {}, bool botPlays = false);
    ~AdServices();
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    services::ads::AdSdk& Sdk() { return *sdk_; }
    services::consent::ConsentInformation& Consent() { return *consent_; }
    AdOverlaySystem& Overlay() { return *overlay_; }
    const AdOverlaySystem& Overlay() const { return *overlay_; }

    // Where a finger would press on what covers the game now: the consent
    // form's answer (consent or not) or an advertisement's close control.
    // None while nothing covers it.
    std::optional<engine::Vector2> OverlayPress(bool consent);

private:
    // The SDK goes last: a report still running may ask for the consent state.
    std::unique_ptr<services::ads::AdSdk> sdk_;
    std::unique_ptr<services::consent::ConsentInformation> consent_;
    std::unique_ptr<UIPainterOverlay> painter_;
    std::unique_ptr<AdOverlaySystem> overlay_;
};

}  // namespace Tollwick::AdmobAdManager
