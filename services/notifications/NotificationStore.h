#pragma once
// Where the notification stand-in keeps its schedule: notifications.json in
// the data folder, or memory for tests. Every save writes a new file beside
// the old one and renames it over, so a crash leaves the old schedule or the
// new one, never half of one.
//
//   {"permission": "Denied", "nextId": 4,
//    "channels": [{"id": "notifications", "name": "Notifications", "description": "Reminder", "importance": 3}],
//    "notifications": [{"id": 1, "title": "...", "text": "...", "smallIcon": "icon_0", "largeIcon": "icon_1",
//                       "fireTime": 1766498400, "channel": "notifications"}]}
//
// fireTime is in seconds since 1970-01-01 UTC.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "services/notifications/NotificationSchedule.h"

namespace services::notifications {

class NotificationStoreError : public std::runtime_error {
public:
    explicit NotificationStoreError(const std::string& what, bool notRead = false)
        : std::runtime_error(what), unread(notRead) {}
    bool unread;  // the file could not be read at all, so nothing says it is broken
};

class NotificationStore {
public:
    static NotificationStore InMemory();
    // For the game: reads the file now, if there is one. A file that cannot
    // be read is moved aside (to <name>.bad) with a warning, and the
    // schedule starts empty.
    static NotificationStore AtPath(std::filesystem::path path);
    // For commands that only look: never writes, renames or creates. No
    // file is an empty schedule; a broken one throws NotificationStoreError
    // naming the file, the JSON path and what was expected.
    static NotificationSchedule ReadFile(const std::filesystem::path& path);

    NotificationSchedule& Schedule() { return schedule_; }
    const NotificationSchedule& Schedule() const { return schedule_; }
    // Writes the schedule through. False (logged) when it cannot be written;
    // the schedule is then kept in memory.
    bool Save() const;

    const std::optional<std::filesystem::path>& Path() const { return path_; }

    // The schedule as a player would read it: fire times in ISO 8601 local
    // time (and in seconds since 1970 UTC as fireTimeUnix).
    static std::string ListingJson(const NotificationSchedule& schedule);
    static std::string LocalIsoTime(std::chrono::system_clock::time_point time);

    static constexpr const char* kFileName = "notifications.json";

private:
    NotificationStore() = default;

    std::optional<std::filesystem::path> path_;
    NotificationSchedule schedule_;
    mutable bool saveFailureTold_ = false;
};

}  // namespace services::notifications
