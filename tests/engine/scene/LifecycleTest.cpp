/*
 * Steps an engine frame by frame and checks when hooks, delayed calls, routines, component
 * lookups, rests and panel showings take effect. Apart from the queue test, which makes its own
 * engines, the tests run on the EngineTest fixture: they build objects, attach components, run
 * frames, then compare the Journal or a counter. Timing is the point of most checks, since
 * creating and enabling happen inside the call that causes them, while starts, updates and the
 * freeing of destroyed objects wait for a frame. Adding, moving or merging a Frame call therefore
 * changes what a test proves. Later tests bring their own components: Lamp and the numbered parts
 * for lookups, Blinker for showing and hiding.
 */
#include "Fixture.h"

#include <utility>

#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "tests/support/Allocations.h"

#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/platform/MainThreadQueue.h"
#include "tests/support/Frames.h"

using namespace engine;

TEST_F(EngineTest, ComponentHooksRunInOrderAcrossFrames) {
    SceneObject* o = engine.CreateObject("a");
    o->AddComponent<Probe>();
    // On an active object both hooks have run by the time AddComponent returns; no frame is
    // needed.
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"probe.created", "probe.enabled"}));
    Frame();
    // The start hook waited for the frame, and the first update follows it within that same frame.
    EXPECT_EQ(Journal::Lines(),
              (std::vector<std::string>{"probe.created", "probe.enabled", "probe.start", "probe.update"}));
}

TEST_F(EngineTest, InactiveObjectDefersCreatedUntilActivated) {
    SceneObject* o = engine.CreateObject("a");
    // Must come before AddComponent: on an active object the created hook would run at once and
    // there would be nothing to defer.
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    Frame(2);
    EXPECT_TRUE(Journal::Lines().empty());
    o->SetActive(true);
    Frame();
    EXPECT_EQ(Journal::Lines(),
              (std::vector<std::string>{"probe.created", "probe.enabled", "probe.start", "probe.update"}));
    o->SetActive(false);
    Frame();
    EXPECT_EQ(Journal::Lines().back(), "probe.disabled");
    // The one update belongs to the frame after activation. The two frames before it and the one
    // after hiding add none.
    EXPECT_EQ(p->updates, 1);
}

TEST_F(EngineTest, DestroyedObjectReadableUntilEndOfFrameThenRefEmpty) {
    SceneObject* o = engine.CreateObject("gem");
    auto* p = o->AddComponent<Probe>();
    // One reference to the component and one to its object, because both must turn empty when the
    // object is freed.
    Ref<Probe> ref(p);
    Ref<SceneObject> objRef(o);
    Frame();
    struct Killer : Component {
        Ref<SceneObject> victim;
        bool sawAfterDestroy = false;
        std::string nameAfterDestroy;
        void OnUpdate() override {
            // Once the victim has been freed the reference is empty, so later updates of this
            // component do nothing.
            if (!victim) return;
            Destroy(victim.Get());
            nameAfterDestroy = victim->Name();  // still readable in this frame
            sawAfterDestroy = victim->IsDestroyed();
        }
    };
    auto* k = engine.CreateObject("killer")->AddComponent<Killer>();
    k->victim = o;
    Frame();  // Killer starts; its first update destroys the gem
    EXPECT_EQ(k->nameAfterDestroy, "gem");
    EXPECT_TRUE(k->sawAfterDestroy);
    // Destroy only marked the object during the update; the end of that frame freed it, so both
    // references are empty as soon as Frame returns.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(Journal::Lines().back(), "probe.destroyed");
}

TEST_F(EngineTest, GenerationWrapRetiresSlot) {
    // A freed slot about to wrap is never handed out again.
    SceneObject* a = engine.CreateObject("a");
    const Handle h = a->GetHandle();
    engine.DestroyImmediate(a);
    // Puts the freed slot at the highest 32-bit generation. One more step would wrap the count to
    // a value used before, and an old handle could then match a new object.
    ObjectTable::SetGenerationForTest(h.index, 0xFFFFFFFFu);
    // Take the slot with the max generation, then free it.
    SceneObject* b = engine.CreateObject("b");
    const Handle hb = b->GetHandle();
    engine.DestroyImmediate(b);
    for (int i = 0; i < 8; ++i) {
        SceneObject* c = engine.CreateObject("c");
        // The index check applies only if b landed in the slot prepared above. The lookup below it
        // holds either way: b's stale handle must not find one of the new objects.
        if (hb.index == h.index) {
            EXPECT_NE(c->GetHandle().index, hb.index);
        }
        EXPECT_EQ(ObjectTable::Find(hb), nullptr);
    }
}

TEST_F(EngineTest, DelayedCallsRunOnScaledTime) {
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    Frame();
    Journal::Lines().clear();
    p->Invoke("Ping", 0.5f);
    engine.SetTimeScale(0.5f);  // half speed: 0.5 s of game time takes 1 s
    // At 120 frames to the second and half speed, 119 frames give 119/240, about 0.496 s of game
    // time, just short of the 0.5 s delay.
    test_support::RunFrames(engine, 119, test_support::kFineStep);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "probe.ping"), 0);
    engine.RunFrame(test_support::kFineStep);
    // Two frames bring game time to 121/240, about 0.504 s. The second leaves room for rounding at
    // exactly 0.5 s, and the count of 1 shows that the call came once and did not repeat.
    engine.RunFrame(test_support::kFineStep);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "probe.ping"), 1);
}

TEST_F(EngineTest, DelayedCallToDestroyedTargetIsDropped) {
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    p->Invoke("Ping", 0.1f);
    Destroy(&p->Owner());
    // 30 frames are 0.25 s, well past the 0.1 s delay, so a call that was still pending would have
    // shown up.
    Frame(30);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "probe.ping"), 0);
}

TEST_F(EngineTest, InvokeOfUnknownMethodIsLoggedAndIgnored) {
    // Has to exist before Invoke: the message is logged by that call itself, not when the delay
    // runs out, as no frame runs in this test.
    LogCapture log;
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    p->Invoke("Nope", 0.1f);
    EXPECT_TRUE(log.ContainsSubstring("'Nope'"));
    EXPECT_FALSE(p->IsInvoking("Nope"));
}

namespace {
// Notes the frame number after each kind of wait. The vector is held by reference across the
// suspensions, so it must outlive the routine.
Routine Waits(std::vector<std::string>& out) {
    out.push_back("begin " + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
    out.push_back("next " + std::to_string(Time::FrameCount()));
    co_await WaitSeconds{0.25f};
    out.push_back("seconds " + std::to_string(Time::FrameCount()));
    co_await EndOfFrame{};
    out.push_back("eof " + std::to_string(Time::FrameCount()));
}
Routine Child(std::vector<std::string>& out) {
    out.push_back("child");
    co_await NextFrame{};
    out.push_back("child done");
}
Routine Parent(std::vector<std::string>& out, bool& flag) {
    co_await Child(out);
    out.push_back("parent after child");
    // The lambda reads the caller's flag again at each check instead of a copy, so the test can
    // release the routine by setting its own variable, which must outlive the routine.
    co_await WaitUntil{[&] { return flag; }};
    out.push_back("condition");
}
}  // namespace

TEST_F(EngineTest, RoutineWaitsResumeWhenTheyShould) {
    std::vector<std::string> out;
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    Frame();  // frame 1
    p->StartRoutine(Waits(out));
    // StartRoutine has already run the body up to its first wait, with no frame in between.
    EXPECT_EQ(out, (std::vector<std::string>{"begin 1"}));
    Frame();  // frame 2: next frame
    EXPECT_EQ(out.back(), "next 2");
    Frame(29);  // 0.25 s = 30 frames after frame 2
    EXPECT_EQ(out.back(), "next 2");
    Frame();
    // Seconds and end of frame land in the same frame.
    EXPECT_EQ(out, (std::vector<std::string>{"begin 1", "next 2", "seconds 32", "eof 32"}));
    // A routine that has run to its end is no longer held by the scheduler.
    EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
}

TEST_F(EngineTest, NestedRoutineAndCondition) {
    std::vector<std::string> out;
    bool flag = false;
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    p->StartRoutine(Parent(out, flag));
    EXPECT_EQ(out, (std::vector<std::string>{"child"}));
    Frame();
    // The parent resumes in the same frame in which its child ends; nesting costs no extra frame.
    EXPECT_EQ(out, (std::vector<std::string>{"child", "child done", "parent after child"}));
    Frame(3);
    EXPECT_EQ(out.size(), 3u);
    flag = true;
    Frame();
    EXPECT_EQ(out.back(), "condition");
}

TEST_F(EngineTest, RoutineStopsWhenOwnerDestroyed) {
    std::vector<std::string> out;
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    p->StartRoutine(Waits(out));
    Destroy(&p->Owner());
    Frame(60);
    // The one line was written inside StartRoutine. The NextFrame wait would have ended in the
    // first of these frames, had the owner not been destroyed before it.
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
}

TEST_F(EngineTest, ReparentKeepsWorldPlacementOrLocal) {
    SceneObject* parent = engine.CreateObject("parent");
    parent->GetTransform().SetPosition({0, 0, 10});
    parent->GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));
    SceneObject* child = engine.CreateObject("child");
    child->GetTransform().SetPosition({1, 2, 3});
    // With true the world position stays and the local one is worked out anew. Seen from the
    // parent, (1, 2, 3) is offset by (1, 2, -7), and undoing the 90 degree roll gives a local
    // position of (2, -1, -7).
    child->GetTransform().SetParent(&parent->GetTransform(), true);
    EXPECT_TRUE(Approximately(child->GetTransform().Position(), Vector3(1, 2, 3)));
    SceneObject* other = engine.CreateObject("other");
    other->GetTransform().SetLocalPosition({1, 0, 0});
    // With false the local numbers stay and the world position changes: (1, 0, 0) rolled by 90
    // degrees is (0, 1, 0), and the parent's place adds 10 on Z.
    other->GetTransform().SetParent(&parent->GetTransform(), false);
    EXPECT_TRUE(Approximately(other->GetTransform().LocalPosition(), Vector3(1, 0, 0)));
    // Rolled 90 degrees about Z: local +X points along world +Y.
    EXPECT_TRUE(Approximately(other->GetTransform().Position(), Vector3(0, 1, 10)));
    // Rolling the parent moves the children with it.
    parent->GetTransform().SetRotation(Quaternion::identity);
    EXPECT_TRUE(Approximately(other->GetTransform().Position(), Vector3(1, 0, 10)));
}

