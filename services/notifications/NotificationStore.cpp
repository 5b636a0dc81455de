/*
 * Keeps a notification schedule in memory and, when it has a path, in a JSON file. AtPath loads
 * through Parse, which reads the text, checks it and lets FromJson build the schedule member by
 * member; Save goes the other way through ToJson and replaces the file atomically. Errors carry
 * the file, the place and what was expected, and their unread flag separates a file that could not
 * be read from one whose content is wrong. ListingJson produces a second form, meant for people
 * and not for loading.
 */
#include "services/notifications/NotificationStore.h"

#include <ctime>
#include <system_error>

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include "engine/core/JsonNesting.h"
#include "engine/core/ReadFile.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/MoveAside.h"

namespace services::notifications {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::system_clock;

// Throws in every case, so callers can use a value right after its check. An empty path stands for
// the document itself and is shown as "/".
[[noreturn]] void Fail(const std::string& file, const std::string& path, std::string_view expected) {
    throw NotificationStoreError(fmt::format("{}: at {}: expected {}", file, path.empty() ? "/" : path, expected));
}

// The key is checked first because operator[] on a const object requires it to be present. The
// error names the enclosing object's path, and the result refers into that object, so it must not
// outlive it.
const Json& Member(const Json& object, const char* key, const std::string& file, const std::string& at) {
    if (!object.contains(key)) Fail(file, at, fmt::format("a member \"{}\"", key));
    return object[key];
}

std::string String(const Json& object, const char* key, const std::string& file, const std::string& at) {
    const Json& v = Member(object, key, file, at);
    if (!v.is_string()) Fail(file, fmt::format("{}/{}", at, key), "a string");
    return v.get<std::string>();
}

long long Integer(const Json& object, const char* key, const std::string& file, const std::string& at) {
    const Json& v = Member(object, key, file, at);
    // Tests how the number was written, not just its value: 3 passes, while 3.0 is parsed as
    // floating point and refused.
    if (!v.is_number_integer()) Fail(file, fmt::format("{}/{}", at, key), "an integer");
    return v.get<long long>();
}

const Json& List(const Json& object, const char* key, const std::string& file) {
    // Static because a reference to it is returned. A missing list reads as an empty one, so the
    // loops in FromJson simply do not run.
    static const Json empty = Json::array();
    if (!object.contains(key)) return empty;
    const Json& v = object[key];
    if (!v.is_array()) Fail(file, fmt::format("/{}", key), "a list");
    return v;
}

// Permission, nextId and both lists may be absent and then keep their defaults, but each channel
// and notification must have all its members. The first mismatch throws, so no half-filled
// schedule gets out.
NotificationSchedule FromJson(const Json& json, const std::string& file) {
    if (!json.is_object()) Fail(file, "", "an object");
    NotificationSchedule s;
    if (json.contains("permission")) {
        const std::string name = String(json, "permission", file, "");
        const auto status = PermissionStatusFromName(name);
        if (!status) Fail(file, "/permission", "a permission status such as \"Allowed\"");
        s.permission = *status;
    }
    if (json.contains("nextId")) {
        const long long next = Integer(json, "nextId", file, "");
        // The range is checked while the value is still a long long; the upper bound fits an int,
        // so the cast below loses nothing.
        if (next < 1 || next > 1000000000) Fail(file, "/nextId", "a number from 1 to 1000000000");
        s.nextId = static_cast<int>(next);
    }
    const Json& channels = List(json, "channels", file);
    for (size_t i = 0; i < channels.size(); ++i) {
        const std::string at = fmt::format("/channels/{}", i);
        const Json& c = channels[i];
        if (!c.is_object()) Fail(file, at, "an object");
        NotificationChannel channel;
        channel.id = String(c, "id", file, at);
        channel.name = String(c, "name", file, at);
        channel.description = String(c, "description", file, at);
        const long long importance = Integer(c, "importance", file, at);
        // Checked before the cast, since Importance has no enumerator for 1 and a cast would let
        // it through.
        if (importance < 0 || importance > 4 || importance == 1) Fail(file, at + "/importance", "0, 2, 3 or 4");
        channel.importance = static_cast<Importance>(importance);
        s.channels.push_back(std::move(channel));
    }
    const Json& notifications = List(json, "notifications", file);
    for (size_t i = 0; i < notifications.size(); ++i) {
        const std::string at = fmt::format("/notifications/{}", i);
        const Json& n = notifications[i];
        if (!n.is_object()) Fail(file, at, "an object");
        LocalNotification notification;
        const long long id = Integer(n, "id", file, at);
        // Ids must lie below nextId, so the next one handed out cannot repeat a loaded one. With
        // nextId 4, ids 1 to 3 pass. This needs nextId to be read before the list, and a file that
        // holds notifications must state it, as the default of 1 leaves no valid id.
        if (id < 1 || id >= s.nextId) Fail(file, at + "/id", fmt::format("a number from 1 to {}", s.nextId - 1));
        notification.id = static_cast<int>(id);
        notification.title = String(n, "title", file, at);
        notification.text = String(n, "text", file, at);
        notification.smallIcon = String(n, "smallIcon", file, at);
        notification.largeIcon = String(n, "largeIcon", file, at);
        notification.fireTime = Clock::time_point(std::chrono::seconds(Integer(n, "fireTime", file, at)));
        notification.channel = String(n, "channel", file, at);
        s.notifications.push_back(std::move(notification));
    }
    return s;
}

long long UnixSeconds(Clock::time_point t) {
    // The cast drops fractions of a second, so a fire time of 10.7 s after the epoch is stored as
    // 10 and comes back as 10.
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Stored, the fire time is seconds since 1970; listed, it is local time
// first, for a person, and those seconds beside it.
Json NotificationJson(const LocalNotification& n, bool listing) {
    // Each inner pair starts with a string, which makes the library build an object from the
    // braces instead of a list.
    Json json = {{"id", n.id}, {"title", n.title}, {"text", n.text}};
    if (listing) {
        // Text here, where FromJson demands an integer under the same name, so a listing cannot be
        // loaded as a schedule.
        json["fireTime"] = NotificationStore::LocalIsoTime(n.fireTime);
        json["fireTimeUnix"] = UnixSeconds(n.fireTime);
    } else {
        json["fireTime"] = UnixSeconds(n.fireTime);
    }
    json["channel"] = n.channel;
    json["smallIcon"] = n.smallIcon;
    json["largeIcon"] = n.largeIcon;
    return json;
}

// The counterpart of FromJson: member names and value types must change in both together, or saved
// files will no longer load. The ordered JSON type writes members in the order they are added
// here.
Json ToJson(const NotificationSchedule& s) {
    Json json = Json::object();
    json["permission"] = std::string(PermissionStatusName(s.permission));
    json["nextId"] = s.nextId;
    json["channels"] = Json::array();
    for (const NotificationChannel& c : s.channels) {
        json["channels"].push_back({{"id", c.id},
                                    {"name", c.name},
                                    {"description", c.description},
                                    {"importance", static_cast<int>(c.importance)}});
    }
    json["notifications"] = Json::array();
    for (const LocalNotification& n : s.notifications) json["notifications"].push_back(NotificationJson(n, false));
    return json;
}

NotificationSchedule Parse(const std::filesystem::path& path) {
    std::string text;
    if (std::string why; !engine::ReadWholeFile(path, text, engine::kSmallFileLimit, why)) {
        // The true marks the file as unread. The other errors thrown here and in FromJson do not
        // set it, and AtPath decides by this flag whether to move the file.
        throw NotificationStoreError(fmt::format("{}: cannot read the schedule: the file {}", path.string(), why),
                                     true);
    }
    if (const size_t at = engine::JsonNesting::TooDeepAt(text); at != std::string::npos) {
        throw NotificationStoreError(fmt::format("{}: nested deeper than {} levels (at byte {})", path.string(),
                                                 engine::JsonNesting::kLimit, at));
    }
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {  // also numbers too large for any type
        throw NotificationStoreError(fmt::format("{}: not valid JSON: {}", path.string(), e.what()));
    }
    // Outside the try because FromJson reports wrong content with its own errors, which already
    // name the place.
    return FromJson(json, path.string());
}

}  // namespace

NotificationStore NotificationStore::InMemory() { return NotificationStore(); }

NotificationStore NotificationStore::AtPath(std::filesystem::path path) {
    NotificationStore store;
    store.path_ = std::move(path);
    std::error_code ec;
    // No file yet is a normal first start: the store keeps the path with a default schedule, and
    // the first save creates the file.
    if (!std::filesystem::exists(*store.path_, ec)) return store;
    try {
        // Assigned only after the whole file has passed, so a failure leaves the default schedule
        // in place.
        store.schedule_ = Parse(*store.path_);
    } catch (const NotificationStoreError& e) {
        if (e.unread) {
            // Not read (a permission, a FIFO, far too large): nothing says
            // it is broken, so it stays where it is.
            engine::Log::Warning(
                fmt::format("Notifications: {}; the file is left as it is and a new schedule is "
                            "started in memory.",
                            e.what()));
            return store;
        }
        // Moved before the store is returned, so a successful move keeps the broken text out of
        // reach of the next save.
        const auto aside = engine::MoveAside(*store.path_);
        engine::Log::Warning(
            fmt::format("Notifications: the schedule was unreadable ({}); it was moved to '{}' and "
                        "a new one is started.",
                        e.what(), aside ? aside->string() : "nowhere"));
    }
    return store;
}

// Unlike AtPath, this passes errors on to the caller and leaves the file where it is; a missing
// file gives a default schedule.
NotificationSchedule NotificationStore::ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    return Parse(path);
}

