#pragma once
// The host: owns the scene objects, the clock and the scenes, and runs the
// frame loop. Delayed calls and routines are its Scheduler's.
//
// One frame, in this order:
//   1. Poll the platform: pointer down this frame, screen size; a pause
//      asked for now holds this frame's clock already.
//   2. Run the steps waiting in the main-thread queue.
//   3. Start pending scene loads; run OnStart of new components.
//   4. Step physics and deliver trigger contacts that began.
//   5. OnUpdate of every active component, in creation order.
//   6. Delayed calls and routines that are due.
//   7. Render the scene, then the UI, then any SDK overlay.
//   8. End-of-frame routines; carry out destructions.
// An object destroyed in a frame stays readable until step 8 of that frame;
// a scene loaded by a button in step 5 starts in step 3 of the next frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class SceneManager;
class Template;

// Something the frame loop drives: physics, renderers, audio, overlays.
// A system made with an engine is in that engine's loop for as long as both
// live: it joins when made and leaves when destroyed, so no early return can
// leave the engine holding a freed system. (AddSystem takes a system made
// without one under the same rule.) Systems run in the order they joined.
class EngineSystem {
public:
    EngineSystem() = default;
    explicit EngineSystem(Engine& engine);
    virtual ~EngineSystem();
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;
    // The engine whose loop this system is in, if any.
    Engine* JoinedEngine() const { return joined_; }

    virtual void OnFrameStart() {}                 // after step 1
    virtual void OnPhysicsStep(float /*dt*/) {}    // step 4
    virtual void OnLateUpdate() {}                 // after step 6, before rendering
    virtual void OnRender() {}                     // step 7, by render order
    virtual int RenderOrder() const { return 0; }  // scene 0, UI 100, overlays 200
    virtual void OnEndOfFrame() {}                 // step 8, before destructions
    virtual void OnSceneUnloaded(const Scene&) {}

private:
    friend class Engine;
    Engine* joined_ = nullptr;
};

struct EngineConfig {
    Platform* platform = nullptr;  // headless when none
    std::string assetsDir;         // empty: OCTAROLL_ASSETS or the built-in path
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() {
        if (!current_) NoEngine();
        return *current_;
    }
    static Engine* CurrentOrNull() { return current_; }

    // Runs once, in this engine's first frame before the first scene loads,
    // in the order added (the ad manager's and the reminders' initialisers).
    void AddStartupHook(std::function<void()> hook) { startupHooks_.push_back(std::move(hook)); }

    // What an engine that has gone may leave in the process: the pointer,
    // a quit request, and whatever the rooms above add here (physics and
    // render settings, the listener's volume, the ad manager's statics).
    // Every new engine starts by forgetting it. The screen, the preference
    // store and the random seed are left alone: the app sets them on purpose
    // before its engine starts. Each reset is added once, under its name.
    static void AddProcessReset(const char* name, std::function<void()> reset);
    static void ResetProcessState();

    // --- the loop ---
    // One frame with the given frame time (seconds, before time scale).
    void RunFrame(float dt);
    // Frames until `frames` ran (0: until the platform says stop). A fixed
    // dt > 0 gives every frame that time; otherwise the clock decides.
    void Run(long long frames, float fixedDt);
    // Where Run takes a frame's time when the clock decides it (no fixed
    // one): given what the clock measured, the time the frame gets. A replay
    // records it or plays it back. Empty: the clock's own.
    void SetFrameTimeSource(std::function<float(float measured)> source) { frameTimeSource_ = std::move(source); }
    // The time a frame the clock measured gets (a loop of its own, the page's, asks).
    float FrameTimeFor(float measured) const { return frameTimeSource_ ? frameTimeSource_(measured) : measured; }
    // Frames nobody sees (a replay played up to where watching starts) are
    // stepped as always but neither drawn, presented nor paced.
    void SetDrawing(bool on) { drawing_ = on; }
    bool Drawing() const { return drawing_; }
    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    Platform& GetPlatform() { return *platform_; }
    SceneManager& Scenes() { return *scenes_; }

    // --- time ---
    float DeltaTime() const { return deltaTime_; }  // scaled
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    // Negative scales stop time rather than run it backwards.
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double Now() const { return time_; }  // scaled seconds since start
    double UnscaledNow() const { return unscaledTime_; }
    long long FrameCount() const { return frameCount_; }

