#include "app/web/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/BestRunKeeper.h"
#include "app/Demo.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/run/Autoplayer.h"
#include "game/run/GameManager.h"
#include "game/run/RunSummary.h"
#include "game/run/WatchBestRunButton.h"
#include "host/Host.h"

namespace {

// clang-format off
// The page copies the file system to lasting storage; calls that come while
// a copy runs are folded into one more copy after it.
EM_JS(void, PersistFiles, (), {
    if (Module.octarollPersist) Module.octarollPersist();
});

// Each log line to the browser's console at its own level, so that only
// errors read as errors there. level: 0 info, 1 warning, 2 error, 3 debug
// (the browser's "verbose", hidden unless asked for, as on the desktop).
EM_JS(void, ConsoleLine, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level == 2) console.error(line);
    else if (level == 1) console.warn(line);
    else if (level == 3) console.debug(line);
    else console.log(line);
});

EM_JS(void, MarkFirstFrame, (), {
    if (Module.octarollFirstFrame) Module.octarollFirstFrame();
});

// The phone's safe area (notch, home bar) in CSS pixels: left, top, right, bottom.
EM_JS(void, SafeAreaInsets, (double* out), {
    const probe = document.getElementById('safe-area');
    const style = probe ? getComputedStyle(probe) : null;
    const px = (v) => (style ? parseFloat(style.getPropertyValue(v)) || 0 : 0);
    HEAPF64[(out >> 3) + 0] = px('padding-left');
    HEAPF64[(out >> 3) + 1] = px('padding-top');
    HEAPF64[(out >> 3) + 2] = px('padding-right');
    HEAPF64[(out >> 3) + 3] = px('padding-bottom');
});

// The screen stays on during a run. The browser lets the lock go whenever
// the page hides, so it is taken again each time the page shows while the
// game still wants it.
EM_JS(void, KeepScreenOnInPage, (int on), {
    const wake = Module.octarollWake || (Module.octarollWake = {want: false, lock: null, asking: false});
    wake.want = !!on;
    const take = () => {
        if (!wake.want || wake.lock || wake.asking || document.visibilityState !== 'visible') return;
        if (!navigator.wakeLock) return;
        wake.asking = true;
        navigator.wakeLock.request('screen').then((lock) => {
            wake.asking = false;
            wake.lock = lock;
            lock.addEventListener('release', () => { if (wake.lock === lock) wake.lock = null; });
            if (!wake.want) { wake.lock = null; lock.release(); }
        }).catch(() => { wake.asking = false; });
    };
    if (!wake.listening) {
        wake.listening = true;
        document.addEventListener('visibilitychange', take);
    }
    if (wake.want) take();
    else if (wake.lock) { const lock = wake.lock; wake.lock = null; lock.release(); }
});

EM_JS(void, VibrateInPage, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

void UpdateSafeArea() {
    double inset[4] = {0, 0, 0, 0};
    SafeAreaInsets(inset);
    const double ratio = emscripten_get_device_pixel_ratio();
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    const float left = float(inset[0] * ratio), top = float(inset[1] * ratio);
    const float right = float(inset[2] * ratio), bottom = float(inset[3] * ratio);
    // Pixels from the bottom left, as the screen counts them.
    engine::Screen::SetSafeArea(
        engine::Rect(left, bottom, std::max(1.0f, w - left - right), std::max(1.0f, h - top - bottom)));
}

}  // namespace

WebGame::WebGame() = default;

// The host goes after the store is let go (members).
WebGame::~WebGame() { engine::Prefs::Use(nullptr); }

