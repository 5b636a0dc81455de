// Destroyed clones of a template come back as the next clone: reset to the
// template, with fresh identities, and every old reference empty.

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A plank-like part: a value the game changes, and a reference into its own tree.
class Part : public Component {
public:
    int counter = 0;
    Ref<SceneObject> child;
    std::vector<int> history;
    void OnCreated() override { Journal::Add("part.created " + std::to_string(counter)); }
    void OnStart() override { Journal::Add("part.start"); }
    void OnDestroyed() override { Journal::Add("part.destroyed"); }
};

class RecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<Part>("Part").Field("counter", &Part::counter).Field("child", &Part::child);
        dir = fs::temp_directory_path() / ("octaroll-recycle-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "templates/Part.template.json") << R"({"root": {"name": "Part", "position": [1, 2, 3],
          "components": [{"type": "Part", "fields": {"counter": 7, "child": "box"}}],
          "children": [{"name": "Box", "id": "box", "tag": "Track", "components": [{"type": "Probe",
              "fields": {"label": "box"}}]}]}})";
        Resources::UnloadAll();
        Resources::SetRoot(dir);
        templ =
            static_cast<Template*>(Resources::LoadPath("templates/Part.template.json", TypeRegistry::Of<Template>()));
        frame = &engine.CreateObject("frame")->GetTransform();
    }
    void TearDown() override {
        Resources::UnloadAll();
        fs::remove_all(dir);
    }
    Part* Clone(Vector3 at) {
        SceneObject* obj = templ->Instantiate(at, Quaternion::identity, frame);
        return obj ? obj->GetComponent<Part>() : nullptr;
    }
    fs::path dir;
    Template* templ = nullptr;
    Transform* frame = nullptr;
};

}  // namespace

TEST_F(RecycleTest, ADestroyedCloneComesBackAsTheTemplateWithFreshIdentity) {
    Part* first = Clone({0, 0, 5});
    ASSERT_NE(first, nullptr);
    first->counter = 99;
    first->history = {1, 2, 3};
    SceneObject* box = first->child.Get();
    ASSERT_NE(box, nullptr);
    box->SetTag("Changed");
    box->SetActive(false);
    box->GetTransform().SetLocalPosition({9, 9, 9});
    const Ref<Part> oldPart(first);
    const Ref<SceneObject> oldBox(box);
    Frame();
    Destroy(&first->Owner());
    Frame();
    EXPECT_FALSE(oldPart);  // the end of the frame took it
    EXPECT_FALSE(oldBox);
    EXPECT_EQ(engine.RetiredCount(), 1u);

    Journal::Lines().clear();
    Part* second = Clone({0, 0, 8});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine.RetiredCount(), 0u);
    EXPECT_FALSE(oldPart);  // a recycled clone is a new object to every reference
    EXPECT_EQ(second->counter, 7);
    EXPECT_TRUE(second->history.empty());
    ASSERT_NE(second->child.Get(), nullptr);
    EXPECT_EQ(second->child->Name(), "Box");
    EXPECT_EQ(&second->child->GetTransform(), second->GetTransform().Child(0));  // its own child, not the prototype's
    EXPECT_EQ(second->child->Tag(), "Track");
    EXPECT_TRUE(second->child->ActiveInHierarchy());
    EXPECT_TRUE(Approximately(second->child->GetTransform().LocalPosition(), Vector3::zero));
    EXPECT_TRUE(Approximately(second->GetTransform().Position(), Vector3(0, 0, 8)));
    EXPECT_EQ(second->GetTransform().Parent(), frame);
    // The hooks of a fresh clone, in the same order.
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"part.created 7", "box.created", "box.enabled"}));
    Frame();
    EXPECT_EQ(Journal::Lines()[3], "part.start");
    EXPECT_EQ(Journal::Lines()[4], "box.start");
    EXPECT_EQ(engine.FindAll<Part>().size(), 1u);
}

// The old clone's matrices were read where it had been moved to: the new
// one's are made from the template's placement.
TEST_F(RecycleTest, ARecycledCloneIsDrawnWhereTheTemplatePutsIt) {
    Part* first = Clone({0, 0, 5});
    ASSERT_NE(first, nullptr);
    Transform& box = first->child->GetTransform();
    box.SetLocalPosition({9, 9, 9});
    box.SetLocalScale({2, 2, 2});
    ASSERT_TRUE(Approximately(box.TransformPoint({1, 0, 0}), Vector3(11, 9, 14)));
    Destroy(&first->Owner());
    Frame();

    Part* second = Clone({0, 0, 8});
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(&second->child->GetTransform(), &box) << "the same tree, recycled";
    EXPECT_TRUE(Approximately(box.TransformPoint({1, 0, 0}), Vector3(1, 0, 8)));
    EXPECT_TRUE(Approximately(second->GetTransform().TransformPoint({0, 1, 0}), Vector3(0, 1, 8)));
}