bool NotificationStore::Save() const {
    // An in-memory store has nothing to write, which counts as success.
    if (!path_) return true;
    std::string error;
    if (engine::WriteFileAtomically(*path_, ToJson(schedule_).dump(2) + "\n", error)) {
        saveFailureTold_ = false;
        return true;
    }
    // Said once while saves keep failing (a read-only folder), again after
    // one has worked.
    if (!saveFailureTold_) engine::Log::Error(fmt::format("Notifications: {}; the schedule is kept in memory.", error));
    saveFailureTold_ = true;
    return false;
}

std::string NotificationStore::LocalIsoTime(Clock::time_point time) {
    const std::time_t t = Clock::to_time_t(time);
    std::tm local{};
    // Fills the caller's own struct instead of the shared one that localtime returns.
    localtime_r(&t, &local);
    char stamp[32];
    char zone[8];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);  // +hhmm
    const std::string z = zone;
    // ISO 8601's extended form wants a colon in the offset: "+0130" is split into "+01" and "30"
    // and becomes "+01:30". A zone text of another length, such as an empty one, is appended as it
    // is.
    if (z.size() == 5) return fmt::format("{}{}:{}", stamp, z.substr(0, 3), z.substr(3));
    return fmt::format("{}{}", stamp, z);
}

std::string NotificationStore::ListingJson(const NotificationSchedule& s) {
    Json json = Json::object();
    json["permission"] = std::string(PermissionStatusName(s.permission));
    // Channels look the same in both forms, so they are taken from the stored one; the
    // notifications are built again with readable times. nextId is left out of the listing.
    json["channels"] = ToJson(s)["channels"];
    json["notifications"] = Json::array();
    for (const LocalNotification& n : s.notifications) json["notifications"].push_back(NotificationJson(n, true));
    return json.dump(2);
}

}  // namespace services::notifications
