// Gems, the sound cues and what the run remembers.

#include <nlohmann/json.hpp>

#include "RunFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/run/AudioManager.h"
#include "game/run/FogColor.h"
#include "game/progress/PlayerProgress.h"
#include "game/run/ParticlesColorController.h"
#include "game/run/UIClick.h"
#include "game/run/RunSummary.h"

namespace {
// Builds a trigger sphere of radius 0.2 centred on the given point. The parent is set before the
// position, so the position holds whatever the parent's own transform is. A pickup destroys the
// object, so callers that look at it later keep it in a Ref, which then reads as false.
engine::SceneObject* TriggerAt(engine::Engine& eng, const char* name, const char* tag, engine::Transform* parent,
                               engine::Vector3 at) {
    engine::SceneObject* o = eng.CreateObject(name);
    o->SetTag(tag);
    o->GetTransform().SetParent(parent, false);
    o->GetTransform().SetPosition(at);
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->SetRadius(0.2f);
    c->SetTrigger(true);
    return o;
}
}  // namespace

// Both gems sit within their own radius of the ball's centre, 0.05 and 0.1 ahead against 0.2, so
// the single frame after they are placed touches both. A pickup that handled just one contact a
// frame would leave the count at 1.
TEST_F(RunTest, TwoGemsTouchedInOneFrameCountTwoEachWithItsSparkle) {
    StartRun();
    Frame();
    GameManager& game = Game();
    const engine::Vector3 at = Ball().Position();
    engine::SceneObject* carrier = eng.CreateObject("Carrier");
    engine::Ref<engine::SceneObject> a =
        TriggerAt(eng, "GemA", "Gem", &carrier->GetTransform(), at + engine::Vector3(0, 0, 0.05f));
    engine::Ref<engine::SceneObject> b =
        TriggerAt(eng, "GemB", "Gem", &carrier->GetTransform(), at + engine::Vector3(0, 0, 0.1f));
    engine::Ref<engine::SceneObject> other = TriggerAt(eng, "Marker", "Untagged", &carrier->GetTransform(), at);
    Frame();
    EXPECT_EQ(RunOf(game).collectedGems, 2);
    EXPECT_FALSE(a) << "picked-up gems are gone";
    EXPECT_FALSE(b);
    EXPECT_TRUE(other) << "anything not tagged Gem is left alone";
    std::vector<engine::ParticleSystem*> sparkles;
    // Searching below the carrier proves the parent as well as the count: a sparkle hung on the
    // gem itself would have gone with it.
    carrier->GetComponentsInChildren(sparkles);
    EXPECT_EQ(sparkles.size(), 2u) << "the sparkles ride with the gem's carrier";
    EXPECT_TRUE(AudioManager::Current()->gemCollect->IsPlaying());
    EXPECT_EQ(PlayerProgress::Gems(), 0) << "the run's gems reach the balance only at its end";
}

TEST_F(RunTest, GemSparklesEndThemselves) {
    StartRun();
    // Called directly and with no parent, so the sparkle has no carrier whose removal could end
    // it. It must go by itself within two seconds, 240 frames at the fixture's 1/120.
    Game().GemCollected({0, 2, 3}, nullptr);
    std::vector<engine::ParticleSystem*> live = eng.FindAll<engine::ParticleSystem>();
    ASSERT_EQ(live.size(), 1u);
    engine::Ref<engine::ParticleSystem> sparkle = live[0];
    Seconds(2);
    EXPECT_FALSE(sparkle);
}

TEST_F(RunTest, AudioManagerMakesThreeSourcesAndSurvivesASecondCopy) {
    Load();
    Frame();
    AudioManager* first = AudioManager::Current();
    ASSERT_NE(first, nullptr);
    struct Expect {
        engine::Ref<engine::AudioSource> source;
        const char* clip;
        float volume, pitch;
    };
    for (const Expect& e : {Expect{first->uiClick, "UIClick", 1, 1}, Expect{first->gemCollect, "Coin", 0.4f, 1.5f},
                            Expect{first->jump, "Jump", 0.6f, 1.1f}}) {
        ASSERT_TRUE(e.source) << e.clip;
        ASSERT_TRUE(e.source->Clip()) << e.clip;
        EXPECT_EQ(e.source->Clip()->ResourcePath().find(e.clip) != std::string::npos, true) << e.clip;
        EXPECT_FLOAT_EQ(e.source->Volume(), e.volume) << e.clip;
        EXPECT_FLOAT_EQ(e.source->Pitch(), e.pitch) << e.clip;
        EXPECT_FALSE(e.source->PlayOnAwake());
        EXPECT_FALSE(e.source->IsPlaying()) << "nothing plays by itself";
    }

    // The game scene again, bringing its own copy: the first stays in charge.
    eng.Scenes().LoadScene(0);
    Frame(2);
    EXPECT_EQ(AudioManager::Current(), first);
    EXPECT_EQ(eng.FindAll<AudioManager>().size(), 1u);
    std::vector<engine::AudioSource*> sources;
    first->Owner().GetComponents(sources);
    // Three and not six: the refused copy must not add its own set of sources to the survivor.
    EXPECT_EQ(sources.size(), 3u);
    int named = 0;
    // Counted by name because FindAll above sees components only: an object that had lost its
    // AudioManager but stayed in the scene would pass there and show up here.
    eng.VisitObjects([&](engine::SceneObject& o) {
        named += o.Name() == "AudioManager";
        return true;
    });
    EXPECT_EQ(named, 1) << "the copy's whole object went";

    // A copy added by code loses its object at the end of that frame.
    engine::Ref<engine::SceneObject> extra = eng.CreateObject("Extra");
    extra->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Current(), first);
    Frame();
    EXPECT_FALSE(extra);
}

