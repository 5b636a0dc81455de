#include "tollwick/notifications/NotificationServices.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/scene/Engine.h"
#include "tollwick/notifications/NotificationManager.h"

namespace Tollwick::NotificationManager {
namespace {

using services::notifications::LocalNotification;
using services::notifications::NotificationsConfig;
using services::notifications::NotificationService;
using services::notifications::NotificationStore;

std::filesystem::path StoreFile(const std::filesystem::path& dataDir) {
    return (dataDir.empty() ? engine::DefaultDataDir() : dataDir) / NotificationStore::kFileName;
}

// The tapped reminder is the one due first; with none left, a bare one on
// the reminders' channel.
LocalNotification TappedReminder(const services::notifications::NotificationSchedule& schedule) {
    const auto& list = schedule.notifications;
    // Of equal times the earliest in the list wins: fire times 300, 100, 100 give the second
    // entry. An empty list gives end().
    const auto first = std::min_element(list.begin(), list.end(),
                                        [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    if (first != list.end()) return *first;
    LocalNotification bare;
    bare.channel = NotificationManager::NOTIFICATION_CHANNEL_ID;
    return bare;
}

}  // namespace

NotificationsConfig ConfigFor(const std::string& option, bool headless) {
    NotificationsConfig config;
    if (headless) config.answer = services::notifications::PermissionAnswer::Deny;
    if (!option.empty()) config = NotificationsConfig::ParseOption(option, config);
    return config;
}

NotificationServices::NotificationServices(engine::Engine& engine, const std::string& option, bool headless,
                                           const std::filesystem::path& dataDir, bool openedFromNotification) {
    // Settled before anything is made or replaced, so a bad option throws while the current
    // service is still untouched.
    const NotificationsConfig config = ConfigFor(option, headless);
    service_ = std::make_unique<NotificationService>(NotificationStore::AtPath(StoreFile(dataDir)), config);
    // Comes before SetCurrent, so code that reaches the service as the current one already finds
    // the reminder that opened the game.
    if (openedFromNotification) service_->SetOpenedBy(TappedReminder(service_->Schedule()));
    NotificationService::SetCurrent(service_.get());

    // The card keeps plain pointers to the service and the painter. Both members are declared
    // before it and so are destroyed after it.
    card_ = std::make_unique<PermissionOverlaySystem>(service_.get());
    if (!headless) {
        painter_ = std::make_unique<AdmobAdManager::UIPainterOverlay>();
        card_->SetPainter(painter_.get());
    }
    engine.AddSystem(card_.get());
    engine::Log::Info(fmt::format("Notifications: stand-in running with {}.", config.Describe()));
}

std::optional<engine::Vector2> NotificationServices::CardPress() {
    // Covers() tells of the end of the last frame, while Layout() asks about the prompt now, so
    // the button can be missing even when this passes.
    if (!card_->Covers()) return std::nullopt;
    const auto& deny = card_->Layout().denyButton;
    if (!deny) return std::nullopt;
    // The middle of the button: x 40, width 200, y 100, height 46 give (140, 123).
    return engine::Vector2(deny->x + deny->width * 0.5f, deny->y + deny->height * 0.5f);
}

std::string NotificationsListing(const std::filesystem::path& dataDir) {
    return NotificationStore::ListingJson(NotificationStore::ReadFile(StoreFile(dataDir)));
}

}  // namespace Tollwick::NotificationManager
