/*
 * Checks how impulses, forces, velocity and the kinematic switch act on a rigid body, what bad
 * values do, and that Bullet objects go away with their owners. The tests on PhysicsTest make an
 * object, set its Rigidbody, run frames of 1/120 s and read velocity and position back. The
 * lifetime and history tests build their own Engine and PhysicsSystem, because they need control
 * over when a world begins and ends.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "tests/support/Frames.h"

using namespace engine;

namespace {
struct ImpulseCase {
    float mass;
    bool impulseFirst;  // the impulse comes while the body is still kinematic
};
class ImpulseTest : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};
}  // namespace

// The velocity changes by impulse over mass, whether the impulse comes before or after the switch
// to dynamic. With mass 2 that is -5 / 2 = -2.5, and one frame of gravity adds -9.81 / 120 =
// -0.082, giving about -2.58.
TEST_P(ImpulseTest, BodyMadeDynamicFallsWithFiveOverMassAtOnce) {
    const ImpulseCase c = GetParam();
    SphereCollider* ball = Ball("Ball", {0, 10, 0}, 0.5f, true, true);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(c.mass);
    Frame();
    if (c.impulseFirst) {
        // No frame runs before the switch, so the body itself must carry the impulse over from its
        // kinematic state.
        rb->AddForce({0, -5, 0}, ForceMode::Impulse);
        rb->SetKinematic(false);
    } else {
        rb->SetKinematic(false);
        rb->AddForce({0, -5, 0}, ForceMode::Impulse);
    }
    EXPECT_FLOAT_EQ(rb->Velocity().y, -5 / c.mass);
    Frame();
    const float dt = 1.0f / 120;
    EXPECT_NEAR(rb->Velocity().y, -5 / c.mass - 9.81f * dt, 1e-3f);
    EXPECT_LT(ball->GetTransform().Position().y, 10 - 5 / c.mass * dt * 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Masses, ImpulseTest,
                         ::testing::Values(ImpulseCase{1, false}, ImpulseCase{2, false}, ImpulseCase{0.5f, false},
                                           ImpulseCase{1, true}, ImpulseCase{4, true}));

TEST_F(PhysicsTest, KinematicBodyStaysPutWhateverItsVelocityAndStopsWhenMadeKinematic) {
    SphereCollider* ball = Ball("Ball", {0, 10, 0}, 0.5f, true, true);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({0, -3, 0});
    Frame(10);
    EXPECT_EQ(ball->GetTransform().Position(), (Vector3{0, 10, 0}));
    rb->SetKinematic(false);
    Frame(10);
    // The -3 set while kinematic was kept: 10 frames at 3 units/s drop 3 * 10 / 120 = 0.25.
    // Gravity alone would drop only about 0.04 in that time, so a lost velocity fails here.
    EXPECT_LT(ball->GetTransform().Position().y, 10 - 0.25f);
    // The fall floor of the ball: kinematic again, velocity zero, it hangs.
    rb->SetKinematic(true);
    rb->SetVelocity({});
    const Vector3 held = ball->GetTransform().Position();
    Frame(10);
    EXPECT_EQ(ball->GetTransform().Position(), held);
    EXPECT_EQ(rb->Velocity(), Vector3::zero);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheyShould) {
    SphereCollider* ball = Ball("Ball", {0, 0, 0}, 0.5f, true, false);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(2);
    rb->AddForce({4, 0, 0}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb->Velocity().x, 4);
    rb->AddForce({240, 0, 0}, ForceMode::Force);  // 120 m/s^2 for one 1/120 s step
    // A Force waits for the next step, so nothing has changed yet; that step then adds 240 / 2 /
    // 120 = 1, which makes 5.
    EXPECT_FLOAT_EQ(rb->Velocity().x, 4);
    Frame();
    EXPECT_NEAR(rb->Velocity().x, 5, 1e-4f);
    Frame();
    EXPECT_NEAR(rb->Velocity().x, 5, 1e-4f);  // a force lasts one step
}

TEST_F(PhysicsTest, BadValuesAreRefusedWithALogLine) {
    LogCapture log;
    Rigidbody* rb = engine.CreateObject("Body")->AddComponent<Rigidbody>();
    rb->SetMass(-1);
    // NaN needs a case of its own: every ordered comparison with it is false, so a plain "mass <=
    // 0" test would let it through.
    rb->SetMass(std::nanf(""));
    rb->SetVelocity({INFINITY, 0, 0});
    EXPECT_EQ(rb->Mass(), 1);
    EXPECT_EQ(rb->Velocity(), Vector3::zero);
    EXPECT_TRUE(log.ContainsSubstring("mass must be a positive number"));
    EXPECT_TRUE(log.ContainsSubstring("velocity must be finite"));
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveNoBulletObjectsBehind) {
    const int before = PhysicsSystem::LiveBulletObjects();
    std::vector<SceneObject*> made;
    for (int i = 0; i < 10; ++i) {
        SphereCollider* s = Ball("Ball" + std::to_string(i), {float(i) * 3, 0, 0}, 0.5f, i % 2 == 0, i % 3 == 0);
        s->Owner().AddComponent<BoxCollider>()->SetTrigger(i % 2 == 1);
        made.push_back(&s->Owner());
    }
    Frame(3);
    // The five even objects have a body that holds both solid colliders as one object: 5. The five
    // odd ones have no body, so sphere and trigger box count separately: 10. Together 15.
    EXPECT_EQ(physics.CollisionObjectCount(), 20 - 5);  // a body holds its solid colliders
    EXPECT_GT(PhysicsSystem::LiveBulletObjects(), before);
    for (SceneObject* o : made) Destroy(o);
    Frame();
    EXPECT_EQ(physics.CollisionObjectCount(), 0);
    EXPECT_EQ(PhysicsSystem::LiveBulletObjects(), before);
}

TEST(PhysicsLifetime, SystemOrEngineMayGoFirstWithBodiesAlive) {
    RegisterPhysicsTypes();
    const int before = PhysicsSystem::LiveBulletObjects();
    {
        Engine engine;
        auto physics = std::make_unique<PhysicsSystem>(engine);
        SceneObject* o = engine.CreateObject("Ball");
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* box = o->AddComponent<BoxCollider>();
        engine.RunFrame(test_support::kFineStep);
        physics.reset();  // the system first: components carry on without a world
        EXPECT_EQ(PhysicsSystem::LiveBulletObjects(), before);
        // The component must keep this size while there is no world. The last ray of this block
        // shows it: a box of size 2 has its top at y = 1, one of the default size at 0.5.
        box->SetSize({2, 2, 2});
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, FLT_MAX, LayerMask::Everything(), hit));
        engine.RunFrame(test_support::kFineStep);
        // A new system takes in what is already there.
        PhysicsSystem again(engine);
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, FLT_MAX, LayerMask::Everything(), hit));
        EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    }
    EXPECT_EQ(PhysicsSystem::LiveBulletObjects(), before);
    {
        auto engine = std::make_unique<Engine>();
        PhysicsSystem physics(*engine);
        engine->CreateObject("Box")->AddComponent<BoxCollider>();
        engine->RunFrame(test_support::kFineStep);
        // The system outlives its engine here: it must have let go of the collider by the next
        // line, and its destructor runs at the closing brace with the engine already gone.
        engine.reset();  // the engine first
        EXPECT_EQ(physics.CollisionObjectCount(), 0);
    }
    EXPECT_EQ(PhysicsSystem::LiveBulletObjects(), before);
}

TEST_F(PhysicsTest, TemplatesBringTheirFieldsAndStayOutOfTheWorldUntilCloned) {
    const Json root = Json::parse(R"({
        "name": "Gem", "tag": "Gem", "layer": "Track",
        "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 3}},
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "center": [0, 1, 0], "isTrigger": false}}
        ]})");
    Template tpl("Gem.template.json", root);
    Rigidbody* proto = tpl.Prototype().GetComponent<Rigidbody>();
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->IsKinematic());
    EXPECT_EQ(proto->Mass(), 3);
    EXPECT_EQ(physics.CollisionObjectCount(), 0);  // the dormant copy is not in the world

    SceneObject* clone = tpl.Instantiate({0, 0, 0}, Quaternion::identity);
    ASSERT_NE(clone, nullptr);
    RaycastHit hit;
    // The Track mask shows that the layer came from the template too. Size 2 around a centre at y
    // = 1 spans 0 to 2, so the ray meets the top at 2.
    ASSERT_TRUE(Down({0, 10, 0}, hit, Layers::GetMask({"Track"})));
    EXPECT_EQ(hit.Object(), clone);
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    Frame(10);
    EXPECT_EQ(clone->GetTransform().Position(), Vector3::zero);  // kinematic: no fall
}

namespace {

// A kinematic ball held on a plank for `held` frames, as the run steers it,
// then let go with a push towards the plank's end: where it is in each of
// the next frames, while it rolls off the edge and falls.
std::vector<Vector3> FallAfterHolding(int held) {
    test_support::ResetProcessState();
    Engine engine;
    PhysicsSystem physics(engine);
    engine.CreateObject("Plank")->AddComponent<BoxCollider>()->SetSize({1, 0.25f, 4});
    SceneObject* ball = engine.CreateObject("Ball");
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    const float y = 0.125f + 0.25f;
    for (int i = 0; i < held; ++i) {
        // z sweeps from -1.5 to 1.49 and jumps back after 300 frames. The plank reaches from -2 to
        // 2, so the ball stays above it.
        ball->GetTransform().SetPosition({0, y, -1.5f + 0.01f * static_cast<float>(i % 300)});
        engine.RunFrame(test_support::kFineStep);
    }
    // However long the hold was, the ball is let go from this one place, 0.4 before the plank's
    // edge at z = 2; otherwise the two paths could not be equal.
    ball->GetTransform().SetPosition({0, y, 1.6f});
    engine.RunFrame(test_support::kFineStep);
    rb->SetKinematic(false);
    rb->SetVelocity({0, 0, 2});
    std::vector<Vector3> path;
    for (int i = 0; i < 90; ++i) {
        engine.RunFrame(test_support::kFineStep);
        path.push_back(ball->GetTransform().Position());
    }
    return path;
}

}  // namespace

TEST(PhysicsHistory, ABallLetGoFallsTheSameHoweverLongItWasHeldOnThePlank) {
    RegisterPhysicsTypes();
    const std::vector<Vector3> soon = FallAfterHolding(1);
    const std::vector<Vector3> late = FallAfterHolding(400);
    // It rolled on the plank before it fell: the contacts were there.
    ASSERT_NEAR(soon[10].y, 0.125f + 0.25f, 0.02f);
    EXPECT_LT(soon.back().y, -0.5f) << "and then it fell off its end";
    EXPECT_EQ(soon, late) << "nothing of the time held may reach the fall";
    test_support::ResetProcessState();
}
