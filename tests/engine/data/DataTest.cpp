/*
 * Writes small JSON scenes and templates into a temporary assets folder, loads them through
 * Resources and SceneLoader, and checks the resulting objects or the error. Test components
 * registered by name give the loader something to fill, and the Probe component records its hooks
 * in the Journal, so a test can tell what ran and in which order. LoadNow throws a DataError to
 * its caller, while LoadScene only queues a load that the next Frame carries out and whose failure
 * is logged. Tests of failures also compare the object count before and after, since a rejected
 * scene must leave nothing behind.
 */
#include <filesystem>
#include <fstream>

#include "tests/engine/scene/Fixture.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Has a field for each kind of value the scenes here set: references to a component, an object and
// a template, events with and without an argument, a list, a colour and a layer mask. The JSON
// reaches them only under the names registered in SetUp.
class Holder : public Component {
public:
    Ref<Probe> probe;
    Ref<SceneObject> other;
    TemplateRef<Probe> spawn;
    UIEvent clicked;
    UIEvent1<std::string> said;
    std::vector<Vector3> points;
    Color tint;
    LayerMask mask;
};

// Marks its whole object, so the other components on it outlive a scene change too.
class Survivor : public Component {
public:
    void OnCreated() override { DontDestroyOnLoad(&Owner()); }
};

// Asks for the second scene from inside an update, so the request comes while the objects of the
// first are still being run. The exact frame number makes it ask once.
class Loader : public Component {
public:
    void OnUpdate() override {
        if (Time::FrameCount() == 3) Engine::Current().Scenes().LoadScene("Second");
    }
};

// A throwaway assets folder for one test.
class DataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<Holder>("Holder")
            .Field("probe", &Holder::probe)
            .Field("other", &Holder::other)
            .Field("spawn", &Holder::spawn)
            .Field("clicked", &Holder::clicked)
            .Field("said", &Holder::said)
            .Field("points", &Holder::points)
            .Field("tint", &Holder::tint)
            .Field("mask", &Holder::mask);
        TypeRegistry::Register<Survivor>("Survivor");
        TypeRegistry::Register<Loader>("Loader");
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("octaroll-data-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left; a folder that doesn't
        // exist is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        // Several tests use the same relative paths for different contents, so assets loaded
        // earlier are dropped before the root moves.
        Resources::UnloadAll();
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::UnloadAll();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it. An existing file is replaced. The stream creates no folders: rel has to
    // lie in one that exists, such as scenes or templates from SetUp.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    fs::path dir;
};

// The two labels show in the Journal whether the root or the child spoke. The stored position [5,
// 5, 5] differs from what the clone test asks for, so a placement that is not overridden shows up.
const char* kTemplate =
    R"({"root": {"name": "Plank", "position": [5, 5, 5], "components": [{"type": "Probe", "fields": {"label": "root"}}],
  "children": [{"name": "Box", "components": [{"type": "Probe", "fields": {"label": "child"}}]}]}})";

}  // namespace

TEST_F(DataTest, ClonedTemplateRunsHooksAtOnceAndStartNextFrame) {
    Write("templates/Plank.template.json", kTemplate);
    auto* tmpl =
        static_cast<Template*>(Resources::LoadPath("templates/Plank.template.json", TypeRegistry::Of<Template>()));
    SceneObject* parent = engine.CreateObject("frame");
    // With an unrotated parent, local and world rotation would be the same. Here the clone needs a
    // local turn of -45 degrees to end up with the world rotation it was asked for.
    parent->GetTransform().SetRotation(Quaternion::Euler(0, 0, 45));
    SceneObject* clone = tmpl->Instantiate({0, 0, 4}, Quaternion::identity, &parent->GetTransform());
    // Fields and references are set before any hook; hooks in file order.
    EXPECT_EQ(Journal::Lines(),
              (std::vector<std::string>{"root.created", "root.enabled", "child.created", "child.enabled"}));
    // World placement kept through the parenting.
    EXPECT_TRUE(Approximately(clone->GetTransform().Position(), Vector3(0, 0, 4)));
    EXPECT_EQ(clone->GetTransform().Rotation(), Quaternion::identity);
    // The four lines checked above are already in the Journal, so the start hooks of this frame
    // land at 4 and 5.
    Frame();
    EXPECT_EQ(Journal::Lines()[4], "root.start");
    EXPECT_EQ(Journal::Lines()[5], "child.start");
}