    // --- pause ---
    // While paused the clock stands still, scaled and unscaled time alike, so
    // physics, delayed calls, routines and every countdown wait; sound holds
    // and the pointer is the pause screen's alone (Input::Captured). Frames
    // still poll, update and draw. A pause request of the platform
    // (Application::RequestPause) pauses only while the game has said a
    // pause makes sense (a run in progress); otherwise it is dropped.
    // Resume gives the pointer back from the next frame on.
    void SetPausable(bool on) { pausable_ = on; }
    bool Pausable() const { return pausable_; }
    // Whether this frame asks for a pause, given whether the platform asked
    // in its poll. A replay answers from its recording, so a focus lost
    // while one is watched cannot pause it. Empty: the platform's ask.
    void SetPauseSource(std::function<bool(bool asked)> source) { pauseSource_ = std::move(source); }
    bool Paused() const { return paused_; }
    void Pause();
    void Resume();

    // --- objects ---
    SceneObject* CreateObject(std::string name, Scene* scene = nullptr);
    void Destroy(Object* obj);
    void DestroyImmediate(Object* obj);
    void MarkSurvivor(SceneObject* obj);
    // The first active component of type T in the open scenes, in hierarchy order.
    template <class T>
    T* FindFirst() const {
        T* found = nullptr;
        VisitObjects([&](SceneObject& o) {
            if (!found && o.ActiveInHierarchy()) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        VisitObjects([&](SceneObject& o) {
            if (o.ActiveInHierarchy()) o.GetComponents<T>(out);
            return true;
        });
        return out;
    }
    SceneObject* FindObject(std::string_view name) const;
    // Visits every object of the open scenes depth first; stop by returning false.
    void VisitObjects(const std::function<bool(SceneObject&)>& fn) const;
    size_t ObjectCount() const { return objects_.size(); }

    // --- errors ---
    // Runs one of c's hooks. An error that escapes it (a broken template it
    // clones, a bad asset it reads) is logged with the component it came
    // from, and the component is switched off: the frame and the game go on.
    template <class Fn>
    void RunHook(Component& c, const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            HookFailed(c, hook, ex.what());
        }
    }
    // The same for a step of a system (physics, UI, overlays).
    template <class Fn>
    void RunStep(const char* step, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            SystemFailed(step, ex.what());
        }
    }
    // Hooks and steps that failed so far.
    size_t Failures() const { return hookFailures_; }

    // --- systems ---
    // A system leaves another engine's loop to join this one. It leaves by
    // being destroyed (or with the engine), never by hand.
    void AddSystem(EngineSystem* system);

    // --- delayed calls and routines ---
    Scheduler& GetScheduler() { return scheduler_; }
    const Scheduler& GetScheduler() const { return scheduler_; }

    // --- two-phase loading (used by the data layer) ---
    // Between BeginBatch and CommitBatch new components get no hooks; Commit
    // runs OnCreated/OnEnabled in creation order; Abort frees everything
    // made in the batch without hooks.
    void BeginBatch();
    void CommitBatch();
    void AbortBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    Scene* ActiveScene() const;
    Scene& SurvivorScene() { return survivors_; }
    // Dormant copies of templates live here, outside every open scene.
    Scene& PrototypeScene() { return prototypes_; }
    // Ends a batch leaving its objects dormant: no hook will ever run on them.
    void EndBatchDormant();

    // --- recycled clones ---
    // A destroyed clone of a template is kept, dormant, when its tree still
    // has the template's shape; the next clone of that template reuses it,
    // reset to the template's prototype, instead of being built from data.
    // Marks `root` as a fresh clone of `templ`.
    void MarkClone(SceneObject& root, Handle templ) { root.origin_ = templ; }
    // A recycled clone of `templ` reset to `prototype`, placed in `scene`
    // but with no hook run yet (CommitRevived runs them); nullptr if none.
    SceneObject* TakeRetired(Handle templ, const SceneObject& prototype, Scene* scene);
    void CommitRevived(SceneObject& root);
    size_t RetiredCount() const { return retired_.size(); }
    // Builds dormant clones of `templ` until `count` of them wait retired (no
    // more than the engine keeps of one template), so that the clones made in
    // play reuse them instead of being built from data mid-frame.
    void ReserveRetired(const Template& templ, size_t count);

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneManager;
    friend class EngineSystem;
    void RemoveSystem(EngineSystem* system);
    static inline Engine* current_ = nullptr;
    [[noreturn]] static void NoEngine();

