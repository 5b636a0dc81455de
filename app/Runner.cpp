#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/CounterReport.h"
#include "app/Demo.h"
#include "app/FrameStats.h"
#include "app/OptionChecks.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/AssetPreloader.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/run/Autoplayer.h"
#include "game/run/RunSummary.h"
#include "host/Host.h"

namespace {

// A seeded run is the same run every time, advertisements included: the ad
// stand-in takes the game's seed unless its own settings name one.
std::string AdsSettings(const Options& opt) {
    if (!opt.seedGiven || opt.ads.find("seed=") != std::string::npos) return opt.ads;
    // The stand-in draws from 32 bits: both halves of a larger seed count,
    // so 2^32 is not seed 0 over again.
    const std::string seed = fmt::format("seed={}", uint32_t(opt.seed ^ (opt.seed >> 32)));
    return opt.ads.empty() ? seed : seed + "," + opt.ads;
}

// Presses the pointer at the given frame numbers.
class TapScript : public engine::EngineSystem {
public:
    TapScript(engine::Engine& engine, std::vector<long long> frames)
        : EngineSystem(engine), frames_(std::move(frames)) {}
    void OnEndOfFrame() override {
        // A tap queued now lands in the next frame's poll.
        const long long next = engine::Time::FrameCount() + 1;
        for (long long f : frames_) {
            if (f == next)
                engine::Input::QueueFingerTap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
        }
    }

private:
    std::vector<long long> frames_;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "octaroll: %s\n", message.c_str());
    return 2;
}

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

int RunGame(const Options& opt) {
    if (opt.quiet) engine::Log::SetConsole(false);
    engine::Log::SetConsoleVerbose(opt.verbose);
    int width = 0, height = 0;
    if (!option_checks::ParseWindow(opt.window, width, height))
        return Fail(fmt::format("--window wants WIDTHxHEIGHT in pixels, e.g. 540x960, not '{}'", opt.window));
    engine::Rect safe;
    if (!opt.safeArea.empty()) {
        // Headless, the screen keeps its own size: a phone's.
        const int w = opt.headless ? engine::Screen::Width() : width;
        const int h = opt.headless ? engine::Screen::Height() : height;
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

    const auto dataDir = opt.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(opt.dataDir);
    auto store = engine::PreferenceStore::Open(engine::PreferenceFile(dataDir));
    engine::Prefs::Use(store.get());
    // Linked shader programs are kept for the next start.
    if (window) engine::ProgramCache::UseFolder(dataDir / "programs");
    if (opt.seedGiven) engine::Random::InitState(opt.seed);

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
    std::string statsReport;
    {
        if (!opt.safeArea.empty()) engine::Screen::SetSafeArea(safe);
        host::HostConfig config;
        config.platform = window.get();
        config.assetsDir = AssetsDir().string();
        config.dataDir = dataDir;
        // Headless plays its sounds silently: no device, no sound thread.
        config.sound.openDevice = !opt.headless;
        config.ads = AdsSettings(opt);
        config.language = opt.language;
        config.notifications = opt.notifications;
        config.openedFromNotification = opt.openedFromNotification;
        config.botPlays = opt.autoplay;
        std::optional<host::Host> host;
        try {
            host.emplace(std::move(config));
        } catch (const std::exception& ex) {
            return Fail(ex.what());
        }
        engine::Engine& eng = host->Engine();
        RegisterDemoTypes();
        std::optional<FrameStats> stats;
        if (opt.stats) stats.emplace(eng);
        TapScript taps(eng, opt.tapAt);
        std::optional<Autoplayer> autoplayer;
        if (opt.autoplay) {
            Autoplayer::Settings botSettings;
            botSettings.missEvery = opt.autoplayMissEvery;
            autoplayer.emplace(eng, botSettings);
            // The autoplayer answers the permission card, the consent form
            // and closes advertisements too.
            autoplayer->SetOverlayPress([&host] { return host->OverlayPress(false); });
        }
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
        eng.Scenes().sceneLoadFailed.AddListener([&](const std::string& error) {
            std::fprintf(stderr, "octaroll: the game cannot go on: %s\n", error.c_str());
            status = 1;
            eng.Quit();
        });

        const float dt = opt.dt > 0 ? float(opt.dt) : (opt.headless ? 1.0f / 120 : 0.0f);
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
        host->Audio().LeaveDeviceForExit();
        if (opt.summary) {
            std::printf("%s\n", RunSummaryJson().c_str());
            std::fflush(stdout);
        }
        if (stats) statsReport = stats->Report();
    }
    engine::Prefs::Save();
    engine::Prefs::Use(nullptr);
    // So is the window, when the process ends straight after (see main).
    if (kExitLeavesTeardownToTheSystem) (void)window.release();
    if (opt.stats) std::fputs(statsReport.c_str(), stderr);
    return status;
}
