#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/QuitSignals.h"
#include "engine/scene/SceneManager.h"

namespace engine {

std::unique_ptr<SceneObject> Engine::TakeOwned(std::vector<std::unique_ptr<SceneObject>>& list, SceneObject& obj) {
    const size_t index = obj.engineIndex_;
    std::unique_ptr<SceneObject> owned = std::move(list[index]);
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->engineIndex_ = index;
    }
    list.pop_back();
    return owned;
}

void Engine::GiveOwned(std::vector<std::unique_ptr<SceneObject>>& list, std::unique_ptr<SceneObject> owned) {
    owned->engineIndex_ = list.size();
    list.push_back(std::move(owned));
}

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& ProcessResets() {
    static std::vector<std::pair<std::string, std::function<void()>>> resets;
    return resets;
}
}  // namespace

// Whether a frame is being run now (all on the main thread): a resume from
// inside one gives the pointer back after it, one from outside at once.
namespace {
bool framesRunning = false;
}  // namespace

namespace detail {
double NowScaled() { return Engine::Current().Now(); }
double NowRealtime() { return Engine::Current().UnscaledNow(); }
long long CurrentFrame() { return Engine::Current().FrameCount(); }
}  // namespace detail

Engine::Engine(EngineConfig config) {
    if (current_) Log::Warning("A second engine was created; the newest one is now current.");
    current_ = this;
    // Room for a revived ball's planks and sparkles going at once.
    destroyQueue_.reserve(64);
    destroyHandles_.reserve(64);
    if (config.platform) {
        platform_ = config.platform;
    } else {
        ownedPlatform_ = std::make_unique<HeadlessPlatform>();
        platform_ = ownedPlatform_.get();
    }
    std::string assets = config.assetsDir;
    if (assets.empty()) {
        if (const char* env = std::getenv("OCTAROLL_ASSETS")) assets = env;
    }
    if (!assets.empty()) Resources::SetRoot(assets);
    TypeRegistry::RegisterCoreTypes();
    scenes_ = std::make_unique<SceneManager>(*this);
    survivors_.name = "DontDestroyOnLoad";
    survivors_.id = 0xFFFFFFFFu;
    prototypes_.name = "Prototypes";
    prototypes_.id = 0xFFFFFFFEu;
    updaters_.reserve(1024);
    startQueue_.reserve(256);
    destroyQueue_.reserve(256);
    ResetProcessState();
    MainThreadQueue::Current().Open();
}

Engine::~Engine() {
    closing_ = true;
    // Free everything with its hooks, survivors last, as a closing app would.
    scenes_->UnloadAll();
    while (!survivors_.roots.empty()) FreeObjectNow(&survivors_.roots.back()->Owner(), true);
    while (!prototypes_.roots.empty()) FreeObjectNow(&prototypes_.roots.back()->Owner(), false);
    while (!objects_.empty()) FreeObjectNow(objects_.back().get(), false);
    retired_.clear();
    limbs_.clear();
    parked_.clear();
    scheduler_.StopAllRoutines();
    for (EngineSystem* s : systems_) s->joined_ = nullptr;  // systems that outlive the engine have nothing to leave
    systems_.clear();
    renderOrder_.clear();
    MainThreadQueue::Current().Close();
    if (current_ == this) current_ = nullptr;
}

void Engine::NoEngine() {
    Log::Error("No engine is running.");
    std::abort();
}


void Engine::AddProcessReset(const char* name, std::function<void()> reset) {
    auto& resets = ProcessResets();
    for (const auto& [known, _] : resets) {
        if (known == name) return;
    }
    resets.emplace_back(name, std::move(reset));
}

void Engine::ResetProcessState() {
    Input::Reset();
    Application::ResetQuit();
    Application::ResetRequests();
    for (auto& [name, reset] : ProcessResets()) reset();
}

// ---------------------------------------------------------------- the loop

