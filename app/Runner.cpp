#include "app/Runner.h"

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app/Demo.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

std::filesystem::path AssetsDir() {
    if (const char* env = std::getenv("OCTAROLL_ASSETS")) return env;
    return OCTAROLL_ASSETS_DIR;
}

bool ParseSafeArea(const std::string& text, engine::Rect& out) {
    float v[4];
    if (std::sscanf(text.c_str(), "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    if (v[2] <= 0 || v[3] <= 0) return false;
    out = engine::Rect(v[0], v[1], v[2], v[3]);
    return true;
}

// Presses the pointer at the given frame numbers.
class TapScript : public engine::EngineSystem {
public:
    explicit TapScript(std::vector<long long> frames) : frames_(std::move(frames)) {}
    void OnEndOfFrame() override {
        // A tap queued now lands in the next frame's poll.
        const long long next = engine::Time::FrameCount() + 1;
        for (long long f : frames_) {
            if (f == next) engine::Input::QueueTap();
        }
    }

private:
    std::vector<long long> frames_;
};

}  // namespace

int RunGame(const Options& opt) {
    if (opt.quiet) engine::Log::SetConsole(false);
    if (!opt.headless) {
        std::fprintf(stderr, "octaroll: no window backend in this build yet; run with --headless\n");
        return 2;
    }
    engine::Rect safe;
    if (!opt.safeArea.empty() && !ParseSafeArea(opt.safeArea, safe)) {
        std::fprintf(stderr, "octaroll: --safe-area wants x,y,w,h in pixels with a positive size, not '%s'\n", opt.safeArea.c_str());
        return 2;
    }

    const auto dataDir = opt.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(opt.dataDir);
    auto store = engine::PreferenceStore::Open(engine::PreferenceFile(dataDir));
    engine::Prefs::Use(store.get());
    if (opt.seedGiven) engine::Random::InitState(opt.seed);

    engine::Resources::SetRoot(AssetsDir());
    engine::Engine eng(engine::EngineConfig{nullptr, AssetsDir().string()});
    RegisterDemoTypes();
    if (!opt.safeArea.empty()) engine::Screen::SetSafeArea(safe);

    try {
        eng.Scenes().LoadBuildList();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "octaroll: %s\n", ex.what());
        return 1;
    }
    const bool queued = opt.scene.empty() ? eng.Scenes().LoadScene(0) : eng.Scenes().LoadScene(opt.scene);
    if (!queued) {
        std::fprintf(stderr, "octaroll: no scene '%s' in the build list\n", opt.scene.c_str());
        return 2;
    }

    TapScript taps(opt.tapAt);
    eng.AddSystem(&taps);
    const float dt = opt.dt > 0 ? float(opt.dt) : (opt.headless ? 1.0f / 120 : 0.0f);
    eng.Run(opt.frames, dt);
    eng.RemoveSystem(&taps);
    engine::Prefs::Save();
    engine::Prefs::Use(nullptr);
    return 0;
}