TEST_F(DataTest, TemplatePrototypeIsReadableAndDormant) {
    Write("templates/Plank.template.json", kTemplate);
    Write("scenes/Main.scene.json",
          R"({"objects": [{"name": "H", "components": [{"type": "Holder",
            "fields": {"spawn": "templates/Plank.template.json"}}]}]})");
    engine.Scenes().LoadNow("scenes/Main.scene.json", 0);
    Journal::Lines().clear();
    auto* h = engine.FindFirst<Holder>();
    ASSERT_TRUE(h->spawn);
    // A TemplateRef to a component leads to the one on the template's root, not to the child's.
    EXPECT_EQ(h->spawn->label, "root");
    Frame(2);
    EXPECT_TRUE(Journal::Lines().empty());  // the prototype never runs hooks
    // Searches of the engine don't find the prototype's components either, or every loaded
    // template would add phantom objects to FindAll.
    EXPECT_EQ(engine.FindAll<Probe>().size(), 0u);
}

TEST_F(DataTest, SceneLoadTakesEffectNextFrameAndKeepsSurvivors) {
    Write("scenes/First.scene.json", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "Survivor"}, {"type": "Probe", "fields": {"label": "keeper"}}]},
        {"name": "Local", "components": [{"type": "Probe", "fields": {"label": "local"}}, {"type": "Loader"}]}]})");
    Write("scenes/Second.scene.json",
          R"({"objects": [{"name": "New", "components": [{"type": "Probe", "fields": {"label": "new"}}]}]})");
    // The position in the list is the build index: LoadScene(0) opens First, and Second is
    // reported as index 1 further down.
    engine.Scenes().SetBuildList({"scenes/First.scene.json", "scenes/Second.scene.json"});
    std::vector<std::string> events;
    engine.Scenes().activeSceneChanged.AddListener(
        [&](const Scene& a, const Scene& b) { events.push_back(a.name + ">" + b.name); });
    engine.Scenes().sceneLoaded.AddListener([&](const Scene& s) { events.push_back("loaded " + s.name); });
    engine.Scenes().LoadScene(0);
    // Frame 1 carries out the load queued above, and Loader makes its request in frame 3. First
    // must still be open when that frame ends, because objects can't be torn down in the middle of
    // their own updates.
    Frame(3);  // the load is asked for in frame 3's updates
    EXPECT_EQ(engine.Scenes().ActiveScene()->name, "First");
    EXPECT_NE(engine.FindObject("Local"), nullptr);
    Frame();
    EXPECT_EQ(engine.Scenes().ActiveScene()->name, "Second");
    EXPECT_EQ(engine.Scenes().ActiveBuildIndex(), 1);
    EXPECT_EQ(engine.FindObject("Local"), nullptr);
    EXPECT_NE(engine.FindObject("Keeper"), nullptr);
    EXPECT_NE(engine.FindObject("New"), nullptr);
    // The change of the active scene is announced before the loaded event. At the first load there
    // is no earlier scene, so the old name is empty and the entry reads ">First".
    EXPECT_EQ(events, (std::vector<std::string>{">First", "loaded First", "First>Second", "loaded Second"}));
    const auto& j = Journal::Lines();
    EXPECT_NE(std::find(j.begin(), j.end(), "local.destroyed"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "keeper.destroyed"), j.end());
}