void Engine::RunFrame(float dt) {
    current_ = this;
    if (dt < 0) dt = 0;
    ++frameCount_;
    framesRunning = true;

    // 1. Poll the platform. A pause asked for in this poll (the window lost
    // focus, the page comes back from hiding) holds this frame already: the
    // run must not move on before its pause screen shows.
    Input::BeginFrame();
    if (!platform_->Poll()) quit_ = true;
    const bool pauseAsked = Application::TakePauseRequest();
    if ((pauseSource_ ? pauseSource_(pauseAsked) : pauseAsked) && pausable_) Pause();
    if (paused_) dt = 0;
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    unscaledTime_ += dt;
    time_ += deltaTime_;
    for (EngineSystem* s : systems_) RunStep("frame start", [s] { s->OnFrameStart(); });
    if (!started_) {
        started_ = true;
        for (auto& hook : startupHooks_) RunStep("start-up", hook);
    }
    // 2. Steps queued from other threads.
    MainThreadQueue::Current().RunPending();
    // 3. Scene loads, then OnStart of new components.
    scenes_->ProcessPending();
    RunStarts();
    // 4. Physics and trigger contacts.
    for (EngineSystem* s : systems_) RunStep("physics", [&] { s->OnPhysicsStep(deltaTime_); });
    // 5. Per-frame hooks.
    RunUpdates();
    // 6. Delayed calls and routines.
    scheduler_.RunDueCalls();
    scheduler_.ResumeDueRoutines();
    for (EngineSystem* s : systems_) RunStep("late update", [s] { s->OnLateUpdate(); });
    // 7. Render: scene, UI, overlays.
    if (renderOrderDirty_) SortRenderOrder();
    if (drawing_) {
        for (EngineSystem* s : renderOrder_) RunStep("render", [s] { s->OnRender(); });
        platform_->Present();
    }
    // 8. End of frame, then destructions.
    scheduler_.ResumeEndOfFrameRoutines();
    for (EngineSystem* s : systems_) RunStep("end of frame", [s] { s->OnEndOfFrame(); });
    ProcessDestroyQueue();
    if (releaseCapture_ && !paused_) Input::SetCaptured(false);
    releaseCapture_ = false;
    framesRunning = false;
}

void Engine::Run(long long frames, float fixedDt) {
    double last = platform_->Now();
    long long ran = 0;
    while (!quit_ && !Application::QuitRequested() && !QuitSignals::Caught() && (frames <= 0 || ran < frames)) {
        const double start = platform_->Now();
        if (!Application::IsFocused()) {
            // In the background, as on a phone: nothing advances.
            if (!platform_->Poll()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            last = platform_->Now();
            continue;
        }
        float dt = fixedDt;
        if (dt <= 0) {
            const int fps = Application::TargetFrameRate();
            dt = ran == 0 ? 1.0f / float(fps > 0 ? fps : 60) : float(std::clamp(start - last, 0.0, 0.1));
            dt = FrameTimeFor(dt);
        }
        last = start;
        RunFrame(dt);
        ++ran;
        // After the last frame nothing is shown any more: no wait for its slot.
        if (drawing_ && (frames <= 0 || ran < frames)) platform_->Pace(start, Application::TargetFrameRate());
    }
}

void Engine::Pause() {
    paused_ = true;
    Input::SetCaptured(true);
}

void Engine::Resume() {
    paused_ = false;
    // The tap that went on may have pressed and lifted within this frame:
    // whatever runs after the pause screen in it must not see that press.
    if (framesRunning) releaseCapture_ = true;
    else Input::SetCaptured(false);
}

// ------------------------------------------------------------------ objects

SceneObject* Engine::CreateObject(std::string name, Scene* scene) {
    if (!scene) scene = ActiveScene();
    if (!scene) scene = &scenes_->CreateEmpty("Untitled");
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    raw->engineIndex_ = objects_.size();
    raw->scene_ = scene;
    raw->hooksSuspended_ = batchDepth_ > 0;
    objects_.push_back(std::move(obj));
    scene->roots.push_back(&raw->GetTransform());
    if (batchDepth_ > 0) batchObjects_.push_back(raw);
    return raw;
}

Scene* Engine::ActiveScene() const { return scenes_->ActiveScene(); }

void Engine::OnComponentAttached(Component& c) {
    if (c.type_ && c.type_->overridesUpdate) {
        c.updateSlot_ = static_cast<int>(updaters_.size());
        updaters_.push_back(&c);
    }
    SceneObject& owner = *c.owner_;
    if (owner.hooksSuspended_) {
        batchComponents_.push_back(&c);
        return;
    }
    if (!owner.ActiveInHierarchy()) return;  // OnCreated waits for the first activation
    RunCreated(c);
    if (c.enabled_ && owner.ActiveInHierarchy() && !c.IsDestroyed()) SetLive(c, true);
}

void Engine::RunCreated(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    RunHook(c, "OnCreated", [&] { c.OnCreated(); });
}

void Engine::SetLive(Component& c, bool live) {
    if (c.live_ == live || !c.created_) return;
    c.live_ = live;
    if (live) {
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            startQueue_.push_back(&c);
        }
        RunHook(c, "OnEnabled", [&] { c.OnEnabled(); });
    } else {
        RunHook(c, "OnDisabled", [&] { c.OnDisabled(); });
    }
}