bool WebGame::Start() {
    engine::Log::SetConsole(false);
    engine::Log::AddSink([](engine::LogLevel level, std::string_view line) {
        const int kind = level == engine::LogLevel::Error     ? 2
                         : level == engine::LogLevel::Warning ? 1
                         : level == engine::LogLevel::Debug   ? 3
                                                              : 0;
        ConsoleLine(kind, std::string(line).c_str());
    });

    // The page sizes the canvas (the whole screen, portrait); the drawing
    // buffer follows at the device's pixel ratio.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    engine::SdlPlatformOptions options;
    options.width = std::max(64, int(cssW));
    options.height = std::max(64, int(cssH));
    // At two device pixels to the point and more, edges are fine without
    // multisampling, and a phone's GPU is spared four times the work.
    options.msaaSamples = emscripten_get_device_pixel_ratio() >= 2 ? 0 : 4;
    std::string error;
    window_ = engine::SdlPlatform::Create(options, error);
    if (!window_) {
        engine::Log::Error(fmt::format("Octaroll cannot draw in this browser: {}", error));
        return false;
    }

    const std::filesystem::path dataDir = kDataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    store_ = engine::PreferenceStore::Open(engine::PreferenceFile(dataDir));
    store_->SetCommitListener([] { PersistFiles(); });

    engine::Application::DeviceHooks hooks;
    hooks.keepScreenOn = [](bool on) { KeepScreenOnInPage(on ? 1 : 0); };
    hooks.vibrate = [](int ms) { VibrateInPage(ms); };
    engine::Application::SetDeviceHooks(std::move(hooks));
    // A hidden page gets no frames: it pauses, lets go of the touch and
    // draws its pause screen at once; shown again it goes on from there.
    emscripten_set_visibilitychange_callback(this, true, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<WebGame*>(self)->SetHidden(e->hidden != 0);
        return EM_FALSE;
    });
    // (A page that loses focus comes to the platform as the window's focus
    // lost: the same pause request, and the touch let go.)

    engine::Resources::SetRoot(kAssetsDir);
    return StartPlaying("");
}

bool WebGame::StartPlaying(const std::string& scene) {
    engine::Prefs::Use(store_.get());
    UpdateSafeArea();
    Options opt;
    opt.scene = scene;
    // A page cannot schedule the phone's reminders, so the stand-in
    // declines on the player's behalf.
    opt.notifications = "deny";
    EnsureSeed(opt);
    engine::Random::InitState(opt.seed);
    host::HostConfig config;
    // The ad stand-in answers at a frame's start, so a replay can answer at the same frame.
    config.ads = RecordableAds(SeededAds(opt), false);
    config.dataDir = kDataDir;
    config.notifications = opt.notifications;
    // The player's language is the browser's.
    engine::Replay start = ReplayStart(opt, config.ads, engine::Screen::SafeArea(), kDataDir, store_->ToJson());
    // Called while the host is made, below.
    config.first = [this, &start](engine::Engine& eng) {
        recorder_ = std::make_unique<engine::ReplayRecorder>(eng, std::move(start));
    };
    if (!StartHost(std::move(config), scene)) return false;
    keeper_ = std::make_unique<BestRunKeeper>(
        *engine_, recorder_.get(), std::filesystem::path(kDataDir) / BestRunKeeper::kFileName, &PersistFiles);
    return true;
}