    void OnComponentAttached(Component& c);
    void HookFailed(Component& c, const char* hook, const char* what);
    void SystemFailed(const char* step, const char* what);
    void RunCreated(Component& c);
    void SetLive(Component& c, bool live);
    void RunStarts();
    void RunUpdates();
    void ForgetStart(Component* c);
    // Out of the update list, the start queue and its routines: no step of
    // the frame reaches the component again.
    void Unschedule(Component& c);
    void ProcessDestroyQueue();
    void FreeObjectNow(SceneObject* obj, bool runHooks);
    void FreeComponentNow(Component* c, bool runHooks);
    void DisableSubtree(SceneObject& obj);
    void DestroySubtreeHooks(SceneObject& obj);
    void ReleaseObject(SceneObject* obj);
    bool RetireClone(SceneObject* obj);
    size_t RetiredOf(Handle templ) const;  // how many of its clones wait
    void KeepRetired(SceneObject& obj);    // parks a clone for its template
    void ParkTree(SceneObject& obj);
    // Tells a ready clone's components to make their room.
    static void Ready(SceneObject& obj);
    void DropExtraChildren(SceneObject& obj, const SceneObject& proto);
    bool KeepAsLimb(SceneObject* obj);
    void RestoreLimbsOf(SceneObject* root);
    void FreeLimbsOf(SceneObject* root);
    void FreeParked(SceneObject& obj);
    void ResetTree(SceneObject& obj, const SceneObject& proto);
    void RemapTree(SceneObject& obj);
    void UnparkTree(SceneObject& obj, Scene* scene);
    void QueueHooksOfTree(SceneObject& obj);
    static Object* MapToClone(Object* from, void* self);
    void UnloadScene(Scene& scene);
    void SortRenderOrder();

    // The clock, advanced only by RunFrame.
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    long long frameCount_ = 0;

    std::unique_ptr<Platform> ownedPlatform_;
    Platform* platform_ = nullptr;
    std::unique_ptr<SceneManager> scenes_;
    Scene survivors_;
    Scene prototypes_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> updaters_;
    bool updatersDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startScratch_;
    std::vector<Object*> destroyQueue_;
    std::vector<Handle> destroyHandles_;
    std::vector<Transform*> walk_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::function<void()>> startupHooks_;
    std::vector<EngineSystem*> renderOrder_;
    bool renderOrderDirty_ = false;  // sorted before the next render: a joining system is not fully made yet

    Scheduler scheduler_{*this};

    // The engine's lists of objects (live ones, parked retired trees): each
    // object knows its place, and a removal swaps the last one into the hole.
    static std::unique_ptr<SceneObject> TakeOwned(std::vector<std::unique_ptr<SceneObject>>& list, SceneObject& obj);
    static void GiveOwned(std::vector<std::unique_ptr<SceneObject>>& list, std::unique_ptr<SceneObject> owned);

    int batchDepth_ = 0;
    std::vector<Component*> batchComponents_;
    std::vector<SceneObject*> batchObjects_;
    struct BatchLists {
        std::vector<SceneObject*> objects;
        std::vector<Component*> components;
    };
    std::vector<BatchLists> outerBatches_;  // of the batches a nested one sits in
    void ResumeOuterBatch(bool keepInner);
    // Commits may nest (a hook clones a template): one scratch pair a level,
    // kept between frames so a commit allocates nothing.
    struct CommitScratch {
        std::vector<SceneObject*> objects;
        std::vector<Ref<Component>> components;
    };
    std::vector<CommitScratch> commitScratch_;
    int commitDepth_ = 0;

    struct Retired {
        Handle templ;
        SceneObject* root;
    };
    std::vector<Retired> retired_;
    struct Limb {
        SceneObject* root;    // the clone it was lost from
        SceneObject* parent;  // and where in it
        size_t index;
        SceneObject* limb;
    };
    std::vector<Limb> limbs_;
    std::vector<std::unique_ptr<SceneObject>> parked_;   // every object of a retired tree
    std::vector<std::pair<Object*, Object*>> cloneMap_;  // prototype -> clone, while reviving
    bool closing_ = false;
    bool paused_ = false;
    bool pausable_ = false;
    bool releaseCapture_ = false;  // resumed this frame: the pointer is the game's from the next
    bool started_ = false;
    bool quit_ = false;
    size_t hookFailures_ = 0;
    std::function<float(float)> frameTimeSource_;
    std::function<bool(bool)> pauseSource_;
    bool drawing_ = true;
};

// Shortcuts for game code.
inline void Destroy(Object* obj) { Engine::Current().Destroy(obj); }
inline void DontDestroyOnLoad(SceneObject* obj) { Engine::Current().MarkSurvivor(obj); }
template <class T>
T* FindFirst() {
    return Engine::Current().FindFirst<T>();
}

// The frame clock, as game code reads it.
class Time {
public:
    static float DeltaTime() { return Engine::Current().DeltaTime(); }
    static float UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
    static float TimeScale() { return Engine::Current().TimeScale(); }
    static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
    static double Now() { return Engine::Current().Now(); }
    static double UnscaledNow() { return Engine::Current().UnscaledNow(); }
    static long long FrameCount() { return Engine::Current().FrameCount(); }
    static bool Paused() { return Engine::Current().Paused(); }
};

}  // namespace engine
