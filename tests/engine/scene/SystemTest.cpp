/*
 * Checks how systems join an engine's frame, take their turns in it and drop out of it. Recorders
 * join through the base constructor, then write each call they get into a journal the test owns,
 * and the test compares that journal with what it expects. A recorder holds the journal by
 * reference, so the journal must outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "tests/support/Frames.h"

namespace {

// Writes what it did into a shared journal.
class Recorder : public engine::EngineSystem {
public:
    Recorder(engine::Engine& engine, std::vector<std::string>& journal, std::string name, int order)
        : EngineSystem(engine), journal_(journal), name_(std::move(name)), order_(order) {}
    void OnFrameStart() override { journal_.push_back(name_ + ".start"); }
    void OnRender() override { journal_.push_back(name_ + ".render"); }
    int RenderOrder() const override { return order_; }

private:
    std::vector<std::string>& journal_;
    std::string name_;
    int order_;
};

}  // namespace

TEST(EngineSystems, RunInJoinOrderAndDrawByRenderOrder) {
    engine::Engine engine;
    std::vector<std::string> journal;
    // Joined in the reverse of their drawing order, so a loop that used one order for both calls
    // would fail.
    Recorder overlay(engine, journal, "overlay", 200);
    Recorder ui(engine, journal, "ui", 100);
    Recorder scene(engine, journal, "scene", 0);
    engine.RunFrame(test_support::kFrameStep);
    const std::vector<std::string> expected = {"overlay.start", "ui.start",  "scene.start",
                                               "scene.render",  "ui.render", "overlay.render"};
    EXPECT_EQ(journal, expected);
}

TEST(EngineSystems, ASystemLeavesTheLoopWhenItGoes) {
    engine::Engine engine;
    std::vector<std::string> journal;
    auto early = std::make_unique<Recorder>(engine, journal, "early", 0);
    Recorder stays(engine, journal, "stays", 0);
    // Gone before the first frame; a pointer left behind in the engine would be called after its
    // object was freed.
    early.reset();  // as an early return would
    engine.RunFrame(test_support::kFrameStep);
    const std::vector<std::string> expected = {"stays.start", "stays.render"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(stays.JoinedEngine(), &engine);
}

TEST(EngineSystems, ASystemThatOutlivesItsEngineHasNothingToLeave) {
    std::vector<std::string> journal;
    std::unique_ptr<Recorder> survivor;
    {
        engine::Engine engine;
        survivor = std::make_unique<Recorder>(engine, journal, "survivor", 0);
    }
    EXPECT_EQ(survivor->JoinedEngine(), nullptr);
    survivor.reset();  // must not touch the freed engine (ASan)
}

TEST(EngineSystems, AddingToASecondEngineLeavesTheFirst) {
    std::vector<std::string> journal;
    engine::Engine first;
    Recorder moving(first, journal, "moving", 0);
    engine::Engine second;
    // The constructor already joined it to the first engine, so this call has to take it out
    // there.
    second.AddSystem(&moving);
    first.RunFrame(test_support::kFrameStep);
    EXPECT_TRUE(journal.empty());
    second.RunFrame(test_support::kFrameStep);
    // One start and one render; a system listed twice would write four.
    EXPECT_EQ(journal.size(), 2u);
}
