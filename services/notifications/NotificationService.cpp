/*
 * Keeps the schedule in the store up to date and carries permission requests to an answer.
 * Channels, notifications and answers are put into the store's schedule and then go through
 * Changed, which saves at once outside a batch and otherwise leaves the write to the last EndBatch
 * or the destructor. A request that cannot be answered at once waits in open_, until its latency
 * has run out in Tick or the player's choice arrives through AnswerPrompt.
 */
#include "services/notifications/NotificationService.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace services::notifications {
namespace {

NotificationService* current = nullptr;

bool IsFinal(PermissionStatus status) {
    return status == PermissionStatus::Allowed || status == PermissionStatus::DeniedDontAskAgain ||
           status == PermissionStatus::NotificationsBlockedForApp;
}

}  // namespace

NotificationService::NotificationService(NotificationStore store, NotificationsConfig config)
    : store_(std::move(store)), config_(config) {}

NotificationService::~NotificationService() {
    batchDepth_ = 0;
    SaveChanges();
    // Cleared only when it points here, so destroying an older service leaves its successor
    // current.
    if (current == this) current = nullptr;
}

void NotificationService::Changed() {
    unsaved_ = true;
    if (batchDepth_ == 0) SaveChanges();
}

void NotificationService::SaveChanges() {
    if (!unsaved_) return;
    // A failed write is logged by the store; the next change tries again.
    unsaved_ = false;
    // A store without a path has no file to write, so its saves are not counted.
    if (store_.Path()) ++scheduleWrites_;
    store_.Save();
}

NotificationService* NotificationService::Current() { return current; }

void NotificationService::SetCurrent(NotificationService* service) { current = service; }

void NotificationService::CancelAllNotifications() {
    store_.Schedule().notifications.clear();
    Changed();
}

void NotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
    auto& channels = store_.Schedule().channels;
    auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels.end()) {
        *it = channel;
    } else {
        channels.push_back(channel);
    }
    Changed();
}

int NotificationService::SendNotification(LocalNotification notification, std::string_view channelId) {
    NotificationSchedule& s = store_.Schedule();
    const bool known =
        std::any_of(s.channels.begin(), s.channels.end(), [&](const auto& c) { return c.id == channelId; });
    // An unknown channel brings a warning, not a refusal: the notification is still scheduled and
    // gets an id.
    if (!known) {
        engine::Log::Warning(
            fmt::format("Notifications: channel '{}' is not registered; the phone would not show "
                        "this notification.",
                        channelId));
    }
    // Overwrites whatever id the caller set. With nextId 4 this notification gets 4 and 5 is kept
    // for the next; cancelling does not turn the counter back.
    notification.id = s.nextId++;
    notification.channel = std::string(channelId);
    s.notifications.push_back(std::move(notification));
    Changed();
    // Read from the list because `notification` has been moved from; Changed adds and removes no
    // entries, so the last one is still this one.
    return s.notifications.back().id;
}

PermissionStatus NotificationService::ScriptedStatus() const {
    switch (config_.answer) {
        case PermissionAnswer::Allow: return PermissionStatus::Allowed;
        case PermissionAnswer::Deny: return PermissionStatus::Denied;
        case PermissionAnswer::DontAskAgain: return PermissionStatus::DeniedDontAskAgain;
        case PermissionAnswer::Blocked: return PermissionStatus::NotificationsBlockedForApp;
        case PermissionAnswer::Pending:
        case PermissionAnswer::Ask: break;
    }
    // Neither caller gets here with Pending or Ask: RequestPermission tests for both first, and
    // TickOpen returns early.
    return PermissionStatus::RequestPending;
}

PermissionRequest NotificationService::RequestPermission() {
    auto state = std::make_shared<State>();
    if (config_.answer == PermissionAnswer::Ask) {
        // A settled question is not asked again; one denial still is.
        if (IsFinal(Permission())) {
            state->status = Permission();
            return PermissionRequest(state);
        }
        state->asks = true;
    } else if (config_.answer != PermissionAnswer::Pending && config_.latencyMs == 0) {
        // A scripted answer without latency is settled before the caller sees the request, so it
        // needs no Tick. The script does not look at the stored permission; it replaces it.
        Settle(*state, ScriptedStatus());
        return PermissionRequest(state);
    }
    // Held weakly: a request that nobody keeps expires, and its card goes with it.
    open_.push_back(state);
    return PermissionRequest(state);
}

void NotificationService::Settle(State& state, PermissionStatus status) {
    state.status = status;
    store_.Schedule().permission = status;
    Changed();
}

void NotificationService::TickOpen(float seconds) {
    // Done before the early return, so dropped requests leave the list in ask and pending mode
    // too, and Tick can go back to its cheap empty check.
    std::erase_if(open_, [](const std::weak_ptr<State>& s) { return s.expired(); });
    if (config_.answer == PermissionAnswer::Ask || config_.answer == PermissionAnswer::Pending) return;
    const double latency = config_.latencyMs / 1000.0;
    for (const auto& weak : open_) {
        const auto state = weak.lock();
        if (!state || state->status != PermissionStatus::RequestPending) continue;
        state->waited += seconds;
        // With a latency of 500 ms and frames of 0.25 s, the first frame leaves waited at 0.25 and
        // the second reaches 0.5, which settles the request.
        if (state->waited >= latency) Settle(*state, ScriptedStatus());
    }
    std::erase_if(open_, [](const std::weak_ptr<State>& s) {
        const auto state = s.lock();
        return !state || state->status != PermissionStatus::RequestPending;
    });
}

bool NotificationService::AnyPromptOpen() const {
    return std::any_of(open_.begin(), open_.end(), [](const std::weak_ptr<State>& s) {
        const auto state = s.lock();
        return state && state->asks && state->status == PermissionStatus::RequestPending;
    });
}

std::optional<PermissionPromptCard> NotificationService::Prompt() const {
    if (!HasPrompt()) return std::nullopt;
    return PermissionPromptCard{};
}

bool NotificationService::AnswerPrompt(bool allow) {
    if (!HasPrompt()) return false;
    PermissionStatus status = PermissionStatus::Allowed;
    if (!allow) {
        // Depends on the stored answer from before this press, so it must be worked out before the
        // schedule is overwritten below. A first refusal stores Denied; the next finds Denied and
        // stores DeniedDontAskAgain.
        status =
            Permission() == PermissionStatus::Denied ? PermissionStatus::DeniedDontAskAgain : PermissionStatus::Denied;
    }
    // One card answers every request waiting on it.
    for (const auto& weak : open_) {
        if (const auto state = weak.lock(); state && state->asks && state->status == PermissionStatus::RequestPending) {
            state->status = status;
        }
    }
    // Stored once after the loop rather than through Settle for each request, so several waiting
    // requests cause one change.
    store_.Schedule().permission = status;
    Changed();
    std::erase_if(open_, [](const std::weak_ptr<State>& s) {
        return s.expired() || s.lock()->status != PermissionStatus::RequestPending;
    });
    return true;
}

}  // namespace services::notifications
