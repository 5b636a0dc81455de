#pragma once
// The notification stand-in for one engine, with the permission card's
// system. Made with the host and gone with it: while it lives its service
// is the current one.
//
// The schedule is kept in dataDir/notifications.json, headless too. In a
// window the permission question is a card the player answers; headless
// nobody is there, so it is denied unless --notifications says otherwise.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "services/notifications/NotificationService.h"
#include "services/notifications/NotificationsConfig.h"
#include "tollwick/ads/UIPainterOverlay.h"
#include "tollwick/notifications/PermissionOverlaySystem.h"

namespace engine {
class Engine;
}

namespace Tollwick::NotificationManager {

// The stand-in's settings for a run: ask in a window, deny headless, then
// the --notifications value on top. Throws NotificationsConfigError.
services::notifications::NotificationsConfig ConfigFor(const std::string& option, bool headless);

class NotificationServices {
public:
    // Throws services::notifications::NotificationsConfigError for a bad
    // value. dataDir empty: the default data folder.
    NotificationServices(engine::Engine& engine, const std::string& option, bool headless,
                         const std::filesystem::path& dataDir, bool openedFromNotification);
    NotificationServices(const NotificationServices&) = delete;
    NotificationServices& operator=(const NotificationServices&) = delete;

    services::notifications::NotificationService& Service() { return *service_; }
    PermissionOverlaySystem& PermissionCard() { return *card_; }
    const PermissionOverlaySystem& PermissionCard() const { return *card_; }

    // Where a finger presses on the permission card (its "Don't allow"),
    // while it is up.
    std::optional<engine::Vector2> CardPress();

private:
    // The card saves the service's changes as it goes: the service outlives it.
    std::unique_ptr<services::notifications::NotificationService> service_;
    std::unique_ptr<AdmobAdManager::UIPainterOverlay> painter_;
    std::unique_ptr<PermissionOverlaySystem> card_;
};

// The schedule kept in dataDir as JSON, for `octaroll notifications`.
// Reads only. Throws NotificationStoreError for a broken file.
std::string NotificationsListing(const std::filesystem::path& dataDir);

}  // namespace Tollwick::NotificationManager
