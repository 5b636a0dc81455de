#include <cctype>
#include <cfloat>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

// A plank hangs at distance d below the roll axis of a run frame, itself
// rolled about Z like a track segment; the frame then rolls. The ray comes
// straight down the Y axis from above.
struct RollCase {
    float segmentRoll;
    float frameRoll;
    bool hit;
};

class RolledPlankTest : public PhysicsTest, public ::testing::WithParamInterface<RollCase> {};

constexpr float kOffset = 2.0f;
constexpr float kThickness = 0.25f;

}  // namespace

TEST_P(RolledPlankTest, RayFindsThePlankOnlyWhenItLiesUnderTheRay) {
    const RollCase c = GetParam();
    SceneObject* frame = engine.CreateObject("RunFrame");
    const Quaternion segment = Quaternion::Euler(0, 0, c.segmentRoll);
    BoxCollider* plank = Box("Plank", segment * Vector3{0, -kOffset, 0}, {1, kThickness, 4}, &frame->GetTransform());
    plank->GetTransform().SetLocalRotation(segment);
    // A second plank far along the track, never under the ray.
    Box("Other", {0, -kOffset, 20}, {1, kThickness, 4}, &frame->GetTransform());

    frame->GetTransform().SetRotation(Quaternion::Euler(0, 0, c.frameRoll));
    RaycastHit hit;
    // At once, before any physics step: the query sees the frame's new roll.
    ASSERT_EQ(Down({0, 5, 0}, hit), c.hit);
    if (c.hit) {
        EXPECT_EQ(hit.collider, plank);
        EXPECT_EQ(hit.Object(), &plank->Owner());
        EXPECT_NEAR(hit.distance, 5 + kOffset - kThickness / 2, 1e-4f);
        EXPECT_NEAR(hit.point.y, -kOffset + kThickness / 2, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    } else {
        EXPECT_FALSE(hit.collider);
    }
    // And the same after a frame has stepped the world.
    Frame();
    EXPECT_EQ(Down({0, 5, 0}, hit), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Rolls, RolledPlankTest,
                         ::testing::Values(RollCase{0, 0, true}, RollCase{0, 45, false}, RollCase{0, -45, false},
                                           RollCase{-45, 45, true}, RollCase{45, 45, false}, RollCase{45, 315, true},
                                           RollCase{90, -90, true}, RollCase{-90, 45, false}));

TEST_F(PhysicsTest, LayerMaskHidesANearerBoxAndTheRayGoesOn) {
    BoxCollider* upper = Box("Upper", {0, 0, 0}, {1, 1, 1});
    BoxCollider* lower = Box("Lower", {0, -3, 0}, {1, 1, 1});
    upper->Owner().SetLayer(Layers::NameToLayer("Player"));
    lower->Owner().SetLayer(Layers::NameToLayer("Track"));
    const LayerMask track = Layers::GetMask({"Track"});
    const LayerMask player = Layers::GetMask({"Player"});

    RaycastHit hit;
    ASSERT_TRUE(Down({0, 5, 0}, hit, track));
    EXPECT_EQ(hit.collider, lower);
    ASSERT_TRUE(Down({0, 5, 0}, hit, player));
    EXPECT_EQ(hit.collider, upper);
    ASSERT_TRUE(Down({0, 5, 0}, hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, upper);
    EXPECT_FALSE(Down({0, 5, 0}, hit, LayerMask(0)));
    EXPECT_FALSE(Down({0, 5, 0}, hit, Layers::GetMask({"Water"})));

    // A layer changed on the object counts at once.
    lower->Owner().SetLayer(Layers::NameToLayer("Water"));
    EXPECT_FALSE(Down({0, 5, 0}, hit, track));
}

TEST_F(PhysicsTest, TriggersAreHitOnlyWhenTheGlobalSettingSaysSo) {
    BoxCollider* gem = Box("Gem", {0, 0, 0}, {1, 1, 1});
    gem->SetTrigger(true);
    BoxCollider* floor = Box("Floor", {0, -3, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 5, 0}, hit));
    EXPECT_EQ(hit.collider, gem);
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Down({0, 5, 0}, hit));
    EXPECT_EQ(hit.collider, floor);
}

namespace {
struct RayCase {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    const char* expected;  // nullptr: a miss
    float distance;
    Vector3 normal;
};
class RayShapeTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};
}  // namespace

