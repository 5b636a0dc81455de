/*
 * Builds the advertising SDK, the consent state and the overlay system for one engine, and makes
 * the first two current. The settings are layered before the SDK is made, so a bad option throws
 * before anything has become current or joined the engine. The overlay holds plain pointers to the
 * other parts, which this object owns and which must outlive it. OverlayPress reads the overlay's
 * own layout, so a simulated press lands on the button that is laid out there.
 */
#include "tollwick/ads/AdServices.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Input.h"
#include "engine/scene/Engine.h"
#include "services/ads/AdsConfigError.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/ads/AdmobAdSettings.h"
#include "tollwick/ads/AdmobUMPManager.h"
#include "tollwick/ads/PrivacyChoicesButton.h"

namespace Tollwick::AdmobAdManager {
namespace {

constexpr const char* kSdkSettingsFile = "services/AdSdk.json";
constexpr const char* kHeadlessDefaults = "mode=scripted,autoclose=1";

// Each layer is parsed over the one before: built-in values, the settings file, the headless
// defaults, then adsSettings. A headless run given autoclose=3 thus keeps mode=scripted and
// replaces only the 1.
services::ads::AdsConfig SdkConfig(const std::string& adsSettings, bool headless) {
    services::ads::AdsConfig config;
    const std::filesystem::path file = engine::Resources::Root() / kSdkSettingsFile;
    std::error_code ec;
    // With the error_code form a failed look-up counts as no file instead of throwing.
    if (std::filesystem::exists(file, ec)) {
        try {
            config = services::ads::AdsConfig::LoadFile(file);
        } catch (const services::ads::AdsConfigError& e) {
            // The throw came before the assignment, so config still holds its built-in values.
            engine::Log::Error(fmt::format("Ads: {}; the stand-in's defaults are used instead.", e.what()));
        }
    }
    if (headless) config = services::ads::AdsConfig::ParseOption(kHeadlessDefaults, std::move(config));
    // Not caught here: a bad value leaves through the AdServices constructor.
    if (!adsSettings.empty()) config = services::ads::AdsConfig::ParseOption(adsSettings, std::move(config));
    return config;
}

services::consent::ConsentStore ConsentStoreFor(bool headless, const std::filesystem::path& dataDir, bool botPlays) {
    // The bot's answer is its own: the player's remembered one stays as it is.
    if (headless || botPlays) return services::consent::ConsentStore::InMemory();
    const std::filesystem::path dir = dataDir.empty() ? engine::DefaultDataDir() : dataDir;
    return services::consent::ConsentStore::AtPath(dir / "consent.json");
}

}  // namespace

void RegisterAdTypes() {
    AdmobAdSettings::Register();
    AdmobAdManager::Register();
    AdmobUMPManager::Register();
    PrivacyChoicesButton::Register();
    engine::Engine::AddProcessReset("ads", [] { AdmobAdManager::ResetStatics(); });
}

// Members are built in the order the class declares them, so sdk_ and consent_ exist when overlay_
// takes their pointers. Moving overlay_ above them would hand it empty ones.
AdServices::AdServices(engine::Engine& engine, const std::string& adsSettings, bool headless,
                       const std::filesystem::path& dataDir, bool botPlays)
    : sdk_(std::make_unique<services::ads::AdSdk>(SdkConfig(adsSettings, headless))),
      consent_(std::make_unique<services::consent::ConsentInformation>(ConsentStoreFor(headless, dataDir, botPlays))),
      overlay_(std::make_unique<AdOverlaySystem>(sdk_.get(), consent_.get())) {
    services::ads::AdSdk::SetCurrent(sdk_.get());
    // Nobody is there to answer: decline, the choice that shares nothing.
    if (headless) consent_->Script().AnswerForms(false);
    services::consent::ConsentInformation::SetCurrent(consent_.get());
    // Headless there is nothing to draw on.
    if (!headless) {
        painter_ = std::make_unique<UIPainterOverlay>();
        overlay_->SetPainter(painter_.get());
    }
    engine.AddSystem(overlay_.get());
    engine::Log::Info(fmt::format("Ads: stand-in running with {}.", sdk_->Config().Describe()));
}

AdServices::~AdServices() {
    // A card that covered the game must not leave the pointer swallowed.
    if (overlay_->JoinedEngine()) engine::Input::SetSwallowed(false);
}

std::optional<engine::Vector2> AdServices::OverlayPress(bool consent) {
    const OverlayLayout& layout = overlay_->Layout();
    const std::optional<engine::Rect>& answer = consent ? layout.consentButton : layout.declineButton;
    // A rewarded advertisement is watched to its end, as a player who wants
    // the reward would.
    if (!answer && layout.closeForfeitsReward) return std::nullopt;
    // A consent answer wins over the close control. With neither on screen there is nothing to
    // press.
    const std::optional<engine::Rect>& button = answer ? answer : layout.closeButton;
    if (!button) return std::nullopt;
    // The centre of the button: x 100 and width 40 give 120.
    return engine::Vector2(button->x + button->width * 0.5f, button->y + button->height * 0.5f);
}

}  // namespace Tollwick::AdmobAdManager
