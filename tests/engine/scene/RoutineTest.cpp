/*
 * Checks that a routine waiting on a condition goes on exactly once and gives up what the
 * condition captured. Small routines wait for the same flag through captures of different size and
 * ownership, then count their resumption. The tests run through a table of them, opening the flag
 * during the wait, before it, or after the routine was stopped. The routines hold the gate by
 * reference, so it must outlive them.
 */
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Fixture.h"

using namespace engine;

namespace {

// What the conditions below read, and a token the owning ones hold a share of:
// its use count shows whether each captured copy was released exactly once.
struct Gate {
    bool open = false;
    int resumed = 0;
    std::shared_ptr<std::string> token = std::make_shared<std::string>(64, 'g');
};

// One reference fits std::function's own buffer; four references, a table of
// values or an owning capture do not, and go to the heap.
Routine OneReference(Gate& g) {
    co_await WaitUntil{[&g] { return g.open; }};
    ++g.resumed;
}

Routine FourReferences(Gate& g) {
    const int a = 1, b = 2, c = 3;
    // The references point at locals in the coroutine's frame, which lives on while it is
    // suspended, so later checks can still read them.
    co_await WaitUntil{[&g, &a, &b, &c] { return g.open && a + b + c == 6; }};
    ++g.resumed;
}

Routine TableByValue(Gate& g) {
    std::array<int, 16> table{};
    table.fill(7);
    co_await WaitUntil{[&g, table] { return g.open && table[15] == 7; }};
    ++g.resumed;
}

Routine NamedOwner(Gate& g) {
    // The captured share keeps the token's use count above one for as long as this lambda stays in
    // the coroutine's frame.
    auto ready = [&g, token = g.token] { return g.open && token->size() == 64; };
    co_await WaitUntil{ready};
    ++g.resumed;
}

Routine HeldFunction(Gate& g) {
    const std::function<bool()> ready = [&g, token = g.token] { return g.open && token->size() == 64; };
    co_await WaitUntil{ready};
    ++g.resumed;
}

// The owning condition sits in the child's frame, so ending the parent must free that frame too.
Routine OwnerInChild(Gate& g) { co_await NamedOwner(g); }

struct Shape {
    const char* name;
    Routine (*make)(Gate&);
};

const Shape SHAPES[] = {
    {"one reference", OneReference}, {"four references", FourReferences}, {"table by value", TableByValue},
    {"named owner", NamedOwner},     {"held function", HeldFunction},     {"owner in a child", OwnerInChild},
};

}  // namespace

TEST_F(EngineTest, ConditionOfAnyCaptureResumesOnceWhenItHolds) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        Gate g;
        auto* p = engine.CreateObject("waiter")->AddComponent<Probe>();
        p->StartRoutine(shape.make(g));
        Frame(3);
        EXPECT_EQ(g.resumed, 0);
        // A parent waiting on its child still counts as one routine.
        EXPECT_EQ(engine.GetScheduler().RoutineCount(), 1u);
        g.open = true;
        Frame();
        EXPECT_EQ(g.resumed, 1);
        Frame(2);
        EXPECT_EQ(g.resumed, 1);
        EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
        EXPECT_EQ(g.token.use_count(), 1);
        engine.DestroyImmediate(&p->Owner());
    }
}

TEST_F(EngineTest, ConditionThatAlreadyHoldsDoesNotWait) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        Gate g;
        g.open = true;
        auto* p = engine.CreateObject("waiter")->AddComponent<Probe>();
        p->StartRoutine(shape.make(g));
        // No frame has run yet: starting the routine must carry it through to its end.
        EXPECT_EQ(g.resumed, 1);
        EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
        EXPECT_EQ(g.token.use_count(), 1);
        engine.DestroyImmediate(&p->Owner());
    }
}

TEST_F(EngineTest, RoutineStoppedWhileWaitingReleasesItsCondition) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        Gate g;
        auto* p = engine.CreateObject("waiter")->AddComponent<Probe>();
        const RoutineId id = p->StartRoutine(shape.make(g));
        Frame(2);
        engine.GetScheduler().StopRoutine(id);
        EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
        // Read before another frame runs, so stopping must release the captures at once.
        EXPECT_EQ(g.token.use_count(), 1);
        g.open = true;
        Frame(2);
        EXPECT_EQ(g.resumed, 0);
        engine.DestroyImmediate(&p->Owner());
    }
}