TEST_F(EngineTest, ComponentSearches) {
    SceneObject* root = engine.CreateObject("root");
    root->AddComponent<Probe>()->label = "root";
    SceneObject* child = engine.CreateObject("child");
    child->GetTransform().SetParent(&root->GetTransform());
    EXPECT_EQ(child->GetComponentInParent<Probe>()->label, "root");
    // The search downwards begins at the object itself: only the root has a Probe here.
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->label, "root");
    EXPECT_EQ(engine.FindFirst<Probe>()->label, "root");
    root->SetActive(false);
    // The engine-wide search passes over components of inactive objects.
    EXPECT_EQ(engine.FindFirst<Probe>(), nullptr);
}

// A step an SDK posts after the engine has gone belongs to nobody: the next
// engine of the process must never run it.
TEST(EngineQueue, StepsPostedAfterShutdownAreRefused) {
    // Each step adds a different amount, so the total tells which ones ran: 1 for the first, 10
    // for the refused one, 100 for the last.
    int ran = 0;
    {
        // Lives in a block of its own so that the process has a stretch with no engine, in which
        // the second Post is made.
        engine::Engine first;
        EXPECT_TRUE(engine::MainThreadQueue::Post([&] { ++ran; }));
        first.RunFrame(test_support::kFineStep);
        EXPECT_EQ(ran, 1);
    }
    engine::LogCapture log;
    EXPECT_FALSE(engine::MainThreadQueue::Post([&] { ran += 10; }));
    EXPECT_TRUE(log.ContainsSubstring("after the engine shut down"));
    engine::Engine second;
    second.RunFrame(test_support::kFineStep);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(engine::MainThreadQueue::Post([&] { ran += 100; }));
    second.RunFrame(test_support::kFineStep);
    EXPECT_EQ(ran, 101);
}

namespace {
// Not a Component itself, so a lookup by this type has to cast across from the component to its
// other base. Treating the component's address as a Shiny would give a wrong pointer.
struct Shiny {
    virtual ~Shiny() = default;
    int shine = 0;
};
// Shiny sits after Component in a lamp: a cast moves the pointer.
struct Lamp : Component, Shiny {};
struct Stone : Component {};
}  // namespace

TEST_F(EngineTest, LookupsFindEachPartAtItsOwnPlaceAgainAndAgain) {
    std::vector<Lamp*> lamps;
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = engine.CreateObject("o" + std::to_string(i));
        o->AddComponent<Stone>();
        // The third object gets no lamp, so an answer remembered for the first two must not be
        // given for it.
        if (i < 2) lamps.push_back(o->AddComponent<Lamp>());
        objs.push_back(o);
    }
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first remembered
        for (size_t i = 0; i < objs.size(); ++i) {
            Shiny* shiny = objs[i]->GetComponent<Shiny>();
            Lamp* lamp = objs[i]->GetComponent<Lamp>();
            if (i < lamps.size()) {
                EXPECT_EQ(shiny, static_cast<Shiny*>(lamps[i]));
                EXPECT_EQ(lamp, lamps[i]);
            } else {
                EXPECT_EQ(shiny, nullptr);
                EXPECT_EQ(lamp, nullptr);
            }
            EXPECT_NE(objs[i]->GetComponent<Stone>(), nullptr);
            EXPECT_EQ(objs[i]->GetComponent<Transform>(), &objs[i]->GetTransform());
            std::vector<Component*> all;
            objs[i]->GetComponents<Component>(all);
            // Each component matches the base type, so this lookup must return as many as the
            // object holds.
            EXPECT_EQ(all.size(), objs[i]->ComponentCount());
        }
    }
}

namespace {
// Many kinds of part, every third one also Shiny: more kinds than lookups
// can remember at once, so remembered answers get pushed out and come back.
template <int N>
struct Part : Component {};
template <int N>
struct ShinyPart : Component, Shiny {};
template <int N>
Component* AddPart(SceneObject& o) {
    // Kinds 0, 3, 6 and so on up to 45 become ShinyPart, which makes 16 of the 48. The tests below
    // rely on this rule when they name a kind's type.
    if constexpr (N % 3 == 0) return o.AddComponent<ShinyPart<N>>();
    else return o.AddComponent<Part<N>>();
}
template <int... N>
std::vector<Component*> AddParts(SceneObject& o, std::integer_sequence<int, N...>) {
    // A braced list is evaluated from left to right, so the components are attached in order of
    // kind and index N of the result holds kind N.
    return {AddPart<N>(o)...};
}
}  // namespace

TEST_F(EngineTest, LookupsStayRightWhenMoreKindsPassThanAreRemembered) {
    constexpr int kKinds = 48;
    std::vector<SceneObject*> objs;
    std::vector<std::vector<Component*>> parts;
    for (int i = 0; i < 2; ++i) {
        objs.push_back(engine.CreateObject("o" + std::to_string(i)));
        parts.push_back(AddParts(*objs.back(), std::make_integer_sequence<int, kKinds>{}));
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < objs.size(); ++i) {
            std::vector<Shiny*> shiny;
            objs[i]->GetComponents<Shiny>(shiny);
            ASSERT_EQ(shiny.size(), size_t(kKinds / 3));
            for (int k = 0; k < kKinds; k += 3) {
                // Results come in the order of attaching, so kind k sits at k / 3: kind 27 is the
                // tenth match, at index 9. The dynamic_cast works out the expected address without
                // the engine's lookup.
                EXPECT_EQ(shiny[size_t(k / 3)], dynamic_cast<Shiny*>(parts[i][size_t(k)])) << "kind " << k;
            }
            // 27 divides by 3 and is a ShinyPart; 40 and 47 do not and are plain Parts. Asking for
            // Part<27> would name a type that was not added.
            EXPECT_EQ(objs[i]->GetComponent<ShinyPart<27>>(), parts[i][27]);
            EXPECT_EQ(objs[i]->GetComponent<Part<40>>(), parts[i][40]);
            EXPECT_EQ(objs[i]->GetComponent<Part<47>>(), parts[i][47]);
        }
    }
}

// A resting component is skipped until the transform it watches changes in
// any way its own values can; a parent moving leaves the child's alone.
struct WakeCase {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits only.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture; what they need comes
    // in through the two transforms.
    void (*move)(Transform& watched, Transform& other);
    bool wakes;
};