void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    // Components made by an OnStart wait for the next frame. Two buffers
    // swap roles, so steady play allocates nothing here.
    startScratch_.clear();
    startScratch_.swap(startQueue_);
    for (size_t i = 0; i < startScratch_.size(); ++i) {
        Component* c = startScratch_[i];
        if (!c) continue;  // freed since it was queued
        c->pendingStart_ = false;
        if (c->started_ || c->IsDestroyed() || !c->live_) continue;
        c->started_ = true;
        RunHook(*c, "OnStart", [c] { c->OnStart(); });
    }
    startScratch_.clear();
    // Both buffers keep the room of the biggest start so far (a scene's
    // load), so a panel shown later queues its starts without growing one.
    if (startQueue_.capacity() < startScratch_.capacity()) startQueue_.reserve(startScratch_.capacity());
}

void Engine::ForgetStart(Component* c) {
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    std::replace(startScratch_.begin(), startScratch_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::RunUpdates() {
    // Index loop over a list that may grow; new components have not started.
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (!c || c->restingOn_ || !c->live_ || !c->started_ || c->IsDestroyed()) continue;
        RunHook(*c, "OnUpdate", [c] { c->OnUpdate(); });
    }
}

void Engine::Destroy(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Log::Warning(
            fmt::format("Cannot destroy the transform of '{}'; destroy the object instead.", t->Owner().Name()));
        return;
    }
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        // The whole subtree reads as destroyed at once, but stays readable.
        std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
            o.MarkDestroyed();
            for (auto& c : o.components_) c->MarkDestroyed();
            for (Transform* child : o.GetTransform().Children()) mark(child->Owner());
        };
        mark(*so);
    } else {
        obj->MarkDestroyed();
    }
    destroyQueue_.push_back(obj);
}

void Engine::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        FreeObjectNow(so, true);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (!dynamic_cast<Transform*>(c)) FreeComponentNow(c, true);
    }
}

void Engine::MarkSurvivor(SceneObject* obj) {
    if (!obj) return;
    SceneObject* root = &obj->GetTransform().Root()->Owner();
    if (root->survives_) return;
    root->DetachFromParentList();
    root->survives_ = true;
    root->SetSceneRecursive(&survivors_);
    survivors_.roots.push_back(&root->GetTransform());
}

void Engine::ProcessDestroyQueue() {
    // OnDestroyed hooks may destroy more; keep going until the queue is dry.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Handle>& handles = destroyHandles_;
        handles.clear();
        for (Object* o : destroyQueue_) handles.push_back(o->GetHandle());
        destroyQueue_.clear();
        for (Handle h : handles) {
            Object* o = ObjectTable::Find(h);  // a parent freed earlier took it along
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) FreeObjectNow(so, true);
            else if (auto* c = dynamic_cast<Component*>(o)) FreeComponentNow(c, true);
            else if (auto* a = dynamic_cast<Asset*>(o)) (void)a;  // assets live with the resources
        }
    }
    if (updatersDirty_) {
        std::erase(updaters_, nullptr);
        for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateSlot_ = static_cast<int>(i);
        updatersDirty_ = false;
    }
}

// The children as they were when the walk reached them, kept on one shared
// stack rather than copied into a list of their own each time.
void Engine::DisableSubtree(SceneObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) SetLive(*obj.components_[i], false);
    const size_t base = walk_.size();
    const size_t count = obj.GetTransform().children_.size();
    walk_.insert(walk_.end(), obj.GetTransform().children_.begin(), obj.GetTransform().children_.end());
    for (size_t i = base; i < base + count; ++i) DisableSubtree(walk_[i]->Owner());
    walk_.resize(base);
}

