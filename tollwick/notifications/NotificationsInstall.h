#pragma once
// Wiring of the notification manager and the notification stand-in into
// the app.
//
//   InstallNotificationManager();     // types + the start-up hook
//   InstallNotifications(options.notifications, options.headless, dataDir,
//                        options.openedFromNotification);  // after the ad overlays, before the UI
//   ... engine.Run(...) ...
//   UninstallNotifications();         // before the Engine goes
//
// The schedule is kept in dataDir/notifications.json, headless too. In a
// window the permission question is a card the player answers; headless
// nobody is there, so it is denied unless --notifications says otherwise.

#include <filesystem>
#include <string>

#include "services/notifications/NotificationService.h"
#include "services/notifications/NotificationsConfig.h"
#include "tollwick/notifications/PermissionOverlaySystem.h"

namespace Tollwick::NotificationManager {

// Registers the manager's types and, once, the start-up hook that runs
// NotificationManager::Initialize.
void InstallNotificationManager();

// The stand-in's settings for a run: ask in a window, deny headless, then
// the --notifications value on top. Throws NotificationsConfigError.
services::notifications::NotificationsConfig ConfigFor(const std::string& option, bool headless);

// Throws services::notifications::NotificationsConfigError for a bad value;
// nothing is replaced then. dataDir empty: the default data folder.
void InstallNotifications(const std::string& option, bool headless, const std::filesystem::path& dataDir,
                          bool openedFromNotification);
void UninstallNotifications();

services::notifications::NotificationService* InstalledNotificationService();
PermissionOverlaySystem* InstalledPermissionOverlay();

// The schedule kept in dataDir as JSON, for `octaroll notifications`.
// Reads only. Throws NotificationStoreError for a broken file.
std::string NotificationsListing(const std::filesystem::path& dataDir);

}  // namespace Tollwick::NotificationManager
