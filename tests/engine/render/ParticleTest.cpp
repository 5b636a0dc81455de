/*
 * Steps particle systems through frames of a headless engine and checks how many particles live,
 * when a system counts as finished and how its particles look and move. Some tests let the system
 * start by itself and pass time with Frame; others turn playOnAwake off and place particles with
 * Emit, so that no others are present. Start-up settings are written after AddComponent and before
 * the first Frame or Emit, so the first particles already use them. Frame counts assume sixty
 * frames to the second.
 */
#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleTest : public HeadlessRenderTest {
protected:
    ParticleSystem* MakeSystem(const char* name = "Particles") {
        auto* ps = eng.CreateObject(name)->AddComponent<ParticleSystem>();
        return ps;
    }
};

}  // namespace

TEST_F(ParticleTest, BurstLivesItsLifetimeThenIsGone) {
    ParticleSystem* ps = MakeSystem();
    // Both ends of the range are equal, so the whole burst expires together and the counts can be
    // exact.
    ps->main.startLifetime = {0.5f, 0.5f};
    ps->emission.burstCount = 12;
    Frame();
    EXPECT_EQ(ps->ParticleCount(), 12);
    Frame(20);  // 0.35 s
    EXPECT_EQ(ps->ParticleCount(), 12);
    Frame(12);  // past 0.5 s
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsAlive());  // emission runs for the whole second
    // That makes 63 frames, or 1.05 s: both the emission and the last particle are over, and
    // IsAlive needs one of them.
    Frame(30);
    EXPECT_FALSE(ps->IsAlive());
}

// A template of pickup particles ends itself once everything has faded.
TEST_F(ParticleTest, DestroyWhenDoneRemovesTheObjectOnlyWhenDone) {
    ParticleSystem* ps = MakeSystem("Pickup");
    ps->main.duration = 0.5f;
    ps->main.startLifetime = {0.3f, 0.3f};
    ps->main.stopAction = ParticleStopAction::Destroy;
    // The object takes its system with it when it is destroyed, so ps must not be used after the
    // last Frame; the Ref can still be asked.
    Ref<SceneObject> obj = &ps->Owner();
    Frame(27);  // 0.45 s: still emitting, though the burst is gone
    EXPECT_TRUE(obj.Alive());
    EXPECT_EQ(ps->ParticleCount(), 0);
    Frame(6);
    EXPECT_FALSE(obj);
}

TEST_F(ParticleTest, DisableWhenDoneDeactivatesAndPlaysAgainWhenShown) {
    ParticleSystem* ps = MakeSystem();
    ps->main.duration = 0.1f;
    ps->main.startLifetime = {0.1f, 0.1f};
    ps->main.stopAction = ParticleStopAction::Disable;
    // Fifteen frames are 0.25 s, enough for 0.1 s of emission and 0.1 s of life even one after the
    // other.
    Frame(15);
    EXPECT_FALSE(ps->Owner().ActiveSelf());
    ps->Owner().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
}

// The start colour can change at run time (a colour event drives it); only
// particles sent out afterwards take it.
TEST_F(ParticleTest, StartColourSetAtRunTimeColoursNewParticles) {
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = false;
    // ColorOf lowers alpha with age while fading is on; without it the exact colour comparisons
    // below do not depend on age.
    ps->fadeOut = false;
    ps->main.startColor = Color::red;
    ps->Emit(3);
    ParticleSystem::MainModule* module = &ps->main;
    module->startColor = Color::blue;
    ps->Emit(2);
    ASSERT_EQ(ps->ParticleCount(), 5);
    int red = 0, blue = 0;
    for (const auto& p : ps->Particles()) {
        red += ps->ColorOf(p) == Color::red;
        blue += ps->ColorOf(p) == Color::blue;
    }
    EXPECT_EQ(red, 3);
    EXPECT_EQ(blue, 2);
}

TEST_F(ParticleTest, LocalParticlesRideAlongWorldParticlesStay) {
    SceneObject* carrier = eng.CreateObject("Segment");
    auto make = [&](bool world) {
        SceneObject* o = eng.CreateObject(world ? "World" : "Local");
        o->GetTransform().SetParent(&carrier->GetTransform(), false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.worldSpace = world;
        ps->main.playOnAwake = false;
        ps->main.startSpeed = {0, 0};
        ps->Emit(1);
        return ps;
    };
    ParticleSystem* local = make(false);
    ParticleSystem* world = make(true);
    // Neither particle has any speed and no frame runs, so the carrier's move is all that can set
    // them apart.
    carrier->GetTransform().SetPosition({5, 0, 0});
    EXPECT_TRUE(Approximately(local->WorldPositionOf(local->Particles()[0]), {5, 0, 0}));
    EXPECT_TRUE(Approximately(world->WorldPositionOf(world->Particles()[0]), {0, 0, 0}));
}

TEST_F(ParticleTest, GravityPullsParticlesDown) {
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = {0, 0};
    // The particle must outlast the simulated second, or Particles()[0] would not exist below.
    ps->main.startLifetime = {5, 5};
    ps->main.gravityModifier = 1;
    ps->Emit(1);
    Frame(60);  // one second
    const auto& p = ps->Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // A fall from rest covers 9.81 / 2 = 4.905 units in one second; the looser bound leaves room
    // for stepwise integration.
    EXPECT_LT(p.position.y, -4.5f);
}

TEST_F(ParticleTest, LoopingStreamKeepsGoingWithinItsCap) {
    ParticleSystem* ps = MakeSystem();
    ps->main.loop = true;
    ps->main.startLifetime = {1, 1};
    ps->emission.burstCount = 0;
    ps->emission.rateOverTime = 30;
    ps->main.maxParticles = 1000;
    // Three seconds are well past the first lifetime, so births and deaths balance: 30 per second
    // times 1 s of life is about 30 alive.
    Frame(180);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_NEAR(ps->ParticleCount(), 30, 3);
    ps->main.maxParticles = 10;
    // Clearing first means the 10 below come from refilling under the new cap, not from particles
    // left over.
    ps->Clear();
    Frame(60);
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->Stop();
    // One frame more than the lifetime, so even a particle born just before Stop is gone.
    Frame(61);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, FadesAndShrinksOverItsLife) {
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = {1, 1};
    ps->main.startSize = {0.4f, 0.4f};
    ps->emission.burstCount = 1;
    Frame(30);  // half a second in
    const auto& p = ps->Particles()[0];
    // Alpha and size both fall in a straight line to half; the tolerances allow about one frame of
    // age, 1/60 of the life.
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
    EXPECT_NEAR(ps->SizeOf(p), 0.2f, 0.01f);
}