void Engine::DestroySubtreeHooks(SceneObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.created_) RunHook(c, "OnDestroyed", [&] { c.OnDestroyed(); });
    }
    const size_t base = walk_.size();
    const size_t count = obj.GetTransform().children_.size();
    walk_.insert(walk_.end(), obj.GetTransform().children_.begin(), obj.GetTransform().children_.end());
    for (size_t i = base; i < base + count; ++i) DestroySubtreeHooks(walk_[i]->Owner());
    walk_.resize(base);
}

void Engine::FreeObjectNow(SceneObject* obj, bool runHooks) {
    const Handle h = obj->GetHandle();
    if (runHooks && !obj->hooksSuspended_) {
        obj->MarkDestroyed();
        DisableSubtree(*obj);
        DestroySubtreeHooks(*obj);
        if (ObjectTable::Find(h) != obj) return;  // a hook freed it already
    }
    if (runHooks && !obj->hooksSuspended_) {
        if (obj->origin_ != Handle{} && RetireClone(obj)) return;
        if (KeepAsLimb(obj)) return;
    }
    obj->DetachFromParentList();
    obj->GetTransform().parent_ = nullptr;
    ReleaseObject(obj);
}

void Engine::ReleaseObject(SceneObject* obj) {
    // A clone freed with its parent (a plank when the scene goes) takes the
    // parts kept aside for it along: nothing may point at it afterwards.
    if (obj->origin_ != Handle{} && !limbs_.empty()) FreeLimbsOf(obj);
    for (Transform* child : obj->GetTransform().children_) {
        child->parent_ = nullptr;
        SceneObject& c = child->Owner();
        if (c.limb_) {
            // Put back for a retirement that then did not happen: parked already.
            c.limb_ = false;
            FreeParked(c);
            continue;
        }
        ReleaseObject(&c);
    }
    obj->GetTransform().children_.clear();
    for (auto& c : obj->components_) Unschedule(*c);
    if (batchDepth_ > 0) {
        const auto forget = [&](std::vector<SceneObject*>& objects, std::vector<Component*>& components) {
            std::erase(objects, obj);
            for (auto& c : obj->components_) std::erase(components, c.get());
        };
        forget(batchObjects_, batchComponents_);
        for (auto& outer : outerBatches_) forget(outer.objects, outer.components);
    }
    TakeOwned(objects_, *obj).reset();
}

void Engine::FreeComponentNow(Component* c, bool runHooks) {
    SceneObject& owner = *c->owner_;
    const Handle h = c->GetHandle();
    if (runHooks) {
        SetLive(*c, false);
        if (c->created_) RunHook(*c, "OnDestroyed", [c] { c->OnDestroyed(); });
        if (ObjectTable::Find(h) != c) return;
    }
    Unschedule(*c);
    std::erase(batchComponents_, c);
    for (auto& outer : outerBatches_) std::erase(outer.components, c);
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != owner.components_.end()) owner.components_.erase(it);
}

