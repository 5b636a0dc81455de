#pragma once
// The host: the engine, the systems of its frame and the phone's services
// the game talks to (ads and consent, reminders, the player's language),
// made together and gone together, in the order the frame needs them. The
// desktop app, the page, the tests and the benchmarks build the game's world
// with it; only the platform under it differs.
//
// The systems run in the order they join: what HostConfig::first makes
// (a replay's recorder or player), physics, sound, the scene's
// renderer (with a platform), the ad overlays, the permission card, then the
// UI, so that a card or an advertisement takes the pointer before a button
// under it. Systems a caller makes afterwards (a bot, a tap script) join
// after the UI. Everything is on the main thread; the ad stand-in's reports
// hop to the main-thread queue.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UISystem.h"
#include "services/localization/Localization.h"
#include "tollwick/ads/AdServices.h"
#include "tollwick/notifications/NotificationServices.h"

namespace host {

struct HostConfig {
    engine::Platform* platform = nullptr;  // none: headless (no window, no GPU, nobody to answer a form)
    std::string assetsDir;                 // empty: OCTAROLL_ASSETS or the built-in path
    std::filesystem::path dataDir;         // consent and reminders; empty: the default data folder
    engine::AudioSystemConfig sound;
    std::string ads;            // the --ads value, on top of the settings file
    std::string language;       // the --language value; empty: the system's
    std::string notifications;  // the --notifications value
    bool openedFromNotification = false;
    bool botPlays = false;  // the autoplayer answers the consent form; its answer is never stored
    // The stand-ins answer as they do headless; none: as the platform says.
    // A replay plays with the stand-ins of its recording, in a window or not.
    std::optional<bool> standInsHeadless;
    // Made right after the engine, before any system joins: what must come
    // first in the loop (a replay's recorder or player).
    std::function<void(engine::Engine&)> first;
};

class Host {
public:
    // Registers the scene types and the services' start-up hooks. Throws
    // the services' configuration errors (a bad --ads, --language or
    // --notifications value: the message says what is accepted); nothing
    // is left made then.
    explicit Host(HostConfig config);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    engine::Engine& Engine() { return engine_; }
    engine::AudioSystem& Audio() { return audio_; }
    services::ads::AdSdk& Ads() { return ads_.Sdk(); }
    services::consent::ConsentInformation& Consent() { return ads_.Consent(); }
    services::notifications::NotificationService& Notifications() { return notifications_.Service(); }
    services::localization::Localization& Localization() { return *localization_; }
    Tollwick::AdmobAdManager::AdOverlaySystem& AdOverlay() { return ads_.Overlay(); }
    Tollwick::NotificationManager::PermissionOverlaySystem& PermissionCard() { return notifications_.PermissionCard(); }

    // Where a finger would press on what covers the game now: the
    // permission card's "Don't allow" while it is up, else the consent
    // form's answer (consent or not) or an advertisement's close control.
    // None while nothing covers it.
    std::optional<engine::Vector2> OverlayPress(bool consent);

private:
    // Made right after the engine, before any system: the scene types and
    // the services' start-up hooks.
    struct Registration {
        Registration(engine::Engine& engine, const HostConfig& config);
    };

    engine::Engine engine_;
    Registration registration_;
    engine::PhysicsSystem physics_;
    engine::AudioSystem audio_;
    std::optional<engine::RenderSystem> render_;
    Tollwick::AdmobAdManager::AdServices ads_;
    std::unique_ptr<services::localization::Localization> localization_;
    Tollwick::NotificationManager::NotificationServices notifications_;
    engine::UISystem ui_;
};

}  // namespace host