// A unit box at the origin and a sphere of radius 1 at (5, 0, 0).
TEST_P(RayShapeTest, DistancePointAndNormalAreExact) {
    const RayCase c = GetParam();
    Box("Box", {0, 0, 0}, {1, 1, 1});
    Ball("Sphere", {5, 0, 0}, 1, false, false);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, c.maxDistance, LayerMask::Everything(), hit);
    if (!c.expected) {
        EXPECT_FALSE(found) << c.name;
        return;
    }
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(hit.Object()->Name(), c.expected) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    EXPECT_TRUE(Approximately(hit.normal, c.normal, 1e-4f)) << c.name;
    EXPECT_TRUE(Approximately(hit.point, c.origin + c.direction.Normalized() * c.distance, 1e-4f)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    ::testing::Values(
        RayCase{"box from above, no limit", {0, 1000, 0}, {0, -1, 0}, FLT_MAX, "Box", 999.5f, {0, 1, 0}},
        RayCase{"box from the side, long direction", {-3, 0.2f, 0}, {10, 0, 0}, FLT_MAX, "Box", 2.5f, {-1, 0, 0}},
        RayCase{"box beyond the limit", {0, 5, 0}, {0, -1, 0}, 4.4f, nullptr, 0, {}},
        RayCase{"box just within the limit", {0, 5, 0}, {0, -1, 0}, 4.5f, "Box", 4.5f, {0, 1, 0}},
        RayCase{"from inside the box goes on", {0, 0, 0}, {1, 0, 0}, FLT_MAX, "Sphere", 4, {-1, 0, 0}},
        RayCase{"sphere from above", {5, 10, 0}, {0, -1, 0}, FLT_MAX, "Sphere", 9, {0, 1, 0}},
        RayCase{"sphere grazed off centre", {5.6f, 10, 0}, {0, -1, 0}, FLT_MAX, "Sphere", 10 - 0.8f, {0.6f, 0.8f, 0}},
        RayCase{"pointing away", {0, 5, 0}, {0, 1, 0}, FLT_MAX, nullptr, 0, {}},
        RayCase{"zero direction", {0, 5, 0}, {0, 0, 0}, FLT_MAX, nullptr, 0, {}},
        RayCase{"zero length", {0, 5, 0}, {0, -1, 0}, 0, nullptr, 0, {}},
        RayCase{"between the shapes", {2.5f, 5, 0}, {0, -1, 0}, FLT_MAX, nullptr, 0, {}},
        // Too small a side to invert: the box test would see not-a-number.
        RayCase{"a vanishing side", {0, 5, 0}, {1e-40f, -1, 0}, FLT_MAX, "Box", 4.5f, {0, 1, 0}}));

TEST_F(PhysicsTest, ColliderScalesWithTheLossyScaleAndHonoursItsCentre) {
    SceneObject* parent = engine.CreateObject("Parent");
    parent->GetTransform().SetLocalScale({2, 2, 2});
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1}, &parent->GetTransform());
    box->GetTransform().SetLocalScale({1, 0.5f, 1});
    box->SetCenter({0, 1, 0});  // scaled too: 1 * 0.5 * 2 = 1 unit up
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 5, 0}, hit));
    // Height 1 * 0.5 * 2 = 1, centred at y = 1: top at 1.5.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    parent->GetTransform().SetLocalScale({4, 4, 4});
    ASSERT_TRUE(Down({0, 5, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsParentsRollIsFoundWhereItNowIs) {
    SceneObject* frame = engine.CreateObject("RunFrame");
    SceneObject* body = engine.CreateObject("Body");
    body->GetTransform().SetParent(&frame->GetTransform(), false);
    body->GetTransform().SetLocalPosition({0, -2, 0});
    body->AddComponent<Rigidbody>()->SetKinematic(true);
    body->AddComponent<BoxCollider>();
    Frame();

    RaycastHit hit;
    ASSERT_TRUE(Down({0, 5, 0}, hit));
    frame->GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));  // (0, -2) rolls to (2, 0)
    EXPECT_FALSE(Down({0, 5, 0}, hit));
    ASSERT_TRUE(Down({2, 5, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    Frame();
    EXPECT_TRUE(
        Approximately(body->GetTransform().Position(), {2, 0, 0}, 1e-5f));  // a kinematic body is not moved back
    EXPECT_TRUE(Down({2, 5, 0}, hit));
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesTheWorldAndComesBack) {
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 5, 0}, hit));
    box->Owner().SetActive(false);
    EXPECT_FALSE(Down({0, 5, 0}, hit));
    box->Owner().SetActive(true);
    EXPECT_TRUE(Down({0, 5, 0}, hit));
    box->SetEnabled(false);
    EXPECT_FALSE(Down({0, 5, 0}, hit));
}

