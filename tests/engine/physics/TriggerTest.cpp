/*
 * Checks when trigger colliders report a contact, by moving transforms, running frames and reading
 * the object names that TriggerLog components gathered in `others`. A test first builds its
 * colliders and logs, then repeats one cycle: change a transform, call Frame so the world takes it
 * up, compare the log. The early tests use one ball and one box; the last, parameterised one works
 * out from plain distances which frames should begin a contact and holds the log to that count
 * after every frame.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

// A ball that the test moves by hand along Z, through a trigger gem at z = 5.
class GemPass : public PhysicsTest {
protected:
    // The base SetUp comes first because Ball and Box build into the world it prepares. The ball
    // gets a kinematic body, so gravity leaves it where a test puts it. Box takes full sizes: the
    // gem spans z 4.75 to 5.25, and with the ball's radius of 0.5 the two overlap while the ball's
    // z lies between 4.25 and 5.75.
    void SetUp() override {
        PhysicsTest::SetUp();
        ball = Ball("Ball", {0, 0, 0}, 0.5f, true, true);
        ballLog = ball->Owner().AddComponent<TriggerLog>();
        gem = Box("Gem", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
        gem->SetTrigger(true);
        gemLog = gem->Owner().AddComponent<TriggerLog>();
    }
    // The position is written before the frames run, so the contacts of the first frame already
    // belong to the new place; any further frames look at a ball that stands still.
    void MoveBallTo(float z, int frames = 1) {
        ball->GetTransform().SetPosition({0, 0, z});
        Frame(frames);
    }
    SphereCollider* ball = nullptr;
    BoxCollider* gem = nullptr;
    TriggerLog* ballLog = nullptr;
    TriggerLog* gemLog = nullptr;
};

}  // namespace

TEST_F(GemPass, ContactBeginIsReportedOnceToBothSidesWhileTheyOverlap) {
    MoveBallTo(3, 5);
    EXPECT_TRUE(ballLog->others.empty());
    // All these stops lie inside the overlap range of 4.25 to 5.75, so the contact is unbroken
    // over two frames at each. The lists are compared whole, so a begin repeated in a later frame
    // would fail.
    for (float z = 4.3f; z <= 5.7f; z += 0.1f) MoveBallTo(z, 2);  // overlapping for many frames
    EXPECT_EQ(ballLog->others, std::vector<std::string>{"Gem"});
    EXPECT_EQ(gemLog->others, std::vector<std::string>{"Ball"});
}

TEST_F(GemPass, LeavingAndComingBackBeginsAgain) {
    MoveBallTo(5, 3);
    // At z = 8 the ball's near side is at 7.5, well past the gem's far face at 5.25. Parting adds
    // no entry, so the count stays at 1 until the ball returns.
    MoveBallTo(8, 3);
    EXPECT_EQ(ballLog->others.size(), 1u);
    MoveBallTo(5, 3);
    EXPECT_EQ(ballLog->others.size(), 2u);
    EXPECT_EQ(gemLog->others.size(), 2u);
}

TEST_F(GemPass, SwitchingTheTriggerOffAndOnWhileInsideBeginsAgain) {
    MoveBallTo(5, 2);
    gem->SetEnabled(false);
    // These frames let the world see the gem gone. The ball never moves here, so the second begin
    // can come from the switch alone.
    Frame(2);
    gem->SetEnabled(true);
    Frame(2);
    EXPECT_EQ(ballLog->others.size(), 2u);
}

TEST_F(GemPass, TwoGemsTouchedInOneFrameCountTwice) {
    // Reaches down to y = 0.05, so a ball centred at z = 5 touches both gems in the same frame,
    // while at its start at z = 0 it touches neither.
    BoxCollider* second = Box("Gem2", {0, 0.3f, 5.2f}, {0.5f, 0.5f, 0.5f});
    second->SetTrigger(true);
    MoveBallTo(5);
    std::vector<std::string> seen = ballLog->others;
    // Sorted because the order of two begins within one frame is not something this test fixes.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Gem", "Gem2"}));
}

TEST_F(GemPass, ASideDestroyedByAnEarlierHookGetsNothingMore) {
    // The pickup destroys the gem; later components of the ball must not be
    // told about a gem that is already gone.
    struct Pickup : Component {
        // Destroys the other side from inside the hook, while components further down the ball's
        // list still wait for the same contact.
        void OnTriggerBegin(Collider& other) override { Destroy(&other.Owner()); }
    };
    // On the ball, in order: ..., ballLog, Pickup, late.
    ball->Owner().AddComponent<Pickup>();
    auto* late = ball->Owner().AddComponent<TriggerLog>();
    MoveBallTo(5);
    EXPECT_EQ(ballLog->others, std::vector<std::string>{"Gem"});
    EXPECT_TRUE(late->others.empty());
    Frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 5}, Vector3::down, FLT_MAX, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.Object()->Name(), "Ball");  // the gem has gone from the world
}

TEST_F(GemPass, ADestroyedGemIsNotReportedAndLeavesTheWorld) {
    // Destroyed before the ball comes near, with a frame for the removal to take effect, so the
    // move that follows goes to an empty place.
    Destroy(&gem->Owner());
    Frame();
    MoveBallTo(5, 3);
    EXPECT_TRUE(ballLog->others.empty());
}

namespace {
enum class BallBody { Kinematic, Dynamic, None };
struct BodyCase {
    BallBody body;
    // How many begins the ball's log must hold after three frames; 1 also rules out a repeat in
    // each frame.
    size_t begins;
};
class TriggerNeedsABody : public PhysicsTest, public ::testing::WithParamInterface<BodyCase> {};
}  // namespace

TEST_P(TriggerNeedsABody, AContactNeedsABodyOnOneSide) {
    const BodyCase c = GetParam();
    // The ball starts inside the gem; a dynamic one floats there.
    SphereCollider* ball = Ball("Ball", {0, 0, 0}, 0.5f, c.body != BallBody::None, c.body == BallBody::Kinematic);
    // Without a body there is no Rigidbody to fetch, hence the null check. Gravity is switched off
    // so that the dynamic ball stays inside the gem instead of falling.
    if (Rigidbody* rb = ball->GetComponent<Rigidbody>()) rb->SetUseGravity(false);
    auto* log = ball->Owner().AddComponent<TriggerLog>();
    Box("Gem", {0, 0, 0}, {1, 1, 1})->SetTrigger(true);
    Frame(3);
    EXPECT_EQ(log->others.size(), c.begins);
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerNeedsABody,
                         ::testing::Values(BodyCase{BallBody::Kinematic, 1}, BodyCase{BallBody::Dynamic, 1},
                                           BodyCase{BallBody::None, 0}));

TEST_F(PhysicsTest, AFallingBallPassesThroughATriggerAndLandsOnSolidGround) {
    SphereCollider* ball = Ball("Ball", {0, 3, 0}, 0.5f, true, false);
    auto* log = ball->Owner().AddComponent<TriggerLog>();
    // Spans y 1.25 to 1.75, so the ball first touches it when its centre drops to about 2.25, and
    // at rest, with its top at y = 1, it has left it again.
    Box("Gem", {0, 1.5f, 0}, {1, 0.5f, 1})->SetTrigger(true);
    // Centred half a unit down and one unit high, its top is at y = 0, so a ball of radius 0.5
    // comes to rest with its centre at 0.5. The speed is checked as well, since a ball falling
    // past that height would meet the position check for a moment.
    Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
    Frame(240);
    EXPECT_EQ(log->others, std::vector<std::string>{"Gem"});
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ATriggerLeftFarAwayBeginsInTheFrameItsRootTurnsItOntoTheBall) {
    SphereCollider* ball = Ball("Ball", {0, 0, -30}, 0.5f, true, true);
    auto* ballLog = ball->Owner().AddComponent<TriggerLog>();
    SceneObject* root = engine.CreateObject("Track");
    SceneObject* carrier = engine.CreateObject("Carrier");
    carrier->GetTransform().SetParent(&root->GetTransform(), false);
    carrier->GetTransform().SetLocalPosition({0, 0, 30});
    BoxCollider* gem = Box("Gem", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, &carrier->GetTransform());
    gem->SetTrigger(true);
    // Turned about, on and off the ball, and easing in between.
    for (int turn = 0; turn < 3; ++turn) {
        // Ten degrees puts the gem near (5.2, 0, 29.5), far from the ball at z = -30, and the four
        // frames there let the contact of the turn before end.
        root->GetTransform().SetRotation(Quaternion::Euler(0, 10, 0));
        carrier->GetTransform().SetLocalPosition({0, 0, 30.0f + static_cast<float>(turn)});
        Frame(4);
        EXPECT_EQ(ballLog->others.size(), static_cast<size_t>(turn));
        // The carrier has to be back at 30 before the half turn: from 32 the gem would land at z =
        // -32, two units from the ball, where the reach is only 0.75.
        carrier->GetTransform().SetLocalPosition({0, 0, 30});
        root->GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
        // A single frame, so a begin that came one frame late would fail.
        Frame();
        EXPECT_EQ(ballLog->others.size(), static_cast<size_t>(turn) + 1);
    }
}

namespace {

// A small trigger gem hangs three units off the axis of a track root, under
// a carrier, far from a kinematic ball. Early on the root rolls a quarter
// turn, and from then on trembles by a hair every frame: the world still
// holds the gem where it was before the roll, and until something brings
// the two together it is only looked at from afar. Each case keeps still
// long enough for that, then moves one thing; the gem must begin on the
// ball in exactly the frames where the two spheres come to overlap.
struct FarGem {
    // Borrowed pointers: the scene objects made by the test own these transforms and outlive the
    // struct.
    Transform* ball;
    Transform* root;
    Transform* carrier;
    Transform* gem;
    Transform* otherRoot;
};

struct Approach {
    const char* what;
    Vector3 ball;  // where the ball waits
    // Must exceed kStill where the move starts there, and leave enough frames after it for the two
    // to meet.
    int frames;
    // A plain function pointer, so a case can capture nothing and has to work out its pose from
    // the frame number.
    void (*move)(const FarGem& s, int frame);
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its words instead of
// its raw bytes.
void PrintTo(const Approach& a, std::ostream* os) { *os << a.what; }

class FarTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<Approach> {};

constexpr float kGemRadius = 0.25f;
constexpr float kBallRadius = 0.5f;
constexpr int kStill = 60;  // frames before anything comes near

// A quarter turn about Z takes the gem from (0, 3, 0) to (-3, 0, 0). The tremble of 0.001 degrees
// shifts it by only about 0.00005 units, far below the margin the test demands around the point of
// touching.
void Roll(const FarGem& s, int frame) {
    const float tremble = frame % 2 ? 0.001f : 0.0f;
    s.root->SetLocalRotation(Quaternion::Euler(0, 0, (frame >= 5 ? 90.0f : 0.0f) + tremble));
}

}  // namespace

TEST_P(FarTriggerTest, BeginsInTheFramesTheBallComesToOverlapIt) {
    const Approach& a = GetParam();
    SphereCollider* ball = Ball("Ball", a.ball, kBallRadius, true, true);
    auto* ballLog = ball->Owner().AddComponent<TriggerLog>();
    SceneObject* root = engine.CreateObject("Track");
    SceneObject* other = engine.CreateObject("OtherTrack");
    other->GetTransform().SetPosition({0, 0, -30});
    SceneObject* carrier = engine.CreateObject("Carrier");
    carrier->GetTransform().SetParent(&root->GetTransform(), false);
    SceneObject* gem = engine.CreateObject("Gem");
    gem->GetTransform().SetParent(&carrier->GetTransform(), false);
    gem->GetTransform().SetLocalPosition({0, 3, 0});
    auto* sphere = gem->AddComponent<SphereCollider>();
    sphere->SetRadius(kGemRadius);
    sphere->SetTrigger(true);
    const FarGem s{&ball->GetTransform(), &root->GetTransform(), &carrier->GetTransform(), &gem->GetTransform(),
                   &other->GetTransform()};
    // Lets the world take in the gem at (0, 3, 0) before the root rolls.
    Frame(3);

    size_t begins = 0;
    bool overlapped = false;
    for (int i = 0; i < a.frames; ++i) {
        // The roll goes first, since some moves read the gem's world position and need the one of
        // this frame.
        Roll(s, i);
        a.move(s, i);
        // 0.75 at full size; the root's scale shrinks the gem's share, so at scale 0.4 it is 0.6.
        const float reach = kBallRadius + kGemRadius * s.gem->LossyScale().x;
        const float d = Vector3::Distance(s.ball->Position(), s.gem->Position());
        // Guards the case data: this close to touching, rounding would decide the overlap and the
        // expected count would mean nothing.
        ASSERT_GT(std::fabs(d - reach), 1e-3f) << a.what << ": frame " << i << " grazes the gem";
        const bool overlaps = d < reach;
        // Only a change from apart to overlapping counts, so a long contact adds one and a return
        // after parting adds another.
        if (overlaps && !overlapped) ++begins;
        overlapped = overlaps;
        Frame();
        ASSERT_EQ(ballLog->others.size(), begins) << a.what << ": frame " << i;
    }
    // Without this a case whose path misses the gem would pass with zero begins on both sides.
    EXPECT_GE(begins, 1u) << a.what << " never brought the two together";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FarTriggerTest,
    ::testing::Values(Approach{"the ball rolls up to it",
                               {-3, 0.1f, -20},
                               420,
                               [](const FarGem& s, int i) {
                                   // With 0.1 of height between the centres they overlap within
                                   // about 0.743 along z. After 272 steps the ball is at z =
                                   // -0.688, so the begin is due in frame 332.
                                   if (i >= kStill)
                                       s.ball->SetPosition({-3, 0.1f, -20.0f + 0.071f * float(i - kStill)});
                               }},
                      Approach{"the ball is put onto it",
                               {-3, 0.1f, -20},
                               160,
                               [](const FarGem& s, int i) {
                                   if (i == 100) s.ball->SetPosition(s.gem->Position() + Vector3{0, 0.1f, 0.2f});
                                   if (i == 130) s.ball->SetPosition({-3, 0.1f, -20});
                               }},
                      Approach{"the ball passes where the world last held it",
                               {0, 3.1f, -20},
                               420,
                               [](const FarGem& s, int i) {
                                   // Stays more than four units from the gem's true place, so no
                                   // begin may come here. The upper bound leaves frame 400 to the
                                   // jump below.
                                   if (i >= kStill && i < 400)
                                       s.ball->SetPosition({0, 3.1f, -20.0f + 0.071f * float(i - kStill)});
                                   if (i == 400) s.ball->SetPosition(s.gem->Position() + Vector3{0, 0.1f, 0.2f});
                               }},
                      Approach{"its carrier brings it to the ball",
                               {-3, 0.1f, -10},
                               300,
                               [](const FarGem& s, int i) {
                                   // The roll about Z leaves z alone, so the gem travels along x =
                                   // -3 and meets the ball at z = -10 some 175 steps after kStill.
                                   if (i >= kStill) s.carrier->SetLocalPosition({0, 0, -0.053f * float(i - kStill)});
                               }},
                      Approach{"its root shrinks it onto the ball",
                               {-1.2f, 0.1f, 8},
                               260,
                               [](const FarGem& s, int i) {
                                   if (i == 0) s.carrier->SetLocalPosition({0, 0, 20});
                                   // The clamp keeps full size during the still frames. The ball
                                   // sits at 0.4 times the gem's place (-3, 0, 20), so the gem
                                   // closes in on it as the scale nears 0.4.
                                   const float scale = 1 - 0.0037f * float(std::max(0, i - kStill));
                                   s.root->SetLocalScale({scale, scale, scale});
                               }},
                      Approach{"its root is hung under one beside the ball",
                               {-3, 0.1f, -30.1f},
                               90,
                               [](const FarGem& s, int i) {
                                   // The local pose is kept, so the gem jumps from z = 0 to z =
                                   // -30 and ends about 0.14 from the ball.
                                   if (i == kStill) s.root->SetParent(s.otherRoot, false);
                               }}),
    [](const ::testing::TestParamInfo<Approach>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores here, so "the ball rolls up to
        // it" becomes "the_ball_rolls_up_to_it". The cast matters because isalnum is undefined for
        // negative char values.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });
