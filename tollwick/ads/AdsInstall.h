#pragma once
// Wiring of the ad manager and the SDK stand-ins into the app.
//
//   InstallAdManager();                       // types + the start-up hook
//   InstallAds(options.ads, options.headless, dataDir);   // after the Engine exists
//   ... engine.Run(...) ...
//   UninstallAds();                           // before the Engine goes
//
// InstallAds builds the ad SDK's settings from assets/services/AdSdk.json and
// then the --ads value on top (a headless run starts from
// mode=scripted,autoclose=1, since no player will close an advertisement),
// makes the ad SDK and the consent SDK current, and adds the overlay system
// that ticks them, routes taps and draws their overlays (with the UI painter,
// in a window). Headless, consent
// answers are kept in memory and every form is declined on the player's
// behalf; in a window they are remembered in dataDir/consent.json.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "services/ads/AdSdk.h"
#include "services/consent/ConsentInformation.h"
#include "tollwick/ads/AdOverlaySystem.h"

namespace Tollwick::AdmobAdManager {

// Registers the ad manager's and the consent step's types and, once, the
// start-up hook that runs AdmobAdManager::Initialize.
void InstallAdManager();
// The types alone, for scenes loaded without the ad manager's start-up.
void RegisterAdTypes();

// Throws services::ads::AdsConfigError for a bad --ads value (the message
// says what is accepted); a broken settings file is logged and skipped.
// dataDir empty: the default data folder. Installing again replaces the
// previous installation.
// botPlays: the autoplayer answers the consent form; its answer is kept in
// memory only, never stored for the player.
void InstallAds(const std::string& adsSettings, bool headless, const std::filesystem::path& dataDir = {},
                bool botPlays = false);
void UninstallAds();

// What InstallAds made; none before it or after UninstallAds.
services::ads::AdSdk* InstalledAdSdk();
services::consent::ConsentInformation* InstalledConsent();
AdOverlaySystem* InstalledOverlay();

// Where a finger would press on what covers the game now: the consent form's
// answer (consent or not) or an advertisement's close control. None while
// nothing covers it.
std::optional<engine::Vector2> InstalledOverlayPress(bool consent);

}  // namespace Tollwick::AdmobAdManager