bool WebGame::StartWatching() {
    const auto file = std::filesystem::path(kDataDir) / BestRunKeeper::kFileName;
    try {
        watched_ = engine::Replay::Read(file);
    } catch (const engine::ReplayError& e) {
        engine::Log::Error(fmt::format("Replay: the best run cannot be watched: {}", e.what()));
        return false;
    }
    // The screen and the preferences it was recorded with, in a folder of
    // its own that is never stored: the player's progress stays as it is.
    engine::Screen::SetSize(watched_->screenWidth, watched_->screenHeight);
    if (watched_->safeArea) engine::Screen::SetSafeArea(*watched_->safeArea);
    watchFolder_.emplace(*watched_);
    watchStore_ = engine::PreferenceStore::InMemory();
    watched_->FillStore(*watchStore_);
    engine::Prefs::Use(watchStore_.get());
    engine::Random::InitState(watched_->seed);
    Options opt;
    TakeReplayOptions(*watched_, opt);
    host::HostConfig config;
    SetStandIns(config, opt, watched_->ads, &*watched_);
    config.dataDir = watchFolder_->Path();
    std::string problem;
    config.first = [this, &problem, file](engine::Engine& eng) {
        try {
            player_ = std::make_unique<engine::ReplayPlayer>(eng, *watched_, file.string());
            player_->Watch();
        } catch (const engine::ReplayError& e) {
            problem = e.what();
        }
    };
    const bool started = StartHost(std::move(config), watched_->scene);
    if (!problem.empty()) engine::Log::Error(fmt::format("Replay: the best run cannot be watched: {}", problem));
    if (!started || !player_) return false;
    // Watching a run shows no advertisement.
    host_->AdOverlay().SetPainter(nullptr);
    keeper_ = std::make_unique<BestRunKeeper>(*engine_, nullptr, watchFolder_->Path() / BestRunKeeper::kFileName);
    return true;
}

bool WebGame::StartHost(host::HostConfig config, const std::string& scene) {
    config.platform = window_.get();
    config.assetsDir = kAssetsDir;
    try {
        host_ = std::make_unique<host::Host>(std::move(config));
    } catch (const std::exception& ex) {
        engine::Log::Error(ex.what());
        return false;
    }
    engine_ = &host_->Engine();
    RegisterDemoTypes();
    screenW_ = engine::Screen::Width();
    screenH_ = engine::Screen::Height();
    consentSeen_ = host_->Consent().Consented();
    try {
        engine_->Scenes().LoadBuildList();
    } catch (const std::exception& ex) {
        engine::Log::Error(ex.what());
        return false;
    }
    return scene.empty() ? engine_->Scenes().LoadScene(0) : engine_->Scenes().LoadScene(scene);
}

void WebGame::EndSession() {
    engine::Prefs::Save();
    advisor_.reset();
    advice_.reset();
    keeper_.reset();
    host_.reset();
    engine_ = nullptr;
    recorder_.reset();
    player_.reset();
    watched_.reset();
    watchFolder_.reset();
    engine::Prefs::Use(store_.get());
    watchStore_.reset();
}

void WebGame::SaveProgress() {
    if (store_) store_->Save();
}

void WebGame::SetHidden(bool hidden) {
    hidden_ = hidden;
    Away(hidden_ || covered_);
}

void WebGame::SetCovered(bool covered) {
    covered_ = covered;
    Away(hidden_ || covered_);
}

void WebGame::Away(bool away) {
    if (away == away_) return;
    away_ = away;
    engine::Application::SetFocused(!away);
    if (!away) {
        returning_ = true;
        return;
    }
    engine::Application::RequestPause();
    engine::SdlPlatform::QueuePointerCancel();
    // A hidden page's pause screen is drawn at once, to be there when the
    // player is back. Under the card it comes with the first frame upright,
    // laid out for the screen it is seen on.
    if (engine_ && !firstFrame_ && !covered_) Step();
}

void WebGame::Frame() {
    if (!engine_) return;
    // Under the card nothing moves on: a waiting screen's or an ad's timer
    // waits too. The first frame still comes, so the page knows it loaded.
    if (covered_ && !firstFrame_) return;
    Step();
}

