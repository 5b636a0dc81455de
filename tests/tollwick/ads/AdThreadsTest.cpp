// The live stand-in answering from its own thread while the main thread
// polls, shows and loads scenes: every request still gets exactly one answer.
// Meant for ThreadSanitizer as much as for the plain build.

#include <chrono>
#include <thread>

#include "AdsWorld.h"
#include "tollwick/ads/AdOverlaySystem.h"

using namespace adsworld;
using Tollwick::AdmobAdManager::AdOverlaySystem;

namespace {

class RequestBook {
public:
    // A callback for request number `index`.
    engine::BoolCallback For(size_t index) {
        std::lock_guard lock(mutex_);
        if (answers_.size() <= index) answers_.resize(index + 1);
        return [this, index](bool value) {
            std::lock_guard inner(mutex_);
            answers_[index].push_back(value);
        };
    }
    std::vector<std::vector<bool>> Answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }
    size_t Answered() const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& a : answers_) n += !a.empty();
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::vector<bool>> answers_;
};

}  // namespace

TEST_F(AdsWorld, LiveReportsFromTheSdkThreadEachRequestAnsweredOnce) {
    WriteGameWorld();
    MakeSdk("mode=live,latency=2,eventlatency=1,countdown=0.02,closedelay=0,autoclose=1,showfail=0.2,fill=1,seed=3");
    StartEngine();
    AdOverlaySystem overlay(sdk_.get(), nullptr);
    engine_->AddSystem(&overlay);
    EnterGame();

    RequestBook book;
    size_t requests = 0;
    int trues = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (long long frame = 0; requests < 60 && std::chrono::steady_clock::now() < deadline; ++frame) {
        Frame();
        const bool idle = !sdk_->SwallowsTaps() && book.Answered() == requests;
        if (idle && Manager().IsRewardedAdReady() && frame % 2 == 0) {
            Manager().ShowRewardedAdIfLoaded(book.For(requests++));
        } else if (idle && frame % 2 == 1) {
            // Found nothing showable: answered at once, and loaded.
            Manager().ShowInterstitialAdIfLoaded(book.For(requests++));
        }
        if (frame % 7 == 0) engine_->Scenes().LoadScene(frame % 14 == 0 ? "Arena" : "Game");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Let the last shows finish, grace periods included.
    for (int i = 0; i < 600 && book.Answered() < requests; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(requests, 60u) << "the run was too slow to make its requests";
    const auto answers = book.Answers();
    for (size_t i = 0; i < requests; ++i) {
        ASSERT_EQ(answers[i].size(), 1u) << "request " << i;
        trues += answers[i][0];
    }
    EXPECT_GT(trues, 10) << "most watched ads pay or close";
    EXPECT_LT(trues, 60) << "some fail to show";
}