TEST_F(PhysicsTest, AColliderWhoseOldRootWasFreedIsFoundWhereItNowIs) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* plank = engine.CreateObject("Plank");
    plank->GetTransform().SetParent(&root->GetTransform(), false);
    SceneObject* carrier = engine.CreateObject("Carrier");
    carrier->GetTransform().SetParent(&plank->GetTransform(), false);
    carrier->GetTransform().SetLocalPosition({0, 0, 50});
    BoxCollider* box = Box("Box", {0, -2, 0}, {1, 1, 1}, &carrier->GetTransform());
    Ball("Far", {0, 0, -200}, 0.5f, true, true);
    Frame();
    // Rolled away and looked for from afar: it is known only by the root's frame.
    root->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    RaycastHit hit;
    EXPECT_FALSE(Down({0, 5, -100}, hit));
    Frame();
    // Its carrier leaves, and the plank and root it hung from are freed.
    carrier->GetTransform().SetParent(nullptr, true);
    engine::Destroy(root);
    Frame(2);
    const Vector3 now = box->GetTransform().Position();
    ASSERT_TRUE(Down(now + Vector3{0, 7, 0}, hit));
    EXPECT_EQ(hit.collider, box);
}

namespace {

// A box two levels under a root (root -> carrier -> box) has been found by a
// ray once; then one link of the chain moves it, and frames step with a
// kinematic ball far away while nothing looks at it.
struct ChainMove {
    const char* what;
    void (*move)(Transform& root, Transform& carrier, Transform& box);
};

void PrintTo(const ChainMove& m, std::ostream* os) { *os << m.what; }

class ChainMoveTest : public PhysicsTest, public ::testing::WithParamInterface<ChainMove> {};

}  // namespace

