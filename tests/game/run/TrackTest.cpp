// The track as a player sees it assemble, twist and fall away behind.

#include "RunFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/run/Autoplayer.h"

// Loads the game scene and follows the twisted row of planks through its life: it fills by one
// plank a frame up to twenty, planks made before the run ease up into place and come to rest, and
// in a run those behind the camera go while new ones are laid ahead. The tests advance frames
// through the fixture and read the track back from Run() and Game(); some write a roll, a length
// or the started flag directly to set up a case. Easing takes game time, so checks of rest places
// let seconds pass first.
TEST_F(RunTest, FirstPlankIsFourLongUnrolledAndCentredTwoAhead) {
    Load();
    Frame();
    ASSERT_EQ(Run().cubes.size(), 1u);
    Cube& first = *Run().cubes[0];
    EXPECT_EQ(first.id, 0);
    EXPECT_FLOAT_EQ(first.Length(), 4);
    EXPECT_EQ(first.GetTransform().LocalRotation(), engine::Quaternion::identity);
    // A plank's own transform marks its far end, not its middle: the end is at 4, and the box,
    // half a length back, is centred at 4 - 2 = 2.
    EXPECT_FLOAT_EQ(first.GetTransform().Position().z, 4);
    Seconds(2);  // the drop-in has settled
    const engine::Vector3 box = first.cube->Position();
    EXPECT_NEAR(box.x, 0, 1e-3);
    EXPECT_NEAR(box.z, 2, 1e-3);
}

// The parameter is the frame time in seconds; the counts must not depend on it, since planks are
// added by frame and not by time.
class TrackFillTest : public RunTest, public ::testing::WithParamInterface<float> {};

TEST_P(TrackFillTest, TwentyPlanksAfterTwentyFramesWhateverTheFrameRate) {
    dt = GetParam();
    Load();
    Frame(19);
    EXPECT_EQ(Run().cubes.size(), 19u);
    Frame();
    EXPECT_EQ(Run().cubes.size(), 20u);
    Frame(30);
    EXPECT_EQ(Run().cubes.size(), 20u);
    // Counts the planks ever made, so it also shows that none was removed and replaced behind a
    // steady size of twenty.
    EXPECT_EQ(Run().numberOfCubesSpawned, 20);
}
INSTANTIATE_TEST_SUITE_P(FrameTimes, TrackFillTest, ::testing::Values(1.0f / 30, 1.0f / 120, 1.0f / 240));

TEST_F(RunTest, EachPlankIsTurned45DegreesFromTheLastAndJoinsIt) {
    Load();
    Frame(20);
    const auto& cubes = Run().cubes;
    // Starts at 1 because each check looks back at the plank before.
    for (size_t i = 1; i < cubes.size(); ++i) {
        const Cube& prev = *cubes[i - 1];
        const Cube& c = *cubes[i];
        EXPECT_EQ(c.id, int(i));
        // The gap is taken round the circle: from 0 to 315 degrees is a turn of 45, not 315.
        EXPECT_NEAR(AngleGap(prev.GetTransform().LocalEulerAngles().z, c.GetTransform().LocalEulerAngles().z), 45, 1e-3)
            << "plank " << i;
        EXPECT_GE(c.Length(), 1.5f);
        EXPECT_LE(c.Length(), 4.0f);
        // Each plank starts where the last one ended.
        EXPECT_NEAR(c.GetTransform().Position().z - c.Length(), prev.GetTransform().Position().z, 1e-4);
    }
}

// Rolls in degrees within one full turn: from 315, a turn up gives 360, which reads as 0, and a
// turn down gives 270.
struct WrapCase {
    float from;
    float up, down;  // the two possible next rolls
};

