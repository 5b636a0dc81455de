#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/BestRunKeeper.h"
#include "app/CounterReport.h"
#include "app/Demo.h"
#include "app/FrameStats.h"
#include "app/OptionChecks.h"
#include "app/Replays.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/AssetPreloader.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/run/Autoplayer.h"
#include "game/run/RunSummary.h"
#include "game/run/WatchBestRunButton.h"
#include "host/Host.h"

namespace {

// Presses the pointer, and the keys, at the given frames.
class InputScript : public engine::EngineSystem {
public:
    InputScript(engine::Engine& engine, std::vector<option_checks::Tap> taps, std::vector<option_checks::Key> keys)
        : EngineSystem(engine), taps_(std::move(taps)), keys_(std::move(keys)) {}
    void OnEndOfFrame() override {
        // Queued now, they land in the next frame's poll.
        const long long next = engine::Time::FrameCount() + 1;
        for (const auto& tap : taps_) {
            if (tap.frame == next) engine::Input::QueueFingerTap(Where(tap));
        }
        for (const auto& key : keys_) {
            if (key.frame != next) continue;
            engine::Input::QueueCommand(key.command);
            // As the keyboard and the pad do: back and pause also ask for the pause.
            if (key.command == engine::InputCommand::Back || key.command == engine::InputCommand::Pause)
                engine::Application::RequestPause();
        }
    }

private:
    // Taps are given from the top-left, as a screenshot is read; the
    // pointer counts from the bottom-left.
    static engine::Vector2 Where(const option_checks::Tap& tap) {
        const auto w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
        if (!tap.positioned) return {w * 0.5f, h * 0.5f};
        if (tap.x <= 1 && tap.y <= 1) return {float(tap.x) * w, (1 - float(tap.y)) * h};
        return {float(tap.x), h - float(tap.y)};
    }
    std::vector<option_checks::Tap> taps_;
    std::vector<option_checks::Key> keys_;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "octaroll: %s\n", message.c_str());
    return 2;
}

struct SessionEnd {
    int status = 0;
    bool watchBestRun = false;  // the player asked for the kept best run
};

// One engine's life: a game played (and recorded), or a replay played back.
SessionEnd PlaySession(const Options& opt, const std::optional<engine::Replay>& playback, bool watching,
                       engine::SdlPlatform* window, std::optional<engine::AssetPreloader>& preload);

}  // namespace

// Next to the executable (an unpacked archive, the build tree), or where
// `make install` puts them; OCTAROLL_ASSETS wins.
std::filesystem::path AssetsDir() {
    if (const char* env = std::getenv("OCTAROLL_ASSETS")) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    for (const auto& candidate : {dir / "assets", dir / ".." / "share" / "octaroll" / "assets"}) {
        if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
    }
    return dir / "assets";
}