TEST_P(ChainMoveTest, RayFindsTheBoxWhereItNowIsAndNothingWhereItWas) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* carrier = engine.CreateObject("Carrier");
    carrier->GetTransform().SetParent(&root->GetTransform(), false);
    carrier->GetTransform().SetLocalPosition({0, 0, 50});
    BoxCollider* box = Box("Box", {0, -2, 0}, {1, 1, 1}, &carrier->GetTransform());
    Ball("Far", {0, 0, -200}, 0.5f, true, true);
    Frame();
    const Vector3 was = box->GetTransform().Position();
    RaycastHit hit;
    ASSERT_TRUE(Down(was + Vector3{0, 7, 0}, hit));
    ASSERT_EQ(hit.collider, box);

    GetParam().move(root->GetTransform(), carrier->GetTransform(), box->GetTransform());
    Frame(3);
    const Vector3 now = box->GetTransform().Position();
    ASSERT_GT(Vector3::Distance(was, now), 5.0f);
    EXPECT_FALSE(Down(was + Vector3{0, 7, 0}, hit)) << GetParam().what;
    ASSERT_TRUE(Down(now + Vector3{0, 7, 0}, hit)) << GetParam().what;
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 7 - 0.5f * box->GetTransform().LossyScale().y, 1e-4f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Links, ChainMoveTest,
    ::testing::Values(ChainMove{"the box",
                                [](Transform&, Transform&, Transform& b) {
                                    b.SetLocalPosition({0, -2, -50});
                                }},
                      ChainMove{"its carrier",
                                [](Transform&, Transform& c, Transform&) {
                                    c.SetLocalPosition({0, 0, 0});
                                }},
                      ChainMove{"the root",
                                [](Transform& r, Transform&, Transform&) {
                                    r.SetPosition({0, 0, -50});
                                }},
                      ChainMove{"the root's turn", [](Transform& r, Transform&,
                                                      Transform&) { r.SetRotation(Quaternion::Euler(0, 90, 0)); }},
                      ChainMove{"the root's scale",
                                [](Transform& r, Transform&, Transform&) {
                                    r.SetLocalScale({2, 2, 2});
                                }},
                      ChainMove{"the carrier, then the root's turn",
                                [](Transform& r, Transform& c, Transform&) {
                                    c.SetLocalPosition({0, 0, 20});
                                    r.SetRotation(Quaternion::Euler(0, 180, 0));
                                }},
                      ChainMove{"a new parent",
                                [](Transform&, Transform&, Transform& b) { b.SetParent(nullptr, false); }}),
    [](const ::testing::TestParamInfo<ChainMove>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(PhysicsTest, CollidersBesideOnesThatLeftAreFoundWhereTheyMoveTo) {
    // Placed, looked at, then moved after a neighbour on either side left
    // the world: each must be looked for where it is now, not where the
    // world last held it.
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(Box("Box" + std::to_string(i), {0, 0, 10.0f * i}, {1, 1, 1}));
    SphereCollider* ball = Ball("Ball", {0, 0, -20}, 0.5f, true, true);
    Frame();
    RaycastHit hit;
    for (BoxCollider* b : boxes) ASSERT_TRUE(Down(b->GetTransform().Position() + Vector3{0, 5, 0}, hit));
    Destroy(&boxes[1]->Owner());
    Destroy(&boxes[3]->Owner());
    Frame();
    BoxCollider* late = Box("Late", {0, 0, 60}, {1, 1, 1});
    Frame();
    for (BoxCollider* b : {boxes[0], boxes[2], boxes[4], late}) {
        const Vector3 was = b->GetTransform().Position();
        b->GetTransform().SetPosition(was + Vector3{3, 0, 0});
        Frame();
        EXPECT_FALSE(Down(was + Vector3{0, 5, 0}, hit)) << b->Owner().Name();
        ASSERT_TRUE(Down(was + Vector3{3, 5, 0}, hit)) << b->Owner().Name();
        EXPECT_EQ(hit.collider, b);
    }
    // And the body, moved after them all.
    ball->GetTransform().SetPosition({0, 0, 80});
    Frame();
    ASSERT_TRUE(Down({0, 5, 80}, hit));
    EXPECT_EQ(hit.collider, ball);
}

namespace {

// A kinematic body of two solid boxes side by side and a trigger ball above
// them, over a floor; a ray straight down at x.
struct PartCase {
    const char* name;
    float x;
    bool hitTriggers;
    const char* expected;  // the collider's owner and centre x, or a miss
    float centre;
};
class BodyPartTest : public PhysicsTest, public ::testing::WithParamInterface<PartCase> {};

}  // namespace

TEST_P(BodyPartTest, RayFindsThePartOfTheBodyUnderIt) {
    const PartCase c = GetParam();
    SceneObject* body = engine.CreateObject("Body");
    body->GetTransform().SetPosition({0, 0, 0});
    body->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* left = body->AddComponent<BoxCollider>();
    left->SetCenter({-1, 0, 0});
    auto* right = body->AddComponent<BoxCollider>();
    right->SetCenter({1, 0, 0});
    auto* trigger = body->AddComponent<SphereCollider>();
    trigger->SetTrigger(true);
    trigger->SetRadius(0.5f);
    trigger->SetCenter({3, 2, 0});
    Box("Floor", {0, -5, 0}, {20, 1, 20});
    Frame();
    Physics::queriesHitTriggers = c.hitTriggers;
    RaycastHit hit;
    ASSERT_TRUE(Down({c.x, 10, 0}, hit)) << c.name;
    EXPECT_EQ(hit.Object()->Name(), c.expected) << c.name;
    if (hit.Object() == body) EXPECT_FLOAT_EQ(hit.collider->Center().x, c.centre) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Parts, BodyPartTest,
                         ::testing::Values(PartCase{"left box", -1, true, "Body", -1},
                                           PartCase{"right box", 1.2f, true, "Body", 1},
                                           PartCase{"trigger", 3, true, "Body", 3},
                                           PartCase{"through the trigger", 3, false, "Floor", 0},
                                           PartCase{"beside the body", -3, true, "Floor", 0}));

namespace {
class RowTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};
}  // namespace

