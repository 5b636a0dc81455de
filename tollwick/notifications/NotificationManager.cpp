/*
 * Creates one lasting object at launch and has it rebuild the game's reminders from the settings
 * asset. Its start routine checks settings and service, clears what was scheduled before,
 * registers the channel and then walks the entries in order. Plain entries are sent directly,
 * localized ones after a wait for their texts, and both end in ScheduleNotification. The
 * permission request runs beside this walk in a routine of its own, so the walk does not wait for
 * the player's answer.
 */
#include "tollwick/notifications/NotificationManager.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "services/localization/Localization.h"
#include "services/notifications/NotificationService.h"
#include "tollwick/extensions/PrefKeys.h"

namespace Tollwick::NotificationManager {
namespace {

using services::localization::Localization;
using services::localization::LocalizedString;
using services::localization::StringHandle;
using services::notifications::NotificationService;
using services::notifications::PermissionStatus;

}  // namespace

void NotificationManager::Initialize() {
    engine::SceneObject* clone = nullptr;
    if (engine::Template* manager = engine::Resources::LoadTemplate("NotificationManager")) {
        clone = manager->Instantiate();
    }
    // Covers a missing template as well as an instantiation that gave no object.
    if (!clone) {
        engine::Log::Error(
            "The NotificationManager template was not found; a notification manager is made without it.");
        clone = engine::Engine::Current().CreateObject("NotificationManager");
        clone->AddComponent<NotificationManager>();
    }
    // The routines can wait over many frames, so the object has to outlast a change of scene.
    engine::DontDestroyOnLoad(clone);
}

void NotificationManager::OnStart() { StartRoutine(Start()); }

engine::Routine NotificationManager::Start() {
    settings = engine::Resources::Load<NotificationSettings>("NotificationSettings");
    // Missing settings are logged as an error, while reminders switched off in the asset end the
    // manager silently. Either way the whole object goes, not just this component.
    if (!settings || !settings->notificationsEnabled) {
        if (!settings) engine::Log::Error("NotificationSettings not found; no reminder is scheduled.");
        engine::Destroy(&Owner());
        co_return;
    }
    NotificationService* service = NotificationService::Current();
    if (!service) {
        engine::Log::Error("The notification manager found no notification service running; no reminder is scheduled.");
        engine::Destroy(&Owner());
        co_return;
    }
    if (service->GetLastNotificationIntent()) {
        IsAppOpenedWithNotification = true;
        engine::Log::Info("The game was opened from a notification.");
    }
    // Every launch schedules the full list again, so without this the reminders of earlier
    // launches would pile up. It has to come before the loop, or it would remove the new ones too.
    service->CancelAllNotifications();
    service->RegisterNotificationChannel(
        {NOTIFICATION_CHANNEL_ID, "Notifications", "Reminder", services::notifications::Importance::Default});
    // Any stored value but 1 asks again, including the 0 read while the key is absent.
    if (PrefKeys::NOTIFICATIONS_REQUESTED.Get() != 1) StartRoutine(RequestNotificationPermission());

    // Entries may be read while routines wait: the asset outlives the manager.
    for (const Notification& entry : settings->notifications) {
        if (entry.IsPlain()) {
            ScheduleNotification(entry.titleString, entry.messageString, entry.duration);
        } else {
            // Localized entries are handled one at a time, so a slow answer also delays the
            // entries after it: with three unanswered ones in a row, the third goes out only after
            // three full timeouts.
            co_await ScheduleLocalized(entry);
        }
    }
}

engine::Routine NotificationManager::ScheduleLocalized(const Notification& entry) {
    Localization* localization = Localization::Current();
    if (!localization) {
        engine::Log::Error(
            "The notification manager found no localization service; the reminder's keys are sent as they are.");
        ScheduleNotification(entry.titleLocalized.key, entry.messageLocalized.key, entry.duration);
        co_return;
    }
    // Both texts are requested before the wait, so they share one timeout. The vector takes copies
    // of the handles, and the named ones are read afterwards.
    const StringHandle title = localization->Resolve(entry.titleLocalized);
    const StringHandle message = localization->Resolve(entry.messageLocalized);
    std::vector<StringHandle> answers;  // named: g++ 12 and braces in co_await
    answers.push_back(title);
    answers.push_back(message);
    co_await StringHandle::WaitAll(std::move(answers), kLocalizationTimeoutSeconds);
    if (!title.IsDone() || !message.IsDone()) {
        engine::Log::Warning(
            "The localization service did not answer in time; the reminder's keys are sent as they are.");
        // Title and message fall back separately: if only the title was answered, its text is sent
        // together with the message's key.
        ScheduleNotification(title.IsDone() ? title.Result() : entry.titleLocalized.key,
                             message.IsDone() ? message.Result() : entry.messageLocalized.key, entry.duration);
        co_return;
    }
    ScheduleNotification(title.Result(), message.Result(), entry.duration);
}

engine::Routine NotificationManager::RequestNotificationPermission() {
    NotificationService* service = NotificationService::Current();
    if (!service) co_return;
    services::notifications::PermissionRequest request = service->RequestPermission();
    float elapsed = 0;
    // Checked once a frame until the status leaves pending. Running out of time returns before the
    // preference is written, so the next launch asks again.
    while (request.Status() == PermissionStatus::RequestPending) {
        elapsed += engine::Time::DeltaTime();
        if (elapsed >= kPermissionTimeoutSeconds) {
            engine::Log::Info("NOTIFICATION PERMISSION REQUEST HAS BEEN TIMED OUT.");
            co_return;  // the request goes with this routine, and its card with it
        }
        co_await engine::EndOfFrame{};
    }
    // The answer is in the store; the line is for whoever runs with --verbose.
    engine::Log::Debug(fmt::format("REQUEST STATUS : {}", PermissionStatusName(request.Status())));
    // Written for whatever answer ended the wait, a refusal included, so a player who has answered
    // is not asked at the next launch.
    PrefKeys::NOTIFICATIONS_REQUESTED.Set(1);
}

void NotificationManager::ScheduleNotification(const std::string& title, const std::string& message, int32_t duration) {
    NotificationService* service = NotificationService::Current();
    if (!service) {
        engine::Log::Error("No notification service is running; the reminder is not scheduled.");
        return;
    }
    // With no settings loaded, testing counts as off and the entry's own hours apply.
    const bool testing = settings && settings->notificationTestingEnabled;
    const auto now = std::chrono::system_clock::now();
    services::notifications::LocalNotification notification;
    notification.title = title;
    notification.text = message;
    notification.smallIcon = "icon_0";
    notification.largeIcon = "icon_1";
    // Counted from this call, not from the launch, so time spent waiting for texts moves it back.
    // A duration of 24 fires 24 hours from now; in testing the duration is ignored and each
    // reminder comes testingDuration seconds after its own call.
    notification.fireTime = testing ? now + std::chrono::seconds(testingDuration) : now + std::chrono::hours(duration);
    service->SendNotification(std::move(notification), NOTIFICATION_CHANNEL_ID);
}

void NotificationManager::Register() {
    // The settings type is registered together with the manager, because Start loads an asset of
    // that type.
    NotificationSettings::Register();
    engine::TypeRegistry::Register<NotificationManager>("NotificationManager");
}

}  // namespace Tollwick::NotificationManager