class RollWrapTest : public RunTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(RollWrapTest, RollsWrapAround360) {
    Load();
    Frame();
    GameManager& game = Game();
    bool sawUp = false, sawDown = false;
    // The turn is drawn at random, so one draw proves nothing; with even odds, 64 draws would miss
    // one of the two about once in 2^63 runs.
    for (int i = 0; i < 64; ++i) {
        // NextRotation stores its result as the latest roll, so the starting roll has to be put
        // back before each draw or the draws would wander off.
        RunOf(game).latestCubeRotation = engine::Quaternion::Euler(0, 0, GetParam().from);
        const float z = game.NextRotation().EulerAngles().z;
        ASSERT_EQ(RunOf(game).latestCubeRotation, engine::Quaternion::Euler(0, 0, z));
        if (AngleGap(z, GetParam().up) < 1e-3f) sawUp = true;
        else if (AngleGap(z, GetParam().down) < 1e-3f) sawDown = true;
        else FAIL() << "from " << GetParam().from << " came " << z;
    }
    EXPECT_TRUE(sawUp && sawDown) << "both turns are drawn";
}
INSTANTIATE_TEST_SUITE_P(Wraps, RollWrapTest,
                         ::testing::Values(WrapCase{0, 45, 315}, WrapCase{315, 0, 270}, WrapCase{45, 90, 0}));

TEST_F(RunTest, PlanksFlyInBeforeTheRunButNotDuringIt) {
    Load();
    Frame();
    const Cube& first = *Run().cubes[0];
    EXPECT_LT(first.cubePosition->LocalPosition().y, -9) << "made before the run: starts ten below";
    Seconds(1.5f);
    EXPECT_NEAR(first.cubePosition->LocalPosition().y, first.Offset(), 0.02f);
    EXPECT_LT(engine::Quaternion::Angle(first.cubePosition->LocalRotation(), engine::Quaternion::identity), 2);

    GameManager::GameStarted = true;  // a plank made while the ball is steered
    // No frame runs while the flag is set, so the game takes no steering step of its own; only the
    // making of this plank sees a started run.
    Cube* during = Game().cubePrefab.Clone({0, 0, 100}, engine::Quaternion::identity, &Game().GetTransform());
    GameManager::GameStarted = false;
    EXPECT_EQ(during->cubePosition->LocalPosition(), engine::Vector3(0, 1.2f, -2)) << "the template's own place";
}

// An ease alone only ever comes near: the planks that flew in must end
// exactly where they belong, square, and stay there.
TEST_F(RunTest, PlanksThatFlewInComeExactlyToRest) {
    Load();
    Frame();
    Seconds(4);
    for (const auto& ref : Run().cubes) {
        const Cube& c = *ref;
        // Rest puts the box's middle half a length behind the plank's end, and the comparison is
        // exact because an ease that merely comes close must not pass.
        EXPECT_EQ(c.cubePosition->LocalPosition(), engine::Vector3(0, c.Offset(), -c.Length() * 0.5f)) << c.id;
        const engine::Quaternion q = c.cubePosition->LocalRotation();
        // A quaternion and its negative are the same rotation, so w may be 1 or -1 for a square
        // plank.
        EXPECT_TRUE(q.x == 0 && q.y == 0 && q.z == 0 && std::fabs(q.w) == 1) << c.id;
    }
    const unsigned long long stamp = Run().cubes[0]->cubePosition->LocalChangeStamp();
    Frame(10);
    EXPECT_EQ(Run().cubes[0]->cubePosition->LocalChangeStamp(), stamp) << "at rest, nothing moves it";
}

TEST_F(RunTest, WritingLengthRescalesTheBoxAndMovesItsRest) {
    Load();
    Frame();
    Cube& c = *Run().cubes[0];
    c.SetLength(2.5f);
    // The box takes the new length at once, without a frame; its place follows by easing to half
    // the length back, -1.25 for 2.5.
    EXPECT_EQ(c.cube->LocalScale(), engine::Vector3(1, 0.25f, 2.5f));
    Seconds(3);
    const engine::Vector3 rest = c.cubePosition->LocalPosition();
    EXPECT_NEAR(rest.y, 1.2f, 1e-3);
    EXPECT_NEAR(rest.z, -1.25f, 1e-3);
}

