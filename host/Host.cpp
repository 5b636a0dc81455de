/*
 * Builds the engine, its systems and the services as members of one object, and links the ad
 * overlay to the permission card. The start-up hooks are added during construction.
 */
#include "host/Host.h"

#include "game/run/RegisterSceneTypes.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/localization/PlayerLanguage.h"
#include "tollwick/notifications/NotificationManager.h"

namespace host {

Host::Registration::Registration(engine::Engine& engine, const HostConfig& config) {
    RegisterSceneTypes();
    if (config.first) config.first(engine);
    // The two services that start before the first scene.
    engine.AddStartupHook([] { Tollwick::AdmobAdManager::AdmobAdManager::Initialize(); });
    engine.AddStartupHook([] { Tollwick::NotificationManager::NotificationManager::Initialize(); });
}

// A set standInsHeadless wins over the platform: false with a null platform gives both services
// false, while unset with a null platform gives them true.
Host::Host(HostConfig config)
    : engine_(engine::EngineConfig{config.platform, config.assetsDir}),
      registration_(engine_, config),
      physics_(engine_),
      audio_(engine_, config.sound),
      render_(config.platform ? std::optional<engine::RenderSystem>(std::in_place, engine_)
                              : std::optional<engine::RenderSystem>()),
      ads_(engine_, config.ads, config.standInsHeadless.value_or(config.platform == nullptr), config.dataDir,
           config.botPlays),
      localization_(Tollwick::Localization::OpenLocalization(config.language)),
      notifications_(engine_, config.notifications, config.standInsHeadless.value_or(config.platform == nullptr),
                     config.dataDir, config.openedFromNotification),
      ui_(engine_) {
    ads_.Overlay().SetCardAbove([this] { return notifications_.PermissionCard().Covers(); });
}

// The callback holds this and reads notifications_, which is destroyed before ads_ because members
// go in reverse order. Clearing it first keeps the overlay from calling into a destroyed member.
Host::~Host() { ads_.Overlay().SetCardAbove(nullptr); }

std::optional<engine::Vector2> Host::OverlayPress(bool consent) {
    // The card is asked first, so consent matters only when it offers no press.
    if (auto press = notifications_.CardPress()) return press;
    return ads_.OverlayPress(consent);
}

}  // namespace host
