#pragma once
// The app's part of replays: what a run's replay says about how it
// started, the options a playback takes from its replay, and the private
// folder a playback plays in (the player's own is never touched).

#include <filesystem>
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/core/Rect.h"
#include "engine/replay/Replay.h"

namespace host {
struct HostConfig;
}

inline constexpr const char* kGameVersion = "0.1";

// The options --replay decides, named when the command line gives one too.
std::optional<std::string> ReplayConflicts(const Options& opt);
// Puts the replay's start into opt: seed, stand-ins, language, scene,
// screen, frames. The viewer's choices (window or headless, screenshot,
// summary) stay.
void TakeReplayOptions(const engine::Replay& replay, Options& opt);

// The header of the run about to start, on the screen as it is now; the
// streams come from the recorder. `ads` is the ad stand-in's settings as installed.
engine::Replay ReplayStart(const Options& opt, const std::string& ads, std::optional<engine::Rect> safeArea,
                           const std::filesystem::path& dataDir, const std::string& prefsJson);

// The stand-ins' settings of a session: from the options, and for a
// playback as they answered in the recorded run, wherever it is watched.
void SetStandIns(host::HostConfig& config, const Options& opt, const std::string& ads, const engine::Replay* playback);

// Every run is recorded, so it has a seed to replay: a random one unless given.
void EnsureSeed(Options& opt);

// A seeded run is the same run every time, advertisements included: the ad
// stand-in takes the game's seed unless its own settings (opt.ads) name one.
std::string SeededAds(const Options& opt);

// Ad settings a recorded window run keeps to: the stand-in answers at a
// frame's start, not from a clock on its thread, so the replay can answer
// at the same frame.
std::string RecordableAds(const std::string& ads, bool headless);

// A folder of the playback's own, with the replay's remembered consent
// answer in it; removed with everything in it when this goes.
class PlaybackFolder {
public:
    explicit PlaybackFolder(const engine::Replay& replay);
    ~PlaybackFolder();
    PlaybackFolder(const PlaybackFolder&) = delete;
    PlaybackFolder& operator=(const PlaybackFolder&) = delete;
    // Empty when no folder could be made (the message is logged).
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