SceneObject* Engine::FindObject(std::string_view name) const {
    SceneObject* found = nullptr;
    VisitObjects([&](SceneObject& o) {
        if (o.Name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

namespace {

// Parents before children; false once fn has asked to stop.
bool Walk(Transform* t, const std::function<bool(SceneObject&)>& fn) {
    if (!fn(t->Owner())) return false;
    for (Transform* c : t->Children()) {
        if (!Walk(c, fn)) return false;
    }
    return true;
}

}  // namespace

void Engine::VisitObjects(const std::function<bool(SceneObject&)>& fn) const {
    for (const auto& scene : scenes_->OpenScenes()) {
        for (Transform* root : scene->roots) {
            if (!Walk(root, fn)) return;
        }
    }
    for (Transform* root : survivors_.roots) {
        if (!Walk(root, fn)) return;
    }
}

void Engine::UnloadScene(Scene& scene) {
    // Free roots one by one; hooks may free others, so re-read the list.
    while (!scene.roots.empty()) {
        SceneObject* obj = &scene.roots.back()->Owner();
        FreeObjectNow(obj, true);
        if (!scene.roots.empty() && &scene.roots.back()->Owner() == obj) scene.roots.pop_back();
    }
    for (EngineSystem* s : systems_) s->OnSceneUnloaded(scene);
}

void Engine::HookFailed(Component& c, const char* hook, const char* what) {
    ++hookFailures_;
    const std::string type = c.Type() ? c.Type()->name : std::string("a component");
    Log::Error(
        fmt::format("{} of {} on '{}' failed; the component is switched off: {}", hook, type, c.Owner().Name(), what));
    // Off without OnDisabled: the component is in a state its hooks did not
    // expect, and running more of them would only repeat the error.
    c.enabled_ = false;
    c.live_ = false;
}

void Engine::SystemFailed(const char* step, const char* what) {
    ++hookFailures_;
    Log::Error(fmt::format("Frame step {} failed: {}", step, what));
}

// ------------------------------------------------------------------ systems

EngineSystem::EngineSystem(Engine& engine) { engine.AddSystem(this); }

EngineSystem::~EngineSystem() {
    if (joined_) joined_->RemoveSystem(this);
}

void Engine::AddSystem(EngineSystem* system) {
    if (system->joined_ == this) return;
    if (system->joined_) system->joined_->RemoveSystem(system);
    system->joined_ = this;
    systems_.push_back(system);
    renderOrderDirty_ = true;
}

void Engine::RemoveSystem(EngineSystem* system) {
    if (system->joined_ != this) return;
    system->joined_ = nullptr;
    std::erase(systems_, system);
    std::erase(renderOrder_, system);
}

void Engine::SortRenderOrder() {
    // Stable: systems of one order draw in the order they joined.
    renderOrder_ = systems_;
    std::stable_sort(renderOrder_.begin(), renderOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->RenderOrder() < b->RenderOrder(); });
    renderOrderDirty_ = false;
}

// ------------------------------------------------------------ two phases

// A nested batch keeps its own lists: a template's dormant copy built
// while a scene loads must not get the scene's hooks, and a template that
// fails inside a scene load must take only its own objects with it.
void Engine::BeginBatch() {
    if (batchDepth_ > 0) {
        outerBatches_.push_back({std::move(batchObjects_), std::move(batchComponents_)});
        batchObjects_.clear();
        batchComponents_.clear();
    }
    ++batchDepth_;
}

void Engine::ResumeOuterBatch(bool keepInner) {
    BatchLists outer = std::move(outerBatches_.back());
    outerBatches_.pop_back();
    if (keepInner) {
        outer.objects.insert(outer.objects.end(), batchObjects_.begin(), batchObjects_.end());
        outer.components.insert(outer.components.end(), batchComponents_.begin(), batchComponents_.end());
    }
    batchObjects_ = std::move(outer.objects);
    batchComponents_ = std::move(outer.components);
}

void Engine::CommitBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) {
        ResumeOuterBatch(true);  // the outermost commit runs the hooks
        return;
    }
    if (commitScratch_.size() <= static_cast<size_t>(commitDepth_)) commitScratch_.resize(commitDepth_ + 1);
    // The batch lists are copied out, not swapped, so they keep their room.
    CommitScratch& scratch = commitScratch_[static_cast<size_t>(commitDepth_)];
    scratch.objects.assign(batchObjects_.begin(), batchObjects_.end());
    scratch.components.assign(batchComponents_.begin(), batchComponents_.end());
    batchObjects_.clear();
    batchComponents_.clear();
    ++commitDepth_;
    const size_t depth = static_cast<size_t>(commitDepth_ - 1);
    for (SceneObject* o : commitScratch_[depth].objects) o->hooksSuspended_ = false;
    // Active flags were set without hooks: settle them top-down first.
    for (SceneObject* o : commitScratch_[depth].objects) {
        const Transform* p = o->GetTransform().Parent();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->Owner().activeInHierarchy_);
    }
    // Index loop, re-reading the level: a hook may commit a batch of its own.
    for (size_t i = 0; i < commitScratch_[depth].components.size(); ++i) {
        const Ref<Component> ref = commitScratch_[depth].components[i];
        Component* c = ref.Get();
        if (!c || c->IsDestroyed()) continue;
        if (!c->owner_->ActiveInHierarchy()) continue;
        RunCreated(*c);
        if (ref.Get() && c->enabled_ && c->owner_->ActiveInHierarchy() && !c->IsDestroyed()) SetLive(*c, true);
    }
    commitScratch_[depth].objects.clear();
    commitScratch_[depth].components.clear();
    --commitDepth_;
}