class RestTest : public EngineTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(RestTest, RestingComponentSkipsUpdatesUntilWhatItWatchesChanges) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* watched = engine.CreateObject("carrier");
    watched->GetTransform().SetParent(&parent->GetTransform(), false);
    SceneObject* other = engine.CreateObject("other");
    // The Probe sits on the parent, not on the transform it watches. In the parentMoves case its
    // own object moves, and it must still rest.
    auto* p = parent->AddComponent<Probe>();
    Frame();
    ASSERT_EQ(p->updates, 1);
    p->RestUntilMoved(watched->GetTransform());
    Frame(3);
    EXPECT_EQ(p->updates, 1) << "resting";
    GetParam().move(watched->GetTransform(), other->GetTransform());
    Frame(2);
    // A woken component updates in both frames after the move, 1 + 2 = 3; one that still rests
    // stays at 1.
    EXPECT_EQ(p->updates, GetParam().wakes ? 3 : 1);
    EXPECT_EQ(p->Resting(), !GetParam().wakes);
}
// Two cases mark the edges: newParent wakes although the local values are kept, and samePosition
// does not, because writing back the value already held is no change.
INSTANTIATE_TEST_SUITE_P(
    Moves, RestTest,
    ::testing::Values(
        WakeCase{"position",
                 [](Transform& t, Transform&) {
                     t.SetLocalPosition({0, 1, 0});
                 },
                 true},
        WakeCase{"rotation", [](Transform& t, Transform&) { t.SetLocalRotation(Quaternion::Euler(0, 0, 45)); }, true},
        WakeCase{"scale",
                 [](Transform& t, Transform&) {
                     t.SetLocalScale({2, 2, 2});
                 },
                 true},
        WakeCase{"newParent", [](Transform& t, Transform& o) { t.SetParent(&o, false); }, true},
        WakeCase{"samePosition", [](Transform& t, Transform&) { t.SetLocalPosition(t.LocalPosition()); }, false},
        WakeCase{"parentMoves",
                 [](Transform& t, Transform&) {
                     t.Parent()->SetLocalPosition({5, 0, 0});
                 },
                 false},
        WakeCase{"otherMoves",
                 [](Transform&, Transform& o) {
                     o.SetLocalPosition({5, 0, 0});
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, OneRestingComponentPerTransformAndWakeTakesItBack) {
    SceneObject* watched = engine.CreateObject("carrier");
    auto* a = engine.CreateObject("a")->AddComponent<Probe>();
    auto* b = engine.CreateObject("b")->AddComponent<Probe>();
    Frame();
    a->RestUntilMoved(watched->GetTransform());
    // A transform has room for one resting component. This second request is turned down and b
    // goes on updating.
    b->RestUntilMoved(watched->GetTransform());
    EXPECT_TRUE(a->Resting());
    EXPECT_FALSE(b->Resting()) << "the transform already wakes someone";
    a->Wake();
    Frame();
    EXPECT_EQ(a->updates, 2);
    watched->GetTransform().SetLocalPosition({1, 0, 0});  // wakes nobody, breaks nothing
    // Works now because Wake gave up a's link to the transform.
    b->RestUntilMoved(watched->GetTransform());
    EXPECT_TRUE(b->Resting());
}

// Either side may be freed first; the other must not be left pointing at it.
TEST_F(EngineTest, RestingLinkOutlivesNeitherSide) {
    SceneObject* watched = engine.CreateObject("carrier");
    auto* p = engine.CreateObject("a")->AddComponent<Probe>();
    Frame();
    p->RestUntilMoved(watched->GetTransform());
    Destroy(watched);
    Frame(2);  // freed at the end of the first
    EXPECT_FALSE(p->Resting());
    // One update came before the rest, none in the frame at whose end the carrier was freed, and
    // one in the frame after.
    EXPECT_EQ(p->updates, 2) << "nothing left to wait for: it updates again";

    SceneObject* carrier = engine.CreateObject("carrier2");
    SceneObject* resting = engine.CreateObject("b");
    auto* q = resting->AddComponent<Probe>();
    Frame();
    q->RestUntilMoved(carrier->GetTransform());
    Destroy(resting);
    Frame();
    carrier->GetTransform().SetLocalPosition({1, 0, 0});  // must not touch the freed component
    auto* r = engine.CreateObject("c")->AddComponent<Probe>();
    Frame();
    // The carrier takes one resting component at a time, so this could not succeed if the link to
    // the freed one were still there.
    r->RestUntilMoved(carrier->GetTransform());
    EXPECT_TRUE(r->Resting()) << "the freed one let go of the carrier";
}

namespace {

// A label-like part: counts its hooks and, like a localized label, runs a
// short routine each time it is enabled. It may move a sibling elsewhere
// when first enabled, as a hook that rearranges its panel would.
class Blinker : public Component {
public:
    int enabled = 0;
    int blinks = 0;
    Transform* moveAway = nullptr;
    Transform* moveTo = nullptr;
    void OnEnabled() override {
        ++enabled;
        // The pointer is cleared before SetParent runs, so the move happens only the first time,
        // even if the move itself leads to further hooks.
        if (moveAway) std::exchange(moveAway, nullptr)->SetParent(moveTo, false);
        StartRoutine(Blink());
    }

private:
    // Needs two further frames after being enabled, so a showing must last that long for the blink
    // to count.
    Routine Blink() {
        co_await NextFrame{};
        co_await NextFrame{};
        ++blinks;
    }
};

}  // namespace

// A panel of three levels shown and hidden again and again: after the first
// showing, showing it, its parts' routines and hiding it allocate nothing.
TEST_F(EngineTest, APanelShownAgainAllocatesNothing) {
    SceneObject* panel = engine.CreateObject("panel");
    panel->SetActive(false);
    std::vector<Blinker*> parts;
    for (int i = 0; i < 3; ++i) {
        SceneObject* row = engine.CreateObject("row");
        // The row joins the hidden panel before it gets its Blinker, so nothing is enabled during
        // building and the counts start at zero. The cells below follow the same order.
        row->GetTransform().SetParent(&panel->GetTransform(), false);
        parts.push_back(row->AddComponent<Blinker>());
        for (int j = 0; j < 3; ++j) {
            SceneObject* cell = engine.CreateObject("cell");
            cell->GetTransform().SetParent(&row->GetTransform(), false);
            parts.push_back(cell->AddComponent<Blinker>());
        }
    }
    const auto showAndHide = [&] {
        panel->SetActive(true);
        // Four frames are enough for Blink to pass its two waits and finish before the panel is
        // hidden.
        Frame(4);
        panel->SetActive(false);
        Frame();
    };
    // The first showing may allocate, so it has to come before the counter is read.
    showAndHide();
    const bool counts = test_support::CountsAllocations();
    const long long before = HeapCounter::Allocations();
    for (int round = 0; round < 5; ++round) showAndHide();
    // Compared only where allocations are counted; elsewhere an unchanged number would prove
    // nothing.
    if (counts) EXPECT_EQ(HeapCounter::Allocations(), before);
    for (const Blinker* b : parts) {
        // The first showing and five more make 6. This shows that the rounds did real work and
        // were not free of allocations for want of anything to do.
        EXPECT_EQ(b->enabled, 6);
        EXPECT_EQ(b->blinks, 6);
    }
}

// A hook that moves a sibling away while its panel is being shown: each
// part is still enabled once, wherever it went.
TEST_F(EngineTest, AHookMovingASiblingWhileAPanelShowsStillShowsEveryPartOnce) {
    SceneObject* panel = engine.CreateObject("panel");
    panel->SetActive(false);
    SceneObject* elsewhere = engine.CreateObject("elsewhere");
    // Inactive in its own right, so showing the panel above it does not show what lies under it.
    elsewhere->SetActive(false);
    elsewhere->GetTransform().SetParent(&panel->GetTransform(), false);
    std::vector<Blinker*> parts;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = engine.CreateObject("part");
        o->GetTransform().SetParent(&panel->GetTransform(), false);
        parts.push_back(o->AddComponent<Blinker>());
    }
    // The first part moves the third under an inactive sibling, the second
    // moves the fourth to the top of the panel.
    parts[0]->moveAway = &parts[2]->GetTransform();
    parts[0]->moveTo = &elsewhere->GetTransform();
    parts[1]->moveAway = &parts[3]->GetTransform();
    // The new parent is the one it already has: being moved within the panel must not enable the
    // part twice or leave it out.
    parts[1]->moveTo = &panel->GetTransform();
    // The hooks change the panel's list of children while the panel is being shown: five at the
    // start, four once parts[2] has left. Whether a part is enabled must depend on where it is by
    // then, not on where it was when the showing began.
    panel->SetActive(true);
    EXPECT_EQ(parts[0]->enabled, 1);
    EXPECT_EQ(parts[1]->enabled, 1);
    EXPECT_EQ(parts[2]->enabled, 0) << "it went under a hidden object";
    EXPECT_EQ(parts[3]->enabled, 1);
    elsewhere->SetActive(true);
    // The part was active itself the whole time and waited only for its new parent, so showing
    // that parent gives it its first and only enabling.
    EXPECT_EQ(parts[2]->enabled, 1);
}