int RunGame(const Options& given) {
    Options opt = given;
    if (opt.quiet) engine::Log::SetConsole(false);
    engine::Log::SetConsoleVerbose(opt.verbose);
    // A playback takes how the run started from its replay.
    std::optional<engine::Replay> playback;
    if (!opt.replay.empty()) {
        if (auto conflict = ReplayConflicts(opt)) return Fail(*conflict);
        try {
            playback = engine::Replay::Read(opt.replay);
        } catch (const engine::ReplayError& e) {
            return Fail(e.what());
        }
        TakeReplayOptions(*playback, opt);
    }
    EnsureSeed(opt);
    int width = 0, height = 0;
    if (!option_checks::ParseWindow(opt.window, width, height))
        return Fail(fmt::format("--window wants WIDTHxHEIGHT in pixels, e.g. 540x960, not '{}'", opt.window));
    if (!opt.safeArea.empty()) {
        // Headless, the screen keeps its own size: a phone's.
        const int w = opt.headless ? engine::Screen::Width() : width;
        const int h = opt.headless ? engine::Screen::Height() : height;
        engine::Rect safe;
        if (auto problem = option_checks::ParseSafeArea(opt.safeArea, w, h, safe); !problem.empty())
            return Fail(problem);
    }
    if (opt.headless && !opt.screenshot.empty())
        return Fail("--screenshot needs a window; drop --headless (xvfb-run works)");

    // While the window and its GL context are made, a thread reads and
    // decodes the first scene's files; headless there is nothing to wait for.
    std::optional<engine::AssetPreloader> preload;
    if (!opt.headless) {
        engine::AssetPreloader::Settings ps;
        ps.root = AssetsDir();
        ps.scene = opt.scene;
        ps.decoders[".png"] = &engine::Texture2D::DecodeAhead;
        preload.emplace(std::move(ps));
    }

    std::unique_ptr<engine::SdlPlatform> window;
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (!opt.headless && unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        return Fail("no display; run with --headless or under xvfb-run");
    if (!opt.headless) {
        engine::SdlPlatformOptions wo;
        wo.width = width;
        wo.height = height;
        wo.fullscreen = opt.fullscreen;
        wo.msaaSamples = opt.msaa;
        std::string error;
        window = engine::SdlPlatform::Create(wo, error);
        if (!window) return Fail(error);
    }

    SessionEnd end = PlaySession(opt, playback, false, window.get(), preload);
    // The waiting screen's "WATCH BEST RUN": the kept run, then the waiting
    // screen again, in a new session with a seed of its own.
    while (end.watchBestRun && end.status == 0 && !engine::QuitSignals::Caught()) {
        const auto dataDir = given.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(given.dataDir);
        try {
            Options watch;
            watch.quiet = given.quiet;
            watch.verbose = given.verbose;
            watch.replay = (dataDir / BestRunKeeper::kFileName).string();
            const std::optional<engine::Replay> best = engine::Replay::Read(watch.replay);
            TakeReplayOptions(*best, watch);
            std::optional<engine::AssetPreloader> noPreload;
            if (PlaySession(watch, best, true, window.get(), noPreload).status != 0)
                engine::Log::Warning("Replay: the best run could not be played to its end.");
        } catch (const engine::ReplayError& e) {
            engine::Log::Error(fmt::format("Replay: the best run cannot be watched: {}", e.what()));
        }
        Options again = given;
        again.scene = "Game";
        again.record.clear();
        again.tapAt.clear();
        again.keyAt.clear();
        again.seedGiven = false;
        EnsureSeed(again);
        std::optional<engine::AssetPreloader> noPreload;
        end = PlaySession(again, std::nullopt, false, window.get(), noPreload);
    }
    // So is the window, when the process ends straight after (see main).
    if (kExitLeavesTeardownToTheSystem) (void)window.release();
    return end.status;
}

namespace {

SessionEnd PlaySession(const Options& opt, const std::optional<engine::Replay>& playback, bool watching,
                       engine::SdlPlatform* window, std::optional<engine::AssetPreloader>& preload) {
    const auto Fail = [](const std::string& message) { return SessionEnd{::Fail(message)}; };
    // The screen the run was recorded on, so the layout is the one the
    // recorded taps met.
    if (playback) engine::Screen::SetSize(playback->screenWidth, playback->screenHeight);
    engine::Rect safe;
    if (!opt.safeArea.empty()) {
        const int w = engine::Screen::Width(), h = engine::Screen::Height();
        if (auto problem = option_checks::ParseSafeArea(opt.safeArea, w, h, safe); !problem.empty())
            return Fail(problem);
    }

    // A playback plays on a copy of its replay's preferences, in a folder of
    // its own: the player's store, consent and reminders stay as they are.
    std::optional<PlaybackFolder> privateFolder;
    std::unique_ptr<engine::PreferenceStore> store;
    std::filesystem::path dataDir;
    if (playback) {
        privateFolder.emplace(*playback);
        if (privateFolder->Path().empty()) return Fail("a replay plays in a private folder, and none could be made");
        dataDir = privateFolder->Path();
        store = engine::PreferenceStore::InMemory();
        playback->FillStore(*store);
    } else {
        dataDir = opt.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(opt.dataDir);
        store = engine::PreferenceStore::Open(engine::PreferenceFile(dataDir));
    }
    engine::Prefs::Use(store.get());
    // Linked shader programs are kept for the next start.
    if (window && !playback) engine::ProgramCache::UseFolder(dataDir / "programs");
    engine::Random::InitState(opt.seed);
    const std::string ads = playback ? opt.ads : RecordableAds(SeededAds(opt), opt.headless);

    engine::Resources::SetRoot(AssetsDir());
    // A scene that is not there is the command line's mistake: said before
    // anything starts.
    if (!opt.scene.empty()) {
        try {
            if (!engine::SceneManager::Knows(engine::SceneManager::ReadBuildList(), opt.scene))
                return Fail(fmt::format("no scene '{}' in the build list", opt.scene));
        } catch (const std::exception& ex) {
            return Fail(ex.what());
        }
    }
    int status = 0;
    bool watchBestRun = false;
    std::string statsReport;
    {
        if (!opt.safeArea.empty()) engine::Screen::SetSafeArea(safe);
        // First in the loop: the recorder sees the pointer as the platform
        // left it, the player puts the recorded one in its place.
        std::optional<engine::ReplayRecorder> recorder;
        std::optional<engine::ReplayPlayer> player;
        std::string replayProblem;
        host::HostConfig config;
        config.platform = window;
        config.assetsDir = AssetsDir().string();
        config.dataDir = dataDir;
        // Headless plays its sounds silently: no device, no sound thread.
        config.sound.openDevice = !opt.headless;
        SetStandIns(config, opt, ads, playback ? &*playback : nullptr);
        config.first = [&](engine::Engine& eng) {
            if (playback) {
                try {
                    player.emplace(eng, *playback, opt.replay);
                    if (watching) player->Watch();
                } catch (const engine::ReplayError& e) {
                    replayProblem = e.what();
                }
                return;
            }
            engine::Replay start = ReplayStart(opt, ads, opt.safeArea.empty() ? std::nullopt : std::optional(safe),
                                               dataDir, store->ToJson());
            recorder.emplace(eng, std::move(start));
        };
        std::optional<host::Host> host;
        try {
            host.emplace(std::move(config));
        } catch (const std::exception& ex) {
            return Fail(ex.what());
        }
        if (!replayProblem.empty()) return Fail(replayProblem);
        engine::Engine& eng = host->Engine();
        RegisterDemoTypes();
        std::optional<FrameStats> stats;
        if (opt.stats) stats.emplace(eng);
        InputScript script(eng, opt.tapAt, opt.keyAt);
        std::optional<Autoplayer> autoplayer;
        if (opt.autoplay) {
            Autoplayer::Settings botSettings;
            botSettings.missEvery = opt.autoplayMissEvery;
            autoplayer.emplace(eng, botSettings);
            // The autoplayer answers the permission card, the consent form
            // and closes advertisements too.
            autoplayer->SetOverlayPress([&host] { return host->OverlayPress(false); });
        }
        // Watching a run shows no advertisement.
        if (watching) host->AdOverlay().SetPainter(nullptr);
        BestRunKeeper keeper(eng, recorder ? &*recorder : nullptr, dataDir / BestRunKeeper::kFileName);
        std::optional<CounterReport> counters;
        if (opt.counters > 0) counters.emplace(eng, opt.counters);

        try {
            eng.Scenes().LoadBuildList();
        } catch (const std::exception& ex) {
            return Fail(ex.what());
        }
        const bool queued = opt.scene.empty() ? eng.Scenes().LoadScene(0) : eng.Scenes().LoadScene(opt.scene);
        if (!queued) return Fail(fmt::format("no scene '{}' in the build list", opt.scene));
        // The first scene is in: later loads read the disk. (A failed one
        // ends the game below.)
        eng.Scenes().sceneLoaded.AddListener([&preload](const engine::Scene&) {
            if (preload) preload->Finish();
        });
        // A scene the game cannot load is a broken install: staying in the
        // last scene would leave the player stuck there.
        std::string fatal;
        eng.Scenes().sceneLoadFailed.AddListener([&](const std::string& error) {
            fatal = error;
            status = 1;
            eng.Quit();
        });

        // A playback takes every frame's time from its replay.
        const float dt = playback ? 0.0f : opt.dt > 0 ? float(opt.dt) : (opt.headless ? 1.0f / 120 : 0.0f);
        if (window && !opt.screenshot.empty() && opt.frames > 0) {
            // The last frame is the one in the picture.
            if (opt.frames > 1) eng.Run(opt.frames - 1, dt);
            window->RequestScreenshot(opt.screenshot);
            eng.Run(1, dt);
            if (!window->LastScreenshotOk()) {
                std::fprintf(stderr, "octaroll: no screenshot: %s\n", window->LastScreenshotError().c_str());
                status = 1;
            }
        } else {
            eng.Run(opt.frames, dt);
            if (window && !opt.screenshot.empty()) {
                window->RequestScreenshot(opt.screenshot);
                eng.RunFrame(1.0f / 60);
            }
        }
        // Saved before the slow part of shutting down: a signal's grace
        // period may run out during it.
        engine::Prefs::Save();
        // The game is closing: the sound device is left to the system, so
        // the exit does not wait for SDL's sound thread to stop.
        watchBestRun = !watching && WatchBestRunButton::TakeRequest();
        if (!watching && !watchBestRun) host->Audio().LeaveDeviceForExit();
        const std::string summary = RunSummaryJson();
        if (!fatal.empty()) {
            // The run that went wrong comes with its replay.
            std::string report;
            const auto file = dataDir / "last-error.replay";
            std::string problem;
            if (auto replay = recorder ? recorder->Snapshot(summary) : std::nullopt; !replay) {
                report = playback ? "" : " (the session was too long to keep its replay)";
            } else if (replay->Write(file, problem)) {
                report = fmt::format(" (the run's replay: {})", file.string());
            } else {
                report = fmt::format(" (no replay kept: {})", problem);
            }
            std::fprintf(stderr, "octaroll: the game cannot go on: %s%s\n", fatal.c_str(), report.c_str());
        }
        if (opt.summary) {
            std::printf("%s\n", summary.c_str());
            std::fflush(stdout);
        }
        if (player && !player->ViewerLeft()) {
            if (const std::string problem = player->Verify(summary); !problem.empty()) {
                std::fprintf(stderr, "octaroll: %s: the playback is not the recorded run: %s\n", opt.replay.c_str(),
                             problem.c_str());
                status = 1;
            }
        }
        if (recorder && !opt.record.empty()) {
            std::string problem = "the session grew too long for a replay";
            auto replay = recorder->Snapshot(summary);
            if (!replay || !replay->Write(opt.record, problem)) {
                std::fprintf(stderr, "octaroll: no replay written: %s\n", problem.c_str());
                status = 1;
            }
        }
        if (stats) statsReport = stats->Report();
    }
    engine::Prefs::Save();
    engine::Prefs::Use(nullptr);
    if (opt.stats) std::fputs(statsReport.c_str(), stderr);
    return SessionEnd{status, watchBestRun};
}

}  // namespace
