// UISystem::Current() answers as every system's does: the system of the
// running engine, or none.

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Engine.h"
#include "engine/ui/UISystem.h"
#include "tests/support/Frames.h"

TEST(UISystemCurrent, IsTheSystemOfTheRunningEngineOnly) {
    test_support::ResetProcessState();
    auto first = std::make_unique<engine::Engine>();
    engine::UISystem loose;  // made last, but in no engine's loop
    EXPECT_EQ(engine::UISystem::Current(), nullptr);

    engine::UISystem joined(*first);
    EXPECT_EQ(engine::UISystem::Current(), &joined);

    first.reset();
    EXPECT_EQ(engine::UISystem::Current(), nullptr) << "its engine has gone";

    engine::Engine second;
    EXPECT_EQ(engine::UISystem::Current(), nullptr) << "a new engine does not inherit the old one's UI";
    second.AddSystem(&joined);
    EXPECT_EQ(engine::UISystem::Current(), &joined);
}
