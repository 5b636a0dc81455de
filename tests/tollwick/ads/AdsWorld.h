#pragma once
// A throwaway assets folder, a headless engine and a scripted ad SDK, for
// tests of the ad manager and the consent step. Every test ends with the
// SDK's books checked: each object destroyed exactly once, no misuse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/Frames.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "services/ads/AdSdk.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/TestAdUnits.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/ads/AdServices.h"
#include "tollwick/tracking/TrackingTypes.h"
#include "tests/support/TestDir.h"

namespace adsworld {

namespace fs = std::filesystem;
using Tollwick::AdmobAdManager::AdmobAdManager;

constexpr float kFrame = test_support::kFrameStep;

// Every answer a show request got, with the thread it came on.
class AnswerLog {
public:
    engine::BoolCallback Callback() {
        return [this](bool value) {
            std::lock_guard lock(mutex_);
            values_.push_back(value);
            threads_.push_back(std::this_thread::get_id());
        };
    }
    std::vector<bool> Values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<bool> values_;
    std::vector<std::thread::id> threads_;
};


class AdsWorld : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("octaroll-ads-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "Resources");
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir_);
        test_support::ResetProcessState();
        Tollwick::AdmobAdManager::RegisterAdTypes();
        Tollwick::AppTrackingTransparency::RegisterTrackingTypes();
    }

    void TearDown() override {
        engine_.reset();
        services_.reset();
        if (sdk_) {
            // Results still held may carry ads; they are destroyed on arrival.
            sdk_->Script().ReleaseAll();
            sdk_->WaitIdle(std::chrono::seconds(5));
            EXPECT_TRUE(sdk_->AliveObjects().empty()) << "ad objects left alive: " << sdk_->AliveObjects().size();
            EXPECT_EQ(sdk_->MisuseCount(), 0u) << (sdk_->Misuses().empty() ? "" : sdk_->Misuses().front());
            sdk_.reset();
        }
        test_support::ResetProcessState();
        engine::Resources::UnloadAll();
        fs::remove_all(dir_);
    }

    // --- the assets folder ---
    void Write(const std::string& rel, const std::string& text) { WriteBytes(dir_ / rel, text); }
    void CopyAsset(const std::string& rel) {
        fs::create_directories((dir_ / rel).parent_path());
        fs::copy_file(fs::path(OCTAROLL_ASSETS_DIR) / rel, dir_ / rel, fs::copy_options::overwrite_existing);
    }
    void WriteScene(const std::string& name, const std::string& objects = "[]") {
        Write("scenes/" + name + ".scene.json", R"({"objects": )" + objects + "}");
    }
    static nlohmann::json DefaultSettings() {
        return {
            {"testAdsEnabled", true},
            {"androidInterstitialAdId", "prod-interstitial"},
            {"androidRewardedAdId", "prod-rewarded"},
            {"androidBannerAdId", "prod-banner"},
            {"androidNativeAdId", "prod-native"},
            {"initializationScene", 1},
            {"levelsToShowInterstitialAd", 3},
            {"loadInterstitialAdOnEverySceneLoad", true},
            {"loadRewardedAdOnEverySceneLoad", true},
            {"bannerSize", 1},
            {"displayBannerdOnEveryScene", false},
            {"bannerIncludedScenePaths", {"scenes/Game.scene.json", "scenes/Arena.scene.json"}},
            {"bannerPosition", 1},
        };
    }
    // The defaults above with `changes` on top.
    void WriteSettings(const nlohmann::json& changes = nlohmann::json::object()) {
        nlohmann::json fields = DefaultSettings();
        fields.update(changes);
        Write("Resources/AdmobAdSettings.json", nlohmann::json{{"type", "AdmobAdSettings"}, {"fields", fields}}.dump());
    }
    void WriteTemplate() {
        Write("Resources/AdmobAdManager.template.json",
              R"({"root": {"name": "AdmobAdManager", "components": [{"type": "AdmobAdManager"}]}})");
    }
    // Start (index 0), Game and Arena (banner), Shop (no banner).
    void WriteGameWorld(const nlohmann::json& settingsChanges = nlohmann::json::object()) {
        WriteSettings(settingsChanges);
        WriteTemplate();
        for (const char* name : {"Start", "Game", "Arena", "Shop"}) WriteScene(name);
    }

    // --- the SDK and the engine ---
    services::ads::AdSdk& MakeSdk(const std::string& settings = "mode=scripted,seed=1") {
        sdk_ = std::make_unique<services::ads::AdSdk>(services::ads::AdsConfig::ParseOption(settings));
        services::ads::AdSdk::SetCurrent(sdk_.get());
        return *sdk_;
    }
    engine::Engine& StartEngine(std::vector<std::string> buildList = {
                                    "scenes/Start.scene.json", "scenes/Game.scene.json", "scenes/Arena.scene.json",
                                    "scenes/Shop.scene.json"}) {
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir_.string()});
        engine_->AddStartupHook([] { AdmobAdManager::Initialize(); });
        engine_->Scenes().SetBuildList(std::move(buildList));
        return *engine_;
    }
    // The stand-ins as the app makes them, on the engine that runs.
    Tollwick::AdmobAdManager::AdServices& MakeServices(const std::string& settings, bool headless,
                                                       const fs::path& dataDir = {}, bool botPlays = false) {
        services_.reset();
        return services_.emplace(*engine_, settings, headless, dataDir, botPlays);
    }
    void Frame(float dt = kFrame) { test_support::RunFrames(*engine_, 1, dt); }
    void Frames(int n) { test_support::RunFrames(*engine_, n); }
    void RunSeconds(float seconds) { Frames(test_support::FramesIn(seconds)); }
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine_->Scenes().LoadScene(scene));
        Frame();
    }
    // Start, then Game: the manager exists and its first loads are asked for.
    void EnterGame() {
        Load("Start");
        Load("Game");
        ASSERT_NE(AdmobAdManager::Current(), nullptr);
    }
    // The game world with a scripted stand-in whose first loads have all
    // answered: a rewarded advertisement ready, the log clear of the start.
    void EnterGameWithAdsLoaded(const std::string& settings = "mode=scripted,seed=1,countdown=5") {
        WriteGameWorld();
        MakeSdk(settings);
        StartEngine();
        EnterGame();
        sdk_->Script().ReleaseAll();
        if (log_) log_->Clear();
    }
    AdmobAdManager& Manager() { return *AdmobAdManager::Current(); }

    // Load results (or show events) of this unit waiting in the script.
    size_t HeldFor(const std::string_view unitId) const {
        size_t n = 0;
        for (const auto& report : sdk_->Script().Held()) n += report.unitId == unitId;
        return n;
    }

    fs::path dir_;
    // Optional: a test that counts allocations lets it go, as it keeps every line.
    std::optional<engine::LogCapture> log_{std::in_place};
    // Members, so that an answer given while the engine shuts down finds them.
    AnswerLog answers_;
    AnswerLog otherAnswers_;
    std::unique_ptr<services::ads::AdSdk> sdk_;
    // Outlives the engine, as the app's does: results on their way still find it.
    std::optional<Tollwick::AdmobAdManager::AdServices> services_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace adsworld