// A plank at rest is off the update list; whatever disturbs it afterwards
// must still bring it back to its rest, square.
struct Disturbance {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*apply)(Cube& c);
};

class RestingPlankTest : public RunTest, public ::testing::WithParamInterface<Disturbance> {};

TEST_P(RestingPlankTest, DisturbedRestingPlankEasesBack) {
    Load();
    Frame();
    Seconds(4);
    Cube& c = *Run().cubes[0];
    // The case is about a plank that has stopped updating; disturbing one still easing in would
    // pass without testing the wake-up.
    ASSERT_TRUE(c.Resting());
    GetParam().apply(c);
    Seconds(4);
    // The rest place is worked out from the present length, so the lengthened case must settle at
    // z -1.25 and the others at -2.
    EXPECT_EQ(c.cubePosition->LocalPosition(), engine::Vector3(0, c.Offset(), -c.Length() * 0.5f));
    const engine::Quaternion q = c.cubePosition->LocalRotation();
    EXPECT_TRUE(q.x == 0 && q.y == 0 && q.z == 0 && std::fabs(q.w) == 1);
    EXPECT_TRUE(c.Resting());
}
INSTANTIATE_TEST_SUITE_P(Disturbances, RestingPlankTest,
                         ::testing::Values(Disturbance{"pushed",
                                                       [](Cube& c) {
                                                           c.cubePosition->SetLocalPosition({0.5f, 0, 0});
                                                       }},
                                           Disturbance{"twisted",
                                                       [](Cube& c) {
                                                           c.cubePosition->SetLocalRotation(
                                                               engine::Quaternion::Euler(0, 0, 30));
                                                       }},
                                           Disturbance{"lengthened", [](Cube& c) { c.SetLength(2.5f); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, PlankTurnedAwayFromTheTopIsNotUnderTheBall) {
    Load();
    Frame();
    Seconds(2);
    GameManager& game = Game();
    const Cube& prefab = *game.cubePrefab.Prototype();
    // This keeps the planks on either side clear of the line above the ball. At 45 degrees that
    // line is as far sideways in the plank's frame as it is outward, so it misses when the near
    // face is further out than half the width: for a box 1 wide and 0.25 high at 1.2, 1.075
    // against 0.5.
    EXPECT_GT(prefab.offset, prefab.width * 0.5f + Cube::Height() * 0.5f);
    // Above the middle of the first plank: found upright, lost once rolled.
    const engine::Vector3 above{0, 5, 2};
    engine::RaycastHit hit;
    for (float roll : {0.0f, 45.0f, 315.0f, 90.0f, 180.0f}) {
        game.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, roll));
        // The hit is read only when the ray found something, as the && stops before it otherwise.
        const bool found = engine::Physics::Raycast(above, engine::Vector3::down, FLT_MAX, game.cubeLayer, hit) &&
                           hit.collider->GetComponentInParent<Cube>() == RunOf(game).cubes[0].Get();
        // At 180 degrees the plank hangs below the axis at y -1.2, and the ray coming down from 5
        // still meets it; the other rolls swing it out of the way.
        EXPECT_EQ(found, roll == 0.0f || roll == 180.0f) << "roll " << roll;
    }
}

TEST_F(RunTest, GemSitsOnTheTopFaceInTheBallsPath) {
    Load();
    Frame(20);
    Seconds(2);
    for (const auto& ref : Run().cubes) {
        Cube& c = *ref;
        // The first plank has no roll, so at least one plank gets past this line and is checked.
        if (c.GetTransform().LocalEulerAngles().z > 1e-3f) continue;  // only the upright planks
        const engine::Vector3 gem = c.gem->GetTransform().Position();
        const float top = c.Offset() + Cube::Height() * 0.5f;
        EXPECT_NEAR(gem.x, 0, 1e-3);
        EXPECT_GT(gem.y, top);
        // The ball's centre rides at groundHight, so this bound is its top: the gem must lie
        // between 1.325, the plank's face, and 1.825.
        EXPECT_LT(gem.y, Run().groundHight + Game().player->playerWidth * 0.5f) << "low enough for the ball to touch";
        EXPECT_NEAR(gem.z, c.GetTransform().Position().z - c.Length() * 0.5f, 1e-3);
        EXPECT_EQ(c.gem->Tag(), "Gem");
    }
}

TEST_F(RunTest, TrackIsPrunedBehindTheCameraAndKeptTwentyAhead) {
    Autoplayer autoplayer;
    eng.AddSystem(&autoplayer);
    Load();
    Frame(20);
    // A copy of the references, since the track's own list drops pruned planks; these turn false
    // once their objects are destroyed.
    std::vector<engine::Ref<Cube>> firstPlanks = Run().cubes;
    Seconds(20);
    ASSERT_TRUE(GameManager::GameStarted);
    GameManager& game = Game();
    EXPECT_GT(RunOf(game).numberOfCubesSpawned, 40);
    EXPECT_EQ(RunOf(game).cubes.size(), 20u);
    // A plank's position is its far end, so it stays until that end is two units behind the
    // camera.
    const float limit = Camera().Position().z - 2;
    for (const auto& c : RunOf(game).cubes) EXPECT_GE(c->GetTransform().Position().z, limit);
    for (size_t i = 0; i + 1 < RunOf(game).cubes.size(); ++i)
        EXPECT_LT(RunOf(game).cubes[i]->id, RunOf(game).cubes[i + 1]->id);
    for (const auto& c : firstPlanks) EXPECT_FALSE(c) << "pruned planks are gone with their objects";
    EXPECT_GT(RunOf(game).cubes.back()->GetTransform().Position().z, Ball().Position().z + 30)
        << "thirty units ahead at least";
}

// Pruning reads only the oldest planks while the track is as it was laid;
// otherwise it looks at every one.
TEST_F(RunTest, APlankFreedBySomethingElseLeavesTheTrackAndIsReplaced) {
    Autoplayer autoplayer;
    eng.AddSystem(&autoplayer);
    Load();
    Seconds(5);
    GameManager& game = Game();
    ASSERT_EQ(RunOf(game).cubes.size(), 20u);
    const int lostId = RunOf(game).cubes[6]->id;
    // Taken from the middle of the track, where a look at the oldest planks alone would not find
    // the gap.
    engine::Destroy(&RunOf(game).cubes[6]->Owner());
    Frame(2);
    ASSERT_EQ(RunOf(game).cubes.size(), 20u);
    for (size_t i = 0; i < RunOf(game).cubes.size(); ++i) {
        ASSERT_TRUE(RunOf(game).cubes[i]) << "no empty place left on the track, at " << i;
        // The replacement is laid at the end under a new id, so ids still rise along the track but
        // skip the lost one.
        EXPECT_NE(RunOf(game).cubes[i]->id, lostId);
        if (i > 0) EXPECT_LT(RunOf(game).cubes[i - 1]->id, RunOf(game).cubes[i]->id);
    }
}

TEST_F(RunTest, ATrackTurnedRoundIsPrunedByWhereEachPlankIs) {
    Load();
    Frame(20);
    ASSERT_EQ(Run().cubes.size(), 20u);
    // Turned half round about the up axis, the newest planks lie furthest back.
    Game().GetTransform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    Frame();
    const float limit = Camera().Position().z - 2;
    // A new plank may be laid in the same frame, so fewer than 19 left means that at least two
    // went, not just the oldest.
    EXPECT_LT(Run().cubes.size(), 19u);
    for (const auto& c : Run().cubes) EXPECT_GE(c->GetTransform().Position().z, limit) << "plank " << c->id;
}
