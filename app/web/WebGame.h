#pragma once
// The game in a browser page: the same host (engine, systems, services)
// and scenes as the desktop program, one engine frame per animation frame of the page.
//
// As on the desktop, the page runs sessions, one host each: play, recorded
// in memory (a new best keeps its replay beside the preferences, stored
// with them), or the kept best run watched on a private copy of its
// preferences, after which play starts again on the waiting screen.

#include <memory>
#include <optional>
#include <string>

#include "app/Replays.h"
#include "engine/core/Vector2.h"
#include "engine/replay/Replay.h"
#include "host/Host.h"

namespace engine {
class Engine;
class PreferenceStore;
class SdlPlatform;
class ReplayPlayer;
class ReplayRecorder;
}  // namespace engine
class Autoplayer;
class BestRunKeeper;

class WebGame {
public:
    // Where the page mounted its lasting file system, read back before main.
    static constexpr const char* kDataDir = "/persist/octaroll";
    static constexpr const char* kAssetsDir = "/assets";

    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Opens the canvas and loads the first scene. False (with the reason
    // logged) when the browser gives no WebGL 2.
    bool Start();
    // One frame on the page's clock.
    void Frame();
    // The page was hidden (another tab, the home screen, a call) or shown.
    void SetHidden(bool hidden);
    // The "turn your phone upright" card covers the game, or has gone: a
    // run under it pauses as on a hidden page, and no frame runs meanwhile.
    void SetCovered(bool covered);

    // For the page's own test: the run as it stands, the stored values, and
    // where a good player would press now (CSS pixels from the canvas' top
    // left), taken once.
    std::string Summary() const;
    std::string StoredValues() const;
    std::string TakeAdvice();
    // Another tab is to play: the player's progress is saved.
    void SaveProgress();

private:
    void Away(bool away);
    void Step();
    // A session of play from this scene (empty: the first of the build list).
    bool StartPlaying(const std::string& scene);
    // The kept best run; false (logged) when there is none to watch.
    bool StartWatching();
    // Makes the host (the recorder or player first) and loads the scene.
    bool StartHost(host::HostConfig config, const std::string& scene);
    void EndSession();
    void StartAdvising();
    bool PressInFlight() const;

    std::unique_ptr<engine::SdlPlatform> window_;
    std::unique_ptr<engine::PreferenceStore> store_;  // the player's
    std::unique_ptr<engine::PreferenceStore> watchStore_;
    std::optional<PlaybackFolder> watchFolder_;
    std::optional<engine::Replay> watched_;
    std::unique_ptr<engine::ReplayRecorder> recorder_;
    std::unique_ptr<engine::ReplayPlayer> player_;
    std::unique_ptr<host::Host> host_;
    std::unique_ptr<BestRunKeeper> keeper_;
    engine::Engine* engine_ = nullptr;  // the host's
    std::unique_ptr<Autoplayer> advisor_;
    std::optional<engine::Vector2> advice_;
    long long adviceFrame_ = 0;
    std::optional<double> pressTakenAt_;  // advice taken, its press not seen yet
    std::optional<bool> consentSeen_;
    int screenW_ = 0, screenH_ = 0;
    double last_ = 0;
    bool firstFrame_ = true;
    bool returning_ = false;  // the page was hidden since the last frame
    bool hidden_ = false, covered_ = false, away_ = false;
};