void Engine::EndBatchDormant() {
    if (batchDepth_ == 0) return;
    batchObjects_.clear();
    batchComponents_.clear();
    if (--batchDepth_ > 0) ResumeOuterBatch(false);
}

void Engine::AbortBatch() {
    if (batchDepth_ == 0) return;
    std::vector<SceneObject*> objects;
    objects.swap(batchObjects_);
    batchComponents_.clear();
    // Free roots of the batch; their subtrees go with them.
    std::vector<Handle> roots;
    for (SceneObject* o : objects) {
        const Transform* p = o->GetTransform().Parent();
        const bool parentInBatch = p && std::find(objects.begin(), objects.end(), &p->Owner()) != objects.end();
        if (!parentInBatch) roots.push_back(o->GetHandle());
    }
    for (Handle h : roots) {
        if (auto* o = dynamic_cast<SceneObject*>(ObjectTable::Find(h))) FreeObjectNow(o, false);
    }
    batchObjects_.clear();
    batchComponents_.clear();
    if (--batchDepth_ > 0) ResumeOuterBatch(false);
}

// -------------------------------------------------------- recycled clones

namespace {
constexpr size_t kMaxRetiredPerTemplate = 32;

// Same objects, same components of the same types, each of which can be
// reset by copying: then the tree can be reset to the prototype.
bool SameShape(const SceneObject& a, const SceneObject& b) {
    if (a.ComponentCount() != b.ComponentCount()) return false;
    // Children added later (a sparkle left on a plank) come after the
    // template's own; they leave the tree when it retires.
    if (a.GetTransform().ChildCount() < b.GetTransform().ChildCount()) return false;
    for (size_t i = 0; i < a.ComponentCount(); ++i) {
        const Component* ca = a.ComponentAt(i);
        const Component* cb = b.ComponentAt(i);
        const TypeInfo* t = ca->Type();
        if (t != cb->Type() || !t) return false;
        if (ca == &a.GetTransform()) continue;
        for (const TypeInfo* k = t; k; k = k->base) {
            if (k->refsNotRemappable) return false;
        }
        if (!t->assign) return false;
    }
    for (size_t i = 0; i < b.GetTransform().ChildCount(); ++i) {
        if (!SameShape(a.GetTransform().Child(i)->Owner(), b.GetTransform().Child(i)->Owner())) return false;
    }
    return true;
}
}  // namespace

bool Engine::RetireClone(SceneObject* obj) {
    if (closing_ || obj->survives_ || batchDepth_ > 0) return false;
    auto* templ = dynamic_cast<Template*>(ObjectTable::Find(obj->origin_));
    const SceneObject* proto = templ ? templ->BuiltPrototype() : nullptr;
    if (!proto) return false;
    if (RetiredOf(obj->origin_) >= kMaxRetiredPerTemplate) return false;
    RestoreLimbsOf(obj);
    if (!SameShape(*obj, *proto)) return false;
    obj->DetachFromParentList();
    obj->GetTransform().parent_ = nullptr;
    DropExtraChildren(*obj, *proto);
    KeepRetired(*obj);
    return true;
}

size_t Engine::RetiredOf(Handle templ) const {
    size_t kept = 0;
    for (const Retired& r : retired_) kept += r.templ == templ;
    return kept;
}

void Engine::KeepRetired(SceneObject& obj) {
    ParkTree(obj);
    // Room for the usual few templates' worth, so a run's planks and gem
    // sparkles retire without growing the list.
    if (retired_.capacity() == 0) retired_.reserve(4 * kMaxRetiredPerTemplate);
    retired_.push_back({obj.origin_, &obj});
}