TEST_F(RecycleTest, LaterChildrenLeaveAndAChildDestroyedOnItsOwnComesBackWithTheTree) {
    Part* a = Clone({0, 0, 1});
    Part* b = Clone({0, 0, 2});
    ASSERT_TRUE(a && b);
    // A sparkle left on one clone; a child picked off the other.
    engine.CreateObject("Sparkle")->GetTransform().SetParent(&a->GetTransform(), false);
    const Ref<SceneObject> picked(b->child.Get());
    Destroy(b->child.Get());
    Frame();
    EXPECT_FALSE(picked);
    EXPECT_EQ(b->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(b->child.Get(), nullptr);
    const size_t objects = engine.ObjectCount();
    Destroy(&a->Owner());
    Destroy(&b->Owner());
    Frame();
    EXPECT_EQ(engine.RetiredCount(), 2u);
    EXPECT_EQ(engine.ObjectCount(), objects - 4);  // a with its box and sparkle, and b
    EXPECT_EQ(engine.FindObject("Sparkle"), nullptr);
    for (Vector3 at : {Vector3(0, 0, 3), Vector3(0, 0, 4)}) {
        Part* c = Clone(at);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->GetTransform().ChildCount(), 1u);
        EXPECT_EQ(c->child.Get(), &c->GetTransform().Child(0)->Owner());
        EXPECT_EQ(c->child->Name(), "Box");
    }
    EXPECT_FALSE(picked);
    EXPECT_EQ(engine.RetiredCount(), 0u);
    Frame();
    EXPECT_EQ(engine.FindAll<Probe>().size(), 2u);
}

TEST_F(RecycleTest, AChildLostFromACloneThatIsFreedGoesWithIt) {
    Part* a = Clone({0, 0, 1});
    ASSERT_NE(a, nullptr);
    Destroy(a->child.Get());
    Frame();
    // A component added in play: the clone no longer has the template's
    // shape, so it is freed for good, and the child kept aside with it.
    a->Owner().AddComponent<Probe>();
    const size_t live = ObjectTable::LiveCount();
    Destroy(&a->Owner());
    Frame();
    EXPECT_EQ(engine.RetiredCount(), 0u);
    EXPECT_EQ(ObjectTable::LiveCount(), live - 7);  // root, its transform and two parts; the box and its two
}

// The track goes with its scene: a clone freed with its parent takes the
// child kept aside for it too, and later clones never meet what is gone.
TEST_F(RecycleTest, AChildLostFromACloneFreedWithItsParentGoesWithIt) {
    Part* a = Clone({0, 0, 1});
    ASSERT_NE(a, nullptr);
    Destroy(a->child.Get());
    Frame();
    const size_t live = ObjectTable::LiveCount();
    Destroy(&frame->Owner());
    Frame();
    EXPECT_EQ(ObjectTable::LiveCount(), live - 8) << "the frame, the clone and its box, each with their components";
    frame = &engine.CreateObject("frame")->GetTransform();
    for (int i = 0; i < 20; ++i) {
        Part* c = Clone({0, 0, float(i)});
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->GetTransform().ChildCount(), 1u);
        Destroy(&c->Owner());
        Frame();
    }
}

// A clone that rested on something outside its tree comes back updating.
TEST_F(RecycleTest, ARecycledCloneDoesNotKeepResting) {
    Part* first = Clone({0, 0, 5});
    ASSERT_NE(first, nullptr);
    Probe* probe = first->child->GetComponent<Probe>();
    Frame();
    probe->RestUntilMoved(*frame);
    Destroy(&first->Owner());
    Frame();
    ASSERT_EQ(engine.RetiredCount(), 1u);
    Part* second = Clone({0, 0, 8});
    ASSERT_EQ(second->child->GetComponent<Probe>(), probe) << "the same part, recycled";
    EXPECT_FALSE(probe->Resting());
    const int before = probe->updates;
    Frame(2);
    EXPECT_GT(probe->updates, before);
}

// Clones kept ready before play are built without a hook and are, to the
// game, clones made fresh: the template's values, their own child, the hooks
// of a new clone. Asking again for what already waits builds nothing.
TEST_F(RecycleTest, ReservedClonesWaitWithoutHooksAndComeBackAsFreshClones) {
    Journal::Lines().clear();
    templ->Reserve(3);
    EXPECT_EQ(engine.RetiredCount(), 3u);
    EXPECT_TRUE(Journal::Lines().empty());  // no hook ran on them
    EXPECT_TRUE(engine.FindAll<Part>().empty());
    templ->Reserve(2);
    EXPECT_EQ(engine.RetiredCount(), 3u);

    std::vector<Part*> made;
    for (int i = 0; i < 3; ++i) made.push_back(Clone({0, 0, float(i)}));
    EXPECT_EQ(engine.RetiredCount(), 0u);
    Frame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Part* p = made[size_t(i)];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->counter, 7);
        ASSERT_NE(p->child.Get(), nullptr);
        EXPECT_EQ(&p->child->GetTransform(), p->GetTransform().Child(0));
        EXPECT_TRUE(Approximately(p->GetTransform().Position(), Vector3(0, 0, float(i))));
        EXPECT_EQ(p->GetTransform().Parent(), frame);
    }
    const std::vector<std::string> fresh{"part.created 7", "box.created", "box.enabled"};
    ASSERT_GE(Journal::Lines().size(), 9u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<std::string>(Journal::Lines().begin() + long(3 * i),
                                           Journal::Lines().begin() + long(3 * i + 3)),
                  fresh);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "part.start"), 3);
    EXPECT_EQ(engine.FindAll<Part>().size(), 3u);

    // No more wait than the engine keeps of one template.
    templ->Reserve(1000);
    EXPECT_LT(engine.RetiredCount(), 1000u);
    EXPECT_GT(engine.RetiredCount(), 3u);
}