// Few placed colliders are tested in turn, many go through Bullet's tree:
// either way each ray finds the one under it, at its own height.
TEST_P(RowTest, EveryBoxOfARowIsFoundUnderItsRay) {
    const int count = GetParam();
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < count; ++i) boxes.push_back(Box("Box", {2.0f * float(i), 0.1f * float(i), 0}, {1, 1, 1}));
    Frame();
    RaycastHit hit;
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(Down({2.0f * float(i), 10, 0}, hit)) << i;
        EXPECT_EQ(hit.collider, boxes[size_t(i)]) << i;
        EXPECT_NEAR(hit.distance, 10 - 0.1f * float(i) - 0.5f, 1e-4f) << i;
        EXPECT_FALSE(Down({2.0f * float(i) + 1, 10, 0}, hit)) << "between " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RowTest, ::testing::Values(3, 32, 33, 60));

// Boxes in a ring under a root that turns about all three axes: each is
// resting and left where Bullet last had it. Oblique rays aimed at where a
// box now is find it, and rays aimed at the gaps find nothing, after every
// turn and whether or not a ray looked at the ring since the last one.
TEST_F(PhysicsTest, ObliqueRaysFindTheBoxesOfATurnedRingWhereTheyNowAre) {
    SceneObject* root = engine.CreateObject("Root");
    std::vector<BoxCollider*> boxes;
    constexpr int kBoxes = 12;
    for (int i = 0; i < kBoxes; ++i) {
        const Quaternion around = Quaternion::Euler(0, 30.0f * float(i), 0);
        boxes.push_back(Box("Box", around * Vector3{0, 0, 10}, {1, 1, 1}, &root->GetTransform()));
    }
    Ball("Far", {0, 0, -300}, 0.5f, true, true);
    Frame();
    const Vector3 directions[] = {{1, -1, 0.3f}, {-0.2f, -1, 0.7f}, {0.9f, 0.1f, -0.4f}, {0, 0, 1}};
    const Quaternion turns[] = {Quaternion::Euler(20, 35, 50), Quaternion::Euler(-70, 10, 95),
                                Quaternion::Euler(0, 0, 180), Quaternion::Euler(33, -121, 7)};
    RaycastHit hit;
    for (const Quaternion& turn : turns) {
        root->GetTransform().SetRotation(turn);
        for (int pass = 0; pass < 2; ++pass) {
            for (const Vector3& direction : directions) {
                const Vector3 d = direction.Normalized();
                for (int i = 0; i < kBoxes; ++i) {
                    const Vector3 at = boxes[size_t(i)]->GetTransform().Position();
                    ASSERT_TRUE(Physics::Raycast(at - d * 3, d, FLT_MAX, LayerMask::Everything(), hit)) << i;
                    EXPECT_EQ(hit.collider, boxes[size_t(i)]) << i;
                    EXPECT_LT(hit.distance, 3) << i;
                    // Through the middle of the gap to the next box, 2.6
                    // from either: a ray of 2 keeps clear of both.
                    const Vector3 gap = turn * (Quaternion::Euler(0, 30.0f * float(i) + 15, 0) * Vector3{0, 0, 10});
                    EXPECT_FALSE(Physics::Raycast(gap - d, d, 2, LayerMask::Everything(), hit)) << "gap " << i;
                }
            }
            Frame();
        }
    }
}