void WebGame::Step() {
    const double now = window_->Now();
    // A hidden tab gets no frames; coming back must not jump the game ahead,
    // nor run a timer on by the time it was away.
    const float dt = firstFrame_ || returning_ ? 1.0f / 60 : float(std::clamp(now - last_, 0.0, 0.1));
    returning_ = false;
    last_ = now;
    if (player_) {
        // The frames of a watched session before its best run, nobody sees:
        // as many as fit in a slice of this animation frame.
        do {
            engine_->RunFrame(engine_->FrameTimeFor(dt));
        } while (!engine_->Drawing() && !player_->ViewerLeft() && engine_->FrameCount() < player_->Frames() &&
                 window_->Now() - now < 0.012);
        // (A run that goes otherwise than recorded was said in the log at its first differing frame.)
        if (player_->ViewerLeft() || engine_->FrameCount() >= player_->Frames()) {
            EndSession();
            StartPlaying("Game");
        }
        return;
    }
    engine_->RunFrame(engine_->FrameTimeFor(dt));
    if (WatchBestRunButton::TakeRequest()) {
        EndSession();
        if (!StartWatching()) {
            EndSession();
            StartPlaying("Game");
        }
        return;
    }
    // The safe area changes with the screen (a phone turned on its side).
    if (engine::Screen::Width() != screenW_ || engine::Screen::Height() != screenH_) {
        screenW_ = engine::Screen::Width();
        screenH_ = engine::Screen::Height();
        UpdateSafeArea();
    }
    if (engine::Input::RawPointerUp()) pressTakenAt_.reset();
    // The consent answer lives in a file of its own beside the preferences.
    {
        const std::optional<bool> answer = host_->Consent().Consented();
        if (answer != consentSeen_) {
            if (!firstFrame_) PersistFiles();
            consentSeen_ = answer;
        }
    }
    if (firstFrame_) {
        firstFrame_ = false;
        MarkFirstFrame();
    }
}

void WebGame::StartAdvising() {
    // Never presses by itself: it only says where a good player would.
    Autoplayer::Settings advice;
    advice.startDelay = 0.2f;
    advice.overlayDelay = 0.2f;
    advice.restartAfterRun = false;
    // A test's tap comes back through the browser a few frames later.
    advice.pressLead = 0.08f;
    advisor_ = std::make_unique<Autoplayer>(*engine_, advice);
    // One finger: while an advised tap is on its way (a prompt reacts when
    // the finger lifts), later advice (the same prompt, seen again a frame
    // later) is not given.
    advisor_->SetPress([this](engine::Vector2 at) {
        if (PressInFlight()) return;
        advice_ = at;
        adviceFrame_ = engine_->FrameCount();
    });
    advisor_->SetOverlayPress([this] { return host_->OverlayPress(true); });
}

bool WebGame::PressInFlight() const {
    if (!pressTakenAt_) return false;
    // A press that never arrived is given up after a while.
    if (engine::Input::RawPointerUp() || window_->Now() - *pressTakenAt_ > 1.0) return false;
    return true;
}

std::string WebGame::Summary() const {
    if (!engine_) return "{}";
    // The page's test also asks whether the run is paused and where the
    // ball is, to see that it stood still.
    nlohmann::ordered_json out = nlohmann::ordered_json::parse(RunSummaryJson());
    out["paused"] = engine_->Paused();
    out["watching"] = player_ != nullptr;
    std::error_code ec;
    const auto kept = std::filesystem::file_size(std::filesystem::path(kDataDir) / BestRunKeeper::kFileName, ec);
    out["bestRunBytes"] = ec ? 0 : kept;
    if (const GameManager* run = GameManager::Current(); run && run->playerTransform)
        out["ballZ"] = run->playerTransform->Position().z;
    return out.dump();
}

std::string WebGame::StoredValues() const { return store_ ? store_->ToJson() : "{}"; }

std::string WebGame::TakeAdvice() {
    if (!engine_) return "";
    // Only a test asks; a player's page never runs the advisor.
    if (!advisor_) StartAdvising();
    // Advice the game has not repeated for a few frames is out of date.
    if (!advice_ || engine_->FrameCount() - adviceFrame_ > 2) return "";
    const engine::Vector2 at = *advice_;
    advice_.reset();
    pressTakenAt_ = window_->Now();
    const double ratio = emscripten_get_device_pixel_ratio();
    nlohmann::ordered_json out;
    out["x"] = at.x / ratio;
    out["y"] = (float(engine::Screen::Height()) - at.y) / ratio;
    return out.dump();
}