void Engine::ReserveRetired(const Template& templ, size_t count) {
    count = std::min(count, kMaxRetiredPerTemplate);
    const Handle handle = templ.GetHandle();
    templ.Prototype();  // what a revived clone is reset to
    for (size_t kept = RetiredOf(handle); kept < count; ++kept) {
        // Built as the prototype is, no hook run, then parked as a clone
        // that was destroyed would be.
        SceneObject* obj = SceneLoader::LoadTree(templ.File(), templ.Root(), &prototypes_, nullptr, false);
        if (!obj) return;
        obj->origin_ = handle;
        obj->DetachFromParentList();
        Ready(*obj);
        KeepRetired(*obj);
    }
}

void Engine::Ready(SceneObject& obj) {
    for (size_t i = 0; i < obj.ComponentCount(); ++i) obj.ComponentAt(i)->OnReadied();
    for (Transform* child : obj.GetTransform().Children()) Ready(child->Owner());
}

void Engine::DropExtraChildren(SceneObject& obj, const SceneObject& proto) {
    auto& children = obj.GetTransform().children_;
    const size_t own = proto.GetTransform().children_.size();
    while (children.size() > own) {
        SceneObject& extra = children.back()->Owner();
        children.pop_back();
        extra.GetTransform().parent_ = nullptr;
        // Its hooks have run with the tree's; a clone of its own retires too.
        if (extra.origin_ == Handle{} || !RetireClone(&extra)) ReleaseObject(&extra);
    }
    for (size_t i = 0; i < own; ++i) {
        DropExtraChildren(children[i]->Owner(), proto.GetTransform().children_[i]->Owner());
    }
}

// A part of a clone destroyed on its own (a gem picked up from a plank) is
// kept aside with its place in the tree, so the whole clone can still come
// back; it is freed with the clone if that is freed instead.
bool Engine::KeepAsLimb(SceneObject* obj) {
    if (closing_ || obj->survives_ || batchDepth_ > 0) return false;
    Transform* parent = obj->GetTransform().parent_;
    if (!parent) return false;
    SceneObject* root = nullptr;
    for (Transform* t = parent; t; t = t->parent_) {
        if (t->Owner().origin_ != Handle{}) {
            root = &t->Owner();
            break;
        }
    }
    if (!root || root->IsDestroyed()) return false;
    auto& siblings = parent->children_;
    const auto it = std::find(siblings.begin(), siblings.end(), &obj->GetTransform());
    if (it == siblings.end()) return false;
    const size_t index = static_cast<size_t>(it - siblings.begin());
    siblings.erase(it);
    obj->GetTransform().parent_ = nullptr;
    ParkTree(*obj);
    obj->limb_ = true;
    limbs_.push_back({root, &parent->Owner(), index, obj});
    return true;
}

void Engine::RestoreLimbsOf(SceneObject* root) {
    // Last lost first, so each goes back where it was.
    for (size_t i = limbs_.size(); i-- > 0;) {
        const Limb l = limbs_[i];
        if (l.root != root) continue;
        limbs_.erase(limbs_.begin() + static_cast<std::ptrdiff_t>(i));
        auto& siblings = l.parent->GetTransform().children_;
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(l.index, siblings.size())),
                        &l.limb->GetTransform());
        l.limb->GetTransform().parent_ = &l.parent->GetTransform();
    }
}

void Engine::FreeLimbsOf(SceneObject* root) {
    for (size_t i = limbs_.size(); i-- > 0;) {
        if (limbs_[i].root != root) continue;
        SceneObject* limb = limbs_[i].limb;
        limbs_.erase(limbs_.begin() + static_cast<std::ptrdiff_t>(i));
        FreeParked(*limb);
    }
}

void Engine::FreeParked(SceneObject& obj) {
    for (Transform* child : obj.GetTransform().children_) FreeParked(child->Owner());
    obj.GetTransform().children_.clear();
    TakeOwned(parked_, obj).reset();
}

