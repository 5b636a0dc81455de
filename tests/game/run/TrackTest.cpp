// The track as a player sees it assemble and twist.

#include "RunFixture.h"

TEST_F(RunTest, FirstPlankIsFourLongUnrolledAndTwoAhead) {
    Load();
    Frame();
    ASSERT_EQ(Game().cubes.size(), 1u);
    Cube& first = *Game().cubes[0];
    EXPECT_FLOAT_EQ(first.Length(), 4);
    EXPECT_EQ(first.GetTransform().LocalRotation(), engine::Quaternion::identity);
    EXPECT_FLOAT_EQ(first.GetTransform().Position().z, 4);
    Seconds(2);  // the drop-in has settled
    const engine::Vector3 box = first.cube->Position();
    EXPECT_NEAR(box.z, 2, 1e-3);
    EXPECT_NEAR(box.x, 0, 1e-3);
}