// One id, "t", fills both a component reference and an object reference; the type of the field
// decides what is looked up. Points may be given as arrays or as objects with x, y and z, and both
// forms can be mixed in one list.
TEST_F(DataTest, FieldsReferencesAndBoundEvents) {
    Write("templates/Plank.template.json", kTemplate);
    Write("scenes/Main.scene.json", R"({"objects": [
      {"name": "Target", "id": "t", "components": [{"type": "Probe", "fields": {"label": "target"}}]},
      {"name": "H", "components": [{"type": "Holder", "fields": {
         "probe": "t", "other": "t", "spawn": "templates/Plank.template.json",
         "points": [[1, 2, 3], {"x": 4, "y": 5, "z": 6}], "tint": "#FF000080", "mask": ["Default", "Track"],
         "clicked": [{"target": "t", "component": "Probe", "method": "Ping"},
                     {"target": "t", "component": "SceneObject", "method": "SetActive", "arg": false}],
         "said": [{"target": "t", "component": "Probe", "method": "Say"},
                  {"target": "t", "component": "Probe", "method": "Say", "arg": "fixed"}]}}]}]})");
    engine.Scenes().LoadNow("scenes/Main.scene.json", 0);
    auto* h = engine.FindFirst<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->probe->label, "target");
    EXPECT_EQ(h->other->Name(), "Target");
    EXPECT_EQ(h->points.size(), 2u);
    EXPECT_EQ(h->points[1], Vector3(4, 5, 6));
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(h->tint.a, 128.0f / 255, 1e-6);
    // Layer names turn into bits: Default is bit 0 and Track bit 8, together 257.
    EXPECT_EQ(h->mask.value, (1u << 0) | (1u << 8));
    Journal::Lines().clear();
    h->said.Invoke("hello");
    // A binding without "arg" passes on the value given to Invoke; one with "arg" replaces it by
    // the fixed value. They run in file order.
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"target.say hello", "target.say fixed"}));
    int runtime = 0;
    // Listeners added in code join the calls bound in the file and don't replace them. The bound
    // SetActive is addressed to "SceneObject", which stands for the object itself and not for one
    // of its components.
    h->clicked.AddListener([&] { ++runtime; });
    h->clicked.Invoke();
    EXPECT_FALSE(h->other->ActiveSelf());
    EXPECT_EQ(runtime, 1);
}

// One scene that must be refused. An empty path means that the error doesn't point into the scene,
// so the checks on the scene's file name and JSON path are left out.
struct BadCase {
    const char* name;
    const char* scene;
    const char* path;     // the JSON path the error must name
    const char* expects;  // a piece of the message
};

TEST_F(DataTest, ErrorsNameFileAndPathAndLeaveNothingBehind) {
    // Indices in the expected paths count from 0 through the objects, components and bound calls.
    // In the last case the reference is a name instead of an id: that is refused because two
    // objects are called "P" and neither may be picked silently.
    const BadCase cases[] = {
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type", "registered component type"},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"lable": "x"}}]}]})",
         "/objects/0/components/0/fields/lable", "unknown field"},
        {"wrong kind", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"label": 3}}]}]})",
         "/objects/0/components/0/fields/label", "expected a string"},
        {"missing ref",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"probe": "ghost"}}]}]})",
         "/objects/0/components/0/fields/probe", "no object with the id 'ghost'"},
        {"wrong component",
         R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "components": [{"type": "Holder",
             "fields": {"probe": "a"}}]}]})",
         "/objects/1/components/0/fields/probe", "no Probe component"},
        {"unknown method",
         R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}]}, {"name": "B",
             "components": [{"type": "Holder", "fields": {"clicked": [{"target": "a", "component": "Probe",
             "method": "Pong"}]}}]}]})",
         "/objects/1/components/0/fields/clicked/0/method", "no registered method 'Pong'"},
        {"missing asset",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "fields": {"spawn": "templates/None.template.json"}}]}]})",
         "", "no such asset file"},
        {"nested child", R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2]}]}]})",
         "/objects/0/children/0/position", "[x, y, z]"},
        {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour", "unknown key"},
        {"shared name",
         R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}, {"name": "P",
             "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Holder",
             "fields": {"probe": "P"}}]}]})",
         "/objects/2/components/0/fields/probe", "used by several objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("scenes/Bad.scene.json", c.scene);
        Journal::Lines().clear();
        // Taken anew for each case, so an object left behind is charged to the scene that caused
        // it.
        const size_t before = engine.ObjectCount();
        try {
            engine.Scenes().LoadNow("scenes/Bad.scene.json", 0);
            // Reached only when nothing was thrown; without it, a broken scene that loads could
            // slip through, as the message checks sit in the handler.
            ADD_FAILURE() << "loaded a broken scene";
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.expects), std::string::npos) << what;
            if (*c.path) {
                EXPECT_NE(what.find("Bad.scene.json"), std::string::npos) << what;
                EXPECT_EQ(e.Path(), c.path) << what;
            }
        }
        EXPECT_EQ(engine.ObjectCount(), before);
        // In several cases a valid Probe stands before the faulty object, so hooks may run only
        // after the whole scene has been built and its references resolved.
        EXPECT_TRUE(Journal::Lines().empty());  // no hook ran on a half-loaded object
    }
}