// The cue named jump is the landing's sound. The flag isJumping marks the flight: the source is
// still silent just after it rises and is playing once it has dropped again.
TEST_F(RunTest, LandingPlaysTheJumpCueAndTheTakeOffDoesNot) {
    StartRun();
    GameManager& game = Game();
    while (Ball().Position().z < 3.3f) Frame();
    Tap();
    Frame();
    ASSERT_TRUE(RunOf(game).isJumping);
    EXPECT_FALSE(AudioManager::Current()->jump->IsPlaying());
    while (RunOf(game).isJumping) Frame();
    EXPECT_TRUE(AudioManager::Current()->jump->IsPlaying());
}

TEST_F(RunTest, CountersAreStoredAndSavedAtOnce) {
    auto store = engine::PreferenceStore::InMemory();
    // The test owns the store and Prefs keeps using it, so the last line has to detach it before
    // the store is destroyed.
    engine::Prefs::Use(store.get());
    EXPECT_EQ(PlayerProgress::BestScore(), 0);
    EXPECT_EQ(PlayerProgress::Gems(), 0);
    EXPECT_EQ(PlayerProgress::GamesPlayed(), 0);
    PlayerProgress::SetBestScore(42);
    PlayerProgress::AddGems(5);
    PlayerProgress::AddGems(7);
    PlayerProgress::SetGamesPlayed(3);
    EXPECT_FALSE(store->HasUnsavedChanges());
    // Read from the store by key, past PlayerProgress: these names are what saved progress is
    // found under. The gems show that AddGems adds to what is stored, 5 + 7 = 12.
    EXPECT_EQ(store->GetInt("score"), 42);
    EXPECT_EQ(store->GetInt("gems"), 12);
    EXPECT_EQ(store->GetInt("gamesPlayed"), 3);
    engine::Prefs::Use(nullptr);
}

TEST_F(RunTest, SummaryFollowsTheRunThroughItsStates) {
    auto state = [] { return nlohmann::json::parse(RunSummaryJson())["state"].get<std::string>(); };
    EXPECT_EQ(state(), "none");
    Load();
    Frame();
    EXPECT_EQ(state(), "waiting");
    PressPrompt();
    EXPECT_EQ(state(), "rolling");
    while (Ball().Position().z < 3.3f) Frame();
    Tap();
    Frame();
    EXPECT_EQ(state(), "jumping");
    while (GameManager::GameStarted) Frame();
    // The loop stops in the frame the run stops, before the game-over step half a second later, so
    // the state is not yet a final one. The score of 1 is the landing after the single tap above;
    // with no second tap the ball rolls off.
    EXPECT_EQ(state(), "fallen");
    const auto s = nlohmann::json::parse(RunSummaryJson());
    EXPECT_EQ(s["score"], 1);
    EXPECT_EQ(s["scene"], "Game");
    EXPECT_EQ(s["livePlanks"], 20);
    for (const char* key : {"frames", "collectedGems", "speed", "bestScore", "gems"}) {
        EXPECT_TRUE(s.contains(key)) << key;
    }
}

TEST_F(RunTest, ButtonsWithAClickCuePlayItAndStaySilentWithoutTheCuePlayer) {
    Load();
    Frame();
    engine::SceneObject* o = eng.CreateObject("Button");
    o->AddComponent<UIClick>();
    Frame();
    engine::Button* button = o->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->Press();
    EXPECT_TRUE(AudioManager::Current()->uiClick->IsPlaying());

    engine::Destroy(&AudioManager::Current()->Owner());
    Frame();
    ASSERT_EQ(AudioManager::Current(), nullptr);
    button->Press();  // no cue player: nothing, and no fault
}

// A forward roll by an angle t carries up to (0, cos t, sin t), so z above 0.01 asks for a little
// over half a degree of spin, and x near 0 rules out a sideways tilt.
TEST_F(RunTest, BallSpinsForwardAsItRolls) {
    StartRun();
    Frame();
    // The top of the ball turns towards the direction of travel.
    EXPECT_GT((Ball().Rotation() * engine::Vector3::up).z, 0.01f);
    EXPECT_NEAR((Ball().Rotation() * engine::Vector3::up).x, 0, 1e-5);
}

TEST_F(RunTest, ColourSettersReachTheFogAndTheSparkles) {
    Load();
    Frame();
    engine::SceneObject* o = eng.CreateObject("Colours");
    auto* fog = o->AddComponent<FogColor>();
    auto* sparkle = o->AddComponent<engine::ParticleSystem>();
    auto* particles = o->AddComponent<ParticlesColorController>();
    particles->system = sparkle;
    const engine::Color c{0.2f, 0.4f, 0.6f, 1};
    fog->SetColor(c);
    EXPECT_EQ(engine::RenderSettings::FogColor(), c);
    particles->SetStartColor(c);
    EXPECT_EQ(sparkle->main.startColor, c);
    // Scenes bind them as colour listeners by these names.
    EXPECT_EQ(engine::TypeRegistry::Find("FogColor")->FindMethod("Color")->arg, engine::ArgKind::Color);
    // The registered names leave out the Set of the C++ methods. Scene data refers to them as
    // text, so a rename would break the binding without a compile error.
    EXPECT_EQ(engine::TypeRegistry::Find("ParticlesColorController")->FindMethod("StartColor")->arg,
              engine::ArgKind::Color);
    engine::RenderSettings::Reset();
}
