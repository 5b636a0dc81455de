#include "tollwick/ads/AdsInstall.h"

#include "engine/scene/Engine.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Input.h"
#include "services/ads/AdsConfigError.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/ads/AdmobAdSettings.h"
#include "tollwick/ads/AdmobUMPManager.h"
#include "tollwick/ads/PrivacyChoicesButton.h"
#include "tollwick/ads/UIPainterOverlay.h"

namespace Tollwick::AdmobAdManager {
namespace {

constexpr const char* kSdkSettingsFile = "services/AdSdk.json";
constexpr const char* kHeadlessDefaults = "mode=scripted,autoclose=1";

// The overlay system as installed, asked for every frame: read without going
// through the installation's guarded static.
AdOverlaySystem* installedOverlay = nullptr;

struct Installation {
    std::unique_ptr<services::ads::AdSdk> sdk;
    std::unique_ptr<services::consent::ConsentInformation> consent;
    std::unique_ptr<AdOverlaySystem> overlay;
    std::unique_ptr<UIPainterOverlay> painter;
    // The engine the overlay was added to, not owned; null when there was none at installation. It
    // is compared with the live engine before use, so a pointer to one already gone is not
    // followed.
    engine::Engine* engine = nullptr;

    ~Installation() { Clear(); }

    // Works on an empty or half-built installation too, so it can be called before the first
    // install, twice in a row, or from the destructor at process exit.
    void Clear() {
        if (overlay && engine && engine::Engine::CurrentOrNull() == engine) {
            // The engine was handed a bare pointer, so the system has to leave it before the
            // overlay is destroyed. Swallowing is switched off here because a removed overlay can
            // no longer do it.
            engine->RemoveSystem(overlay.get());
            engine::Input::SetSwallowed(false);
        }
        installedOverlay = nullptr;
        // The overlay goes before the painter, the consent state and the SDK because it was given
        // pointers to all three.
        overlay.reset();
        painter.reset();
        engine = nullptr;
        // The SDK goes last: a report still running may ask for the consent state.
        consent.reset();
        sdk.reset();
    }
};

Installation& Installed() {
    static Installation installation;
    return installation;
}

// Layers the settings, each step starting from the result of the one before: defaults, the file,
// the headless defaults, then adsSettings. Errors in the file are caught here, while one thrown by
// ParseOption reaches the caller of InstallAds.
services::ads::AdsConfig SdkConfig(const std::string& adsSettings, bool headless) {
    services::ads::AdsConfig config;
    const std::filesystem::path file = engine::Resources::Root() / kSdkSettingsFile;
    std::error_code ec;
    // Existence is tested first so that a missing file quietly means defaults. The error_code form
    // makes a failed check count as missing instead of throwing.
    if (std::filesystem::exists(file, ec) && !engine::Resources::StaysInside(kSdkSettingsFile)) {
        engine::Log::Error(
            fmt::format("Ads: {} leads outside the assets folder; the stand-in's defaults are used "
                        "instead.",
                        file.string()));
    } else if (std::filesystem::exists(file, ec)) {
        try {
            // The assignment happens only if loading succeeds, so a broken file leaves the
            // defaults whole.
            config = services::ads::AdsConfig::LoadFile(file);
        } catch (const services::ads::AdsConfigError& e) {
            engine::Log::Error(fmt::format("Ads: {}; the stand-in's defaults are used instead.", e.what()));
        }
    }
    if (headless) config = services::ads::AdsConfig::ParseOption(kHeadlessDefaults, std::move(config));
    if (!adsSettings.empty()) config = services::ads::AdsConfig::ParseOption(adsSettings, std::move(config));
    return config;
}

}  // namespace

void RegisterAdTypes() {
    AdmobAdSettings::Register();
    AdmobAdManager::Register();
    AdmobUMPManager::Register();
    PrivacyChoicesButton::Register();
    engine::Engine::AddProcessReset("ads", [] { AdmobAdManager::ResetStatics(); });
}

void InstallAdManager() {
    RegisterAdTypes();
    static bool hooked = false;
    // The types are registered on every call, but a second hook would run Initialize twice at each
    // start-up.
    if (hooked) return;
    hooked = true;
    engine::Engine::AddStartupHook([] { AdmobAdManager::Initialize(); });
}

void InstallAds(const std::string& adsSettings, bool headless, const std::filesystem::path& dataDir, bool botPlays) {
    // Parsed before anything is replaced: a bad value leaves the old installation.
    services::ads::AdsConfig config = SdkConfig(adsSettings, headless);

    Installation& installed = Installed();
    installed.Clear();
    installed.sdk = std::make_unique<services::ads::AdSdk>(std::move(config));
    services::ads::AdSdk::SetCurrent(installed.sdk.get());

    services::consent::ConsentStore store = services::consent::ConsentStore::InMemory();
    // The bot's answer is its own: the player's remembered one stays as it is.
    if (!headless && !botPlays) {
        const std::filesystem::path dir = dataDir.empty() ? engine::DefaultDataDir() : dataDir;
        store = services::consent::ConsentStore::AtPath(dir / "consent.json");
    }
    installed.consent = std::make_unique<services::consent::ConsentInformation>(std::move(store));
    // Nobody is there to answer: decline, the choice that shares nothing.
    if (headless) installed.consent->Script().AnswerForms(false);
    services::consent::ConsentInformation::SetCurrent(installed.consent.get());

    installed.overlay = std::make_unique<AdOverlaySystem>(installed.sdk.get(), installed.consent.get());
    installedOverlay = installed.overlay.get();
    // Headless there is nothing to draw on.
    if (!headless) {
        installed.painter = std::make_unique<UIPainterOverlay>();
        installed.overlay->SetPainter(installed.painter.get());
    }
    // Without an engine the rest of the installation still stands and the accessors return it;
    // Clear then has no system to remove.
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
        engine->AddSystem(installed.overlay.get());
        installed.engine = engine;
    } else {
        engine::Log::Error("Ads: InstallAds ran before the engine existed; the overlays will not run.");
    }
    engine::Log::Info(fmt::format("Ads: stand-in running with {}.", installed.sdk->Config().Describe()));
}

void UninstallAds() {
    Installed().Clear();
}

services::ads::AdSdk* InstalledAdSdk() {
    return Installed().sdk.get();
}

services::consent::ConsentInformation* InstalledConsent() {
    return Installed().consent.get();
}

AdOverlaySystem* InstalledOverlay() {
    return installedOverlay;
}

std::optional<engine::Vector2> InstalledOverlayPress(bool consent) {
    AdOverlaySystem* overlay = InstalledOverlay();
    if (!overlay) return std::nullopt;
    const OverlayLayout& layout = overlay->Layout();
    // A consent form's answer is preferred to a close control. The reward check applies only when
    // that answer is absent, so it cannot hold back a form.
    const std::optional<engine::Rect>& answer = consent ? layout.consentButton : layout.declineButton;
    // A rewarded advertisement is watched to its end, as a player who wants
    // the reward would.
    if (!answer && layout.closeForfeitsReward) return std::nullopt;
    const std::optional<engine::Rect>& button = answer ? answer : layout.closeButton;
    if (!button) return std::nullopt;
    // The middle of the button: x 100 and width 80 give 140.
    return engine::Vector2(button->x + button->width * 0.5f, button->y + button->height * 0.5f);
}

}  // namespace Tollwick::AdmobAdManager
