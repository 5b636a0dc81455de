#include "RunFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/run/GameOverScreen.h"
#include "game/run/RunFeedback.h"

// The score label punches on a landing and settles back to its own size,
// every time, and a label handed over mid-run is the one that is scaled.
TEST_F(RunTest, ScorePunchSettlesAndComesBackOnTheNextPoint) {
    StartRun();
    auto* feedback = engine::FindFirst<RunFeedback>();
    ASSERT_NE(feedback, nullptr);
    engine::Transform& label = feedback->scoreLabel.Get()->GetTransform();
    for (int point = 0; point < 2; ++point) {
        Run().score += 1;
        Frame();
        EXPECT_GT(label.LocalScale().x, 1.1f) << "point " << point;
        Seconds(feedback->pulseSeconds + 0.05f);
        EXPECT_EQ(label.LocalScale(), engine::Vector3(1, 1, 1)) << "point " << point;
    }

    engine::SceneObject* other = eng.CreateObject("Other");
    other->GetTransform().SetParent(&feedback->GetTransform(), false);
    auto* otherRect = other->AddComponent<engine::RectTransform>();
    other->GetTransform().SetLocalScale({3, 3, 1});
    feedback->scoreLabel = otherRect;
    Frame();
    EXPECT_EQ(other->GetTransform().LocalScale(), engine::Vector3(1, 1, 1));
    Run().score += 1;
    Frame();
    EXPECT_GT(other->GetTransform().LocalScale().x, 1.1f);
    EXPECT_EQ(label.LocalScale(), engine::Vector3(1, 1, 1));
}

// The run's gem counter shows from the first pickup and leaves when the run
// ends: the end panel shows the gems won instead.
TEST_F(RunTest, GemCounterShowsFromTheFirstPickupUntilTheRunEnds) {
    StartRun();
    auto* feedback = engine::FindFirst<RunFeedback>();
    ASSERT_NE(feedback, nullptr);
    engine::SceneObject& counter = feedback->gemsLabel.Get()->Owner();
    Frame();
    EXPECT_FALSE(counter.ActiveSelf()) << "no gems yet";
    Run().collectedGems = 2;
    Frame();
    EXPECT_TRUE(counter.ActiveSelf());
    // Left alone, the ball rolls off the first plank and the run ends.
    for (int i = 0; i < 2400 && Run().state != RunState::Final; ++i) Frame();
    ASSERT_EQ(Run().state, RunState::Final);
    Frame();
    EXPECT_TRUE(Game().gameOverScreen->Owner().ActiveInHierarchy());
    EXPECT_FALSE(counter.ActiveSelf()) << "gone with the run";
}
