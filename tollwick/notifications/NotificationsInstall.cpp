/*
 * Owns the notification service and its permission card for the run and joins them to the engine.
 * InstallNotifications builds the service on the store file and makes it current, then builds the
 * overlay on that service and adds it to the engine. What it builds lives in one static
 * Installation, which is emptied on a new install, on uninstall and at process exit. The listing
 * reads the store file alone and needs no installation.
 */
#include "tollwick/notifications/NotificationsInstall.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "tollwick/ads/UIPainterOverlay.h"
#include "tollwick/notifications/NotificationManager.h"

namespace Tollwick::NotificationManager {
namespace {

using services::notifications::LocalNotification;
using services::notifications::NotificationService;
using services::notifications::NotificationStore;
using services::notifications::NotificationsConfig;

// The card's system as installed, asked for several times a frame: read
// without going through the installation's guarded static.
PermissionOverlaySystem* installedOverlay = nullptr;

struct Installation {
    std::unique_ptr<NotificationService> service;
    std::unique_ptr<PermissionOverlaySystem> overlay;
    std::unique_ptr<AdmobAdManager::UIPainterOverlay> painter;
    engine::Engine* engine = nullptr;

    ~Installation() { Clear(); }

    // The order matters: the engine lets go of the overlay first, then the overlay goes, whose
    // destructor may still call EndBatch on the service, then the painter it draws with, and the
    // service last.
    void Clear() {
        // The stored engine is followed only while it is still the current one; once it has gone
        // or been replaced, the pointer is merely compared.
        if (overlay && engine && engine::Engine::CurrentOrNull() == engine) engine->RemoveSystem(overlay.get());
        installedOverlay = nullptr;
        overlay.reset();
        painter.reset();
        engine = nullptr;
        service.reset();
    }
};

Installation& Installed() {
    static Installation installation;
    return installation;
}

// The service and the listing both get their path here, so the same dataDir leads them to the same
// file.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir) {
    return (dataDir.empty() ? engine::DefaultDataDir() : dataDir) / NotificationStore::kFileName;
}

// The tapped reminder is the one due first; with none left, a bare one on
// the reminders' channel.
LocalNotification TappedReminder(const services::notifications::NotificationSchedule& schedule) {
    const auto& list = schedule.notifications;
    // An empty list gives end(), and of reminders due at the same time the one listed first is
    // taken.
    const auto first = std::min_element(list.begin(), list.end(),
                                        [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    if (first != list.end()) return *first;
    LocalNotification bare;
    bare.channel = NotificationManager::NOTIFICATION_CHANNEL_ID;
    return bare;
}

}  // namespace

void InstallNotificationManager() {
    NotificationManager::Register();
    static bool hooked = false;
    // The types are registered on every call, but a second hook would run Initialize twice and
    // make two managers.
    if (hooked) return;
    hooked = true;
    engine::Engine::AddStartupHook([] { NotificationManager::Initialize(); });
}

NotificationsConfig ConfigFor(const std::string& option, bool headless) {
    NotificationsConfig config;
    if (headless) config.answer = services::notifications::PermissionAnswer::Deny;
    // The config so far is passed in as the base, so the option's value is applied over the
    // headless denial.
    if (!option.empty()) config = NotificationsConfig::ParseOption(option, config);
    return config;
}

void InstallNotifications(const std::string& option, bool headless, const std::filesystem::path& dataDir,
                          bool openedFromNotification) {
    // Parsed before Clear, so a bad value throws while the running installation is still whole.
    const NotificationsConfig config = ConfigFor(option, headless);

    Installation& installed = Installed();
    installed.Clear();
    installed.service = std::make_unique<NotificationService>(NotificationStore::AtPath(StoreFile(dataDir)), config);
    // Picked, as a copy, from the stored schedule now, because the manager cancels that schedule
    // when it starts.
    if (openedFromNotification) installed.service->SetOpenedBy(TappedReminder(installed.service->Schedule()));
    NotificationService::SetCurrent(installed.service.get());

    installed.overlay = std::make_unique<PermissionOverlaySystem>(installed.service.get());
    installedOverlay = installed.overlay.get();
    if (!headless) {
        installed.painter = std::make_unique<AdmobAdManager::UIPainterOverlay>();
        installed.overlay->SetPainter(installed.painter.get());
    }
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
        engine->AddSystem(installed.overlay.get());
        installed.engine = engine;
    } else {
        engine::Log::Error(
            "Notifications: InstallNotifications ran before the engine existed; the permission card will not run.");
    }
    engine::Log::Info(fmt::format("Notifications: stand-in running with {}.", config.Describe()));
}

void UninstallNotifications() { Installed().Clear(); }

NotificationService* InstalledNotificationService() { return Installed().service.get(); }

PermissionOverlaySystem* InstalledPermissionOverlay() { return installedOverlay; }

std::string NotificationsListing(const std::filesystem::path& dataDir) {
    return NotificationStore::ListingJson(NotificationStore::ReadFile(StoreFile(dataDir)));
}

}  // namespace Tollwick::NotificationManager