void Engine::Unschedule(Component& c) {
    if (c.updateSlot_ >= 0) {
        updaters_[static_cast<size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        updatersDirty_ = true;
    }
    if (c.pendingStart_) ForgetStart(&c);
    scheduler_.StopRoutinesOf(c);
}

void Engine::ParkTree(SceneObject& obj) {
    if (obj.limb_) {
        obj.limb_ = false;  // parked when it was lost
        return;
    }
    for (Transform* child : obj.GetTransform().children_) ParkTree(child->Owner());
    for (auto& c : obj.components_) {
        Unschedule(*c);
        c->created_ = c->live_ = c->started_ = c->pendingStart_ = false;
        c->Rehandle();  // every Ref to the old clone now reads as empty
    }
    obj.Rehandle();
    obj.hooksSuspended_ = false;
    obj.scene_ = nullptr;
    GiveOwned(parked_, TakeOwned(objects_, obj));
}

void Engine::ResetTree(SceneObject& obj, const SceneObject& proto) {
    obj.name_ = proto.name_;
    obj.tag_ = proto.tag_;
    obj.dataId_ = proto.dataId_;
    obj.layer_ = proto.layer_;
    obj.activeSelf_ = proto.activeSelf_;
    obj.survives_ = false;
    Transform& t = obj.GetTransform();
    const Transform& pt = proto.GetTransform();
    t.localPosition_ = pt.localPosition_;
    t.localRotation_ = pt.localRotation_;
    t.localScale_ = pt.localScale_;
    t.Stamp();
    t.dirty_ = Transform::kLocalDirty;  // so the mark reaches the whole tree
    t.MarkDirty();
    cloneMap_.emplace_back(const_cast<SceneObject*>(&proto), &obj);
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        const Component& pc = *proto.components_[i];
        cloneMap_.emplace_back(const_cast<Component*>(&pc), &c);
        c.Wake();  // a fresh clone waits for nothing the old one did
        if (&c == &t) continue;
        c.type_->assign(c, pc);
    }
    for (size_t i = 0; i < t.children_.size(); ++i) ResetTree(t.children_[i]->Owner(), pt.children_[i]->Owner());
}

Object* Engine::MapToClone(Object* from, void* self) {
    if (!from) return nullptr;
    // Sorted by prototype before the remap starts.
    const auto& map = static_cast<Engine*>(self)->cloneMap_;
    const auto it =
        std::lower_bound(map.begin(), map.end(), from, [](const std::pair<Object*, Object*>& e, const Object* key) {
            return std::less<const Object*>()(e.first, key);
        });
    return it != map.end() && it->first == from ? it->second : nullptr;
}

void Engine::RemapTree(SceneObject& obj) {
    for (auto& c : obj.components_) {
        for (const TypeInfo* k = c->type_; k; k = k->base) {
            for (const FieldInfo& f : k->fields) {
                if (f.remap) f.remap(static_cast<Object*>(c.get()), &Engine::MapToClone, this);
            }
        }
    }
    for (Transform* child : obj.GetTransform().children_) RemapTree(child->Owner());
}

void Engine::UnparkTree(SceneObject& obj, Scene* scene) {
    GiveOwned(objects_, TakeOwned(parked_, obj));
    obj.scene_ = scene;
    for (Transform* child : obj.GetTransform().children_) UnparkTree(child->Owner(), scene);
}

void Engine::QueueHooksOfTree(SceneObject& obj) {
    obj.hooksSuspended_ = true;
    batchObjects_.push_back(&obj);
    for (auto& c : obj.components_) OnComponentAttached(*c);
    for (Transform* child : obj.GetTransform().children_) QueueHooksOfTree(child->Owner());
}

SceneObject* Engine::TakeRetired(Handle templ, const SceneObject& prototype, Scene* scene) {
    size_t at = retired_.size();
    for (size_t i = retired_.size(); i-- > 0;) {
        if (retired_[i].templ == templ) {
            at = i;
            break;
        }
    }
    if (at == retired_.size()) return nullptr;
    SceneObject* root = retired_[at].root;
    retired_[at] = retired_.back();
    retired_.pop_back();
    if (!scene) scene = ActiveScene();
    if (!scene) scene = &scenes_->CreateEmpty("Untitled");
    cloneMap_.clear();
    ResetTree(*root, prototype);
    std::sort(cloneMap_.begin(), cloneMap_.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
    RemapTree(*root);
    cloneMap_.clear();
    UnparkTree(*root, scene);
    root->origin_ = templ;
    scene->roots.push_back(&root->GetTransform());
    // As a fresh clone: every hook waits for the placement, then runs in
    // creation order.
    BeginBatch();
    QueueHooksOfTree(*root);
    return root;
}

void Engine::CommitRevived(SceneObject&) { CommitBatch(); }

}  // namespace engine
