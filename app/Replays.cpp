/*
 * Carries a run's starting conditions into a replay and back out again. For a new run, EnsureSeed
 * fixes the seed, SeededAds and RecordableAds settle the ad settings, and ReplayStart fills the
 * header from them. For a playback, ReplayConflicts must see the options before TakeReplayOptions
 * overwrites them, and a PlaybackFolder then stands in for the player's data folder. SetStandIns
 * serves both paths.
 */
#include "app/Replays.h"

#include <cstdlib>
#include <random>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "host/Host.h"
#include "services/consent/ConsentStore.h"

namespace {

// Shared by ReplayStart, which reads the player's answer, and PlaybackFolder, which puts the
// recorded one in place.
constexpr const char* kConsentFile = "consent.json";

}  // namespace

std::optional<std::string> ReplayConflicts(const Options& opt) {
    // Some options are compared with their defaults, so one typed with its default value, such as
    // --window 540x960, does not count as a conflict.
    const Options defaults;
    const std::pair<bool, const char*> decided[] = {
        {opt.seedGiven, "--seed"},
        {opt.dt != defaults.dt, "--dt"},
        {opt.frames != defaults.frames, "--frames"},
        {!opt.ads.empty(), "--ads"},
        {!opt.notifications.empty(), "--notifications"},
        {!opt.language.empty(), "--language"},
        {!opt.scene.empty(), "--scene"},
        {opt.window != defaults.window, "--window"},
        {!opt.safeArea.empty(), "--safe-area"},
        {opt.autoplay, "--autoplay"},
        {!opt.tapAt.empty(), "--tap-at"},
        {!opt.keyAt.empty(), "--key-at"},
        {opt.openedFromNotification, "--opened-from-notification"},
        {!opt.record.empty(), "--record"},
    };
    // Only the first conflict in table order is named.
    for (const auto& [given, name] : decided) {
        if (given) return fmt::format("--replay plays the run as it was recorded; {} cannot change it", name);
    }
    return std::nullopt;
}

void TakeReplayOptions(const engine::Replay& replay, Options& opt) {
    // Keeps EnsureSeed from replacing the recorded seed later.
    opt.seedGiven = true;
    opt.seed = replay.seed;
    opt.ads = replay.ads;
    opt.notifications = replay.notifications;
    opt.openedFromNotification = replay.openedFromNotification;
    opt.language = replay.language;
    opt.scene = replay.scene;
    opt.frames = replay.frames;
    // Written back as text because RunGame parses the window from text: 540 and 960 become
    // "540x960".
    opt.window = fmt::format("{}x{}", replay.screenWidth, replay.screenHeight);
    if (replay.safeArea) {
        const engine::Rect& s = *replay.safeArea;
        opt.safeArea = fmt::format("{},{},{},{}", s.x, s.y, s.width, s.height);
    }
}

void EnsureSeed(Options& opt) {
    if (opt.seedGiven) return;
    // random_device yields 32 bits a call, so two draws fill the high and low halves.
    opt.seed = (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
    opt.seedGiven = true;
}

std::string SeededAds(const Options& opt) {
    if (!opt.seedGiven || opt.ads.find("seed=") != std::string::npos) return opt.ads;
    // The stand-in draws from 32 bits: both halves of a larger seed count,
    // so 2^32 is not seed 0 over again.
    const std::string seed = fmt::format("seed={}", uint32_t(opt.seed ^ (opt.seed >> 32)));
    // Seed 5 with "fill=0.8" gives "seed=5,fill=0.8"; seed 2^32 folds to 1.
    return opt.ads.empty() ? seed : seed + "," + opt.ads;
}

std::string RecordableAds(const std::string& ads, bool headless) {
    // Settings that already name a mode are kept. In a window "seed=5" becomes
    // "seed=5,mode=scripted".
    if (headless || ads.find("mode=") != std::string::npos) return ads;
    return ads.empty() ? "mode=scripted" : ads + ",mode=scripted";
}

engine::Replay ReplayStart(const Options& opt, const std::string& ads, std::optional<engine::Rect> safeArea,
                           const std::filesystem::path& dataDir, const std::string& prefsJson) {
    engine::Replay start;
    start.game = kGameVersion;
    start.seed = opt.seed;
    start.headless = opt.headless;
    start.autoplay = opt.autoplay;
    start.ads = ads;
    start.notifications = opt.notifications;
    start.openedFromNotification = opt.openedFromNotification;
    start.language = opt.language;
    start.scene = opt.scene;
    // Taken from the screen, not from opt.window, because a headless run keeps the screen's own
    // size.
    start.screenWidth = engine::Screen::Width();
    start.screenHeight = engine::Screen::Height();
    start.safeArea = safeArea;
    start.prefs = prefsJson;
    // Only a player's own answer in a window is remembered between runs.
    if (!opt.headless && !opt.autoplay)
        start.consent = services::consent::ConsentStore::AtPath(dataDir / kConsentFile).Answer();
    return start;
}

void SetStandIns(host::HostConfig& config, const Options& opt, const std::string& ads, const engine::Replay* playback) {
    config.ads = ads;
    config.language = opt.language;
    config.notifications = opt.notifications;
    config.openedFromNotification = opt.openedFromNotification;
    // TakeReplayOptions leaves opt.autoplay alone, so a playback must ask the replay whether a bot
    // played.
    config.botPlays = playback ? playback->autoplay : opt.autoplay;
    if (playback) config.standInsHeadless = playback->headless;
}

PlaybackFolder::PlaybackFolder(const engine::Replay& replay) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "octaroll-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern must be writable and afterwards holds the
    // folder's real name.
    if (ec || !::mkdtemp(pattern.data())) {
        engine::Log::Error("Replay: no private folder could be made; the playback keeps everything in memory.");
        return;
    }
    // Set only on success: an empty path_ tells PlaySession and the destructor that there is no
    // folder.
    path_ = pattern;
    // The same condition under which ReplayStart records an answer: a person playing in a window.
    if (replay.consent && !replay.headless && !replay.autoplay)
        (void)services::consent::ConsentStore::AtPath(path_ / kConsentFile).SaveAnswer(*replay.consent);
}

PlaybackFolder::~PlaybackFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // Failures go to ec, as an exception leaving a destructor would end the program.
    std::filesystem::remove_all(path_, ec);
}
