#pragma once
// One recorded run: how it started (the header) and what came in, frame by
// frame (the pointer, the keys' and pads' commands, the screen, the frame
// times), with a checksum of the
// game's state every second of play. The file is one JSON object; the
// streams inside it are compact text, so five minutes of play take a few
// kilobytes.
//
// Parse refuses what it cannot play exactly: another format version, a
// damaged or truncated file. The message names the file and the JSON path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Rect.h"

namespace engine {

class PreferenceStore;

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Replay {
    // Format 2 added the keys' and pads' commands to the input; a format 1
    // replay reads as one in which none came.
    static constexpr int kFormat = 2;
    static constexpr int kOldestFormat = 1;
    // The commands in the input, in InputCommand's order: Up, Down, Left,
    // Right, Next, Previous, Press, Back, Pause.
    static constexpr std::string_view kCommandLetters = "UDLRNPABH";
    // A replay is kept whole in memory and on disk: past this it is refused.
    static constexpr size_t kMaxBytes = 4u << 20;

    // --- how the run started ---
    std::string game;  // the game's version
    uint64_t seed = 0;
    bool headless = true;       // the stand-ins answered as they do headless
    bool autoplay = false;      // the bot played (its taps are in the input)
    std::string ads;            // the ad stand-in's settings
    std::string notifications;  // the notification stand-in's settings
    bool openedFromNotification = false;
    std::string language;
    std::string scene;  // empty: build index 0
    int screenWidth = 0, screenHeight = 0;
    std::optional<Rect> safeArea;
    std::optional<bool> consent;  // the remembered consent answer, if any
    std::string prefs = "{}";     // the preference store at the start, as JSON

    // --- what came in ---
    long long frames = 0;
    std::string frameTimes;  // run lengths of frame times (ReplayRecorder)
    std::string input;       // the frames where the pointer, a command or the screen came in
    std::string checks;      // the checksum of the state each second of play

    // --- how it ended ---
    std::string summary;  // the summary line at the end
    uint32_t endChecksum = 0;
    // Where watching starts (frames before it are played unseen).
    long long watchFrom = 0;

    // Writes the preferences at the start into `store` (a private copy).
    void FillStore(PreferenceStore& store) const;

    std::string ToText() const;
    // Throws ReplayError naming `source`.
    static Replay Parse(std::string_view text, const std::string& source);
    // A regular file of at most kMaxBytes. Throws ReplayError.
    static Replay Read(const std::filesystem::path& file);
    // Written beside and renamed over, so a kill leaves the old file or the
    // new one. False with the reason in `error`.
    bool Write(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
