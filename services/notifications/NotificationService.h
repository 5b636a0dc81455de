#pragma once
// The phone's local notification service, as the game sees it: channels,
// notifications with a fire time, cancelling them all, the notification that
// opened the game, and the permission question. Everything it schedules is
// kept in its store, so the schedule survives a restart. Main thread only.
//
// The permission question follows its NotificationsConfig: a card that the
// player answers (ask), or a scripted answer after its latency. In ask mode
// a player who denied once is asked again; denying twice is for good
// (DeniedDontAskAgain), and an allowed permission stays allowed.

#include <optional>
#include <string_view>
#include <vector>

#include "services/notifications/LocalNotification.h"
#include "services/notifications/NotificationChannel.h"
#include "services/notifications/NotificationStore.h"
#include "services/notifications/NotificationsConfig.h"
#include "services/notifications/PermissionPromptCard.h"
#include "services/notifications/PermissionRequest.h"

namespace services::notifications {

class NotificationService {
public:
    explicit NotificationService(NotificationStore store, NotificationsConfig config = {});
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // The stand-in the game talks to; none until set. One destroyed while
    // current clears it.
    static NotificationService* Current();
    static void SetCurrent(NotificationService* service);

    // The notification whose tap opened the game, if any.
    std::optional<LocalNotification> GetLastNotificationIntent() const { return openedBy_; }
    void SetOpenedBy(std::optional<LocalNotification> notification) { openedBy_ = std::move(notification); }

    void CancelAllNotifications();
    // Replaces a channel of the same id.
    void RegisterNotificationChannel(const NotificationChannel& channel);
    // Schedules a copy on the channel; returns its id.
    int SendNotification(LocalNotification notification, std::string_view channelId);

    PermissionRequest RequestPermission();
    PermissionStatus Permission() const { return store_.Schedule().permission; }

    // Real seconds went by: scripted answers whose latency is over arrive.
    // Called every frame, mostly with no request open.
    void Tick(float seconds) {
        if (!open_.empty()) TickOpen(seconds);
    }

    // The question on screen, if any. Asked every frame, mostly with no
    // request open.
    bool HasPrompt() const { return !open_.empty() && AnyPromptOpen(); }
    std::optional<PermissionPromptCard> Prompt() const;
    // The player pressed one of the two choices; false when no card is shown.
    bool AnswerPrompt(bool allow);

    const NotificationSchedule& Schedule() const { return store_.Schedule(); }

    // Every change is saved at once, except between BeginBatch and EndBatch:
    // those are saved together at the last EndBatch (and by the destructor
    // if it never came). The permission overlay holds one over each frame,
    // so a start-up writes the file once, not once per reminder. The file is
    // replaced whole: a kill keeps the last saved schedule.
    // Inline: held and ended once a frame, mostly with nothing to save.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch() {
        if (batchDepth_ > 0 && --batchDepth_ == 0) SaveChanges();
    }
    // Times the schedule's file was written.
    long long ScheduleWrites() const { return scheduleWrites_; }
    const NotificationsConfig& Config() const { return config_; }

private:
    using State = PermissionRequest::State;
    void Settle(State& state, PermissionStatus status);
    PermissionStatus ScriptedStatus() const;
    void Changed();
    void SaveChanges();
    bool AnyPromptOpen() const;
    void TickOpen(float seconds);

    NotificationStore store_;
    NotificationsConfig config_;
    std::optional<LocalNotification> openedBy_;
    std::vector<std::weak_ptr<State>> open_;  // requests still pending
    int batchDepth_ = 0;
    bool unsaved_ = false;
    long long scheduleWrites_ = 0;
};

}  // namespace services::notifications