TEST_F(DataTest, BrokenPendingLoadKeepsTheOpenScene) {
    Write("scenes/Good.scene.json", R"({"objects": [{"name": "Stay", "components": [{"type": "Probe"}]}]})");
    Write("scenes/Broken.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    engine.Scenes().SetBuildList({"scenes/Good.scene.json", "scenes/Broken.scene.json"});
    engine.Scenes().LoadScene(0);
    // Opens the good scene first; otherwise there would be nothing for the failed load to keep.
    Frame();
    LogCapture log;
    engine.Scenes().LoadScene(1);
    // The load was only queued, so its error comes up inside the frame. It must end in the log and
    // not escape as an exception, which would fail the test here.
    Frame();
    EXPECT_NE(engine.FindObject("Stay"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Broken.scene.json"));
}

namespace {

// Clones a template every frame it is told to.
class Spawner : public Component {
public:
    // Not owned: the template has to outlive every frame in which this component updates. While it
    // is null, updates do nothing.
    const Template* what = nullptr;
    void OnUpdate() override {
        if (what) what->Instantiate();
    }
};

// Wraps inner in the given number of parent objects, so inner ends up at depth levels + 1.
// Nested(1, "{}") gives {"name": "L", "children": [{}]}. Built in loops, since a recursive version
// would itself be deep at 20000 levels.
std::string Nested(int levels, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

}  // namespace

// A broken template fails the scene that names it, with both places in the
// message, and nothing of either is left behind.
TEST_F(DataTest, BrokenTemplateFailsTheSceneThatNamesIt) {
    Write("templates/Bad.template.json", R"({"root": {"name": "Plank", "zz": 1, "components": [{"type": "Probe"}]}})");
    // The object with the valid Probe comes first, so the empty Journal at the end shows that the
    // broken template stopped the scene before any hook ran.
    Write("scenes/Main.scene.json", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]},
        {"name": "H", "components": [{"type": "Holder", "fields": {"spawn": "templates/Bad.template.json"}}]}]})");
    const size_t before = engine.ObjectCount();
    try {
        engine.Scenes().LoadNow("scenes/Main.scene.json", 0);
        ADD_FAILURE() << "loaded a scene naming a broken template";
    } catch (const DataError& e) {
        // The path leads to the field in the scene that names the template; the message adds the
        // template's own file and the place inside it.
        EXPECT_EQ(e.Path(), "/objects/1/components/0/fields/spawn");
        EXPECT_NE(std::string(e.what()).find("Bad.template.json: /root/zz: unknown key"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(engine.ObjectCount(), before);
    EXPECT_TRUE(Journal::Lines().empty());
}

TEST_F(DataTest, DeepOrHugeInputIsAnErrorNotACrash) {
    struct Case {
        const char* name;
        std::string scene;
        const char* expects;
    };
    // Two limits are at work. The object limit allows 100 levels, so 100 wrappers around one more
    // object are one too many. Every object level costs two JSON levels, an object and its
    // children array, so that case reaches 2 + 200 + 1 = 203 of them; the limit on JSON nesting
    // must stay above this, or its message would come first. The 20000 levels and the plain
    // brackets have to stop at the JSON limit. 1e999 is well formed, but beyond the largest
    // double, about 1.8e308.
    const Case cases[] = {
        {"objects just past the limit",
         R"({"objects": [)" + Nested(SceneLoader::kMaxTreeDepth, R"({"name": "Deepest"})") + "]}",
         "objects nest deeper than 100 levels"},
        {"twenty thousand levels of children", R"({"objects": [)" + Nested(20000, "{}") + "]}", "nested deeper than"},
        {"a number no type holds", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "not valid JSON"},
        {"a field of nested lists",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"points": )" +
             std::string(100000, '[') + std::string(100000, ']') + "}}]}]}",
         "nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("scenes/Deep.scene.json", c.scene);
        const size_t before = engine.ObjectCount();
        try {
            engine.Scenes().LoadNow("scenes/Deep.scene.json", 0);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expects), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Deep.scene.json"), std::string::npos) << e.what();
        }
        EXPECT_EQ(engine.ObjectCount(), before);
    }
    // At the limit itself the tree loads.
    Write("scenes/Deep.scene.json",
          R"({"objects": [)" + Nested(SceneLoader::kMaxTreeDepth - 1, R"({"name": "Deepest"})") + "]}");
    // 99 wrappers plus the innermost object make exactly 100 levels, so the limit itself is
    // allowed.
    engine.Scenes().LoadNow("scenes/Deep.scene.json", 0);
    EXPECT_NE(engine.FindObject("Deepest"), nullptr);
}

// A data error thrown inside a hook (a template cloned on first use) is
// logged with the file and the JSON path; only that component stops, and
// the frame and the others go on.
TEST_F(DataTest, DataErrorInAHookSwitchesOnlyThatComponentOff) {
    TypeRegistry::Register<Spawner>("Spawner");
    // The JSON is well formed, so parsing it here succeeds, and the unknown key is reported only
    // when the template is cloned. It is passed as the root object itself, hence the "/root" in
    // the expected path. The local also has to stay alive through the frames below, as the spawner
    // keeps just a pointer.
    const Template broken("templates/Late.template.json", Json::parse(R"({"name": "X", "zz": 1})"));
    SceneObject* obj = engine.CreateObject("S");
    auto* spawner = obj->AddComponent<Spawner>();
    auto* probe = engine.CreateObject("P")->AddComponent<Probe>();
    spawner->what = &broken;
    LogCapture log;
    // Three frames, so a component that was not switched off would fail three times instead of
    // once, while the probe has to reach all three updates.
    Frame(3);
    EXPECT_FALSE(spawner->Enabled());
    EXPECT_EQ(engine.Failures(), 1u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsSubstring("templates/Late.template.json: /root/zz: unknown key"));
    EXPECT_TRUE(log.ContainsSubstring("OnUpdate of Spawner on 'S'"));
    EXPECT_EQ(probe->updates, 3);
}

// Asset paths stay inside the assets folder, links included; a link that
// stays inside is fine. Each folder is resolved once, so ask twice.
TEST_F(DataTest, AssetPathsStayInsideTheAssetsFolder) {
    // The name begins with the whole path of the assets folder, so a check that compares plain
    // text prefixes would take this sibling for a folder inside it.
    const fs::path outside = dir.string() + "-outside";
    fs::create_directories(outside);
    // A valid template that exists, so the refusals below can come only from where it lies and not
    // from a missing or broken file.
    std::ofstream(outside / "Secret.template.json") << kTemplate;
    Write("templates/Plank.template.json", kTemplate);
    fs::create_symlink(outside / "Secret.template.json", dir / "templates/Link.template.json");
    // Here the link is a folder on the way and the file itself is an ordinary one, so looking at
    // the last part of the path alone would not notice it.
    fs::create_directory_symlink(outside, dir / "away");
    fs::create_symlink(dir / "templates/Plank.template.json", dir / "templates/Near.template.json");
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {"templates/Plank.template.json", true},
        {"templates/Near.template.json", true},
        {"templates/Link.template.json", false},
        {"away/Secret.template.json", false},
        {"../" + fs::path(outside).filename().string() + "/Secret.template.json", false},
        {(outside / "Secret.template.json").string(), false},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            try {
                EXPECT_NE(Resources::LoadPath(c.path, nullptr), nullptr);
                // Fails when a path that should be refused has loaded; the handler below covers
                // the opposite mistake.
                EXPECT_TRUE(c.loads);
            } catch (const DataError& e) {
                EXPECT_FALSE(c.loads) << e.what();
                EXPECT_NE(std::string(e.what()).find("inside the assets folder"), std::string::npos) << e.what();
            }
        }
    }
    // TearDown deletes only the assets folder, and remove_all deletes links without following
    // them, so this sibling has to be removed here.
    fs::remove_all(outside);
}
