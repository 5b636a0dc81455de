/*
 * Keeps delayed calls and coroutine routines in two plain vectors, which the frame loop scans
 * rather than keeping them sorted. A due call leaves the list before it runs, while a routine
 * stays in its entry, is resumed in place and is marked dead once it ends or is stopped. Dead
 * entries are erased only after a resume pass, so the indexes that pass works with still fit.
 * Sequence numbers order delayed calls and identify routines, as hooks and routines may change
 * both vectors while they run.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <new>

#include <fmt/format.h>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/data/TypeInfo.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
// Frame times that sum to a delay count as reaching it.
constexpr double kSlack = 1e-9;

// Follows child links down to the coroutine that holds the real wait; its ancestors are only
// waiting for a child.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
    return h;
}
BlockPool& RoutineFrames() {
    static BlockPool* frames = new BlockPool(256);  // never freed: a routine may outlive every engine
    return *frames;
}
}  // namespace

// The language allocates a coroutine's frame through its promise type, so this and the matching
// delete must use the same pool. A null block becomes bad_alloc.
void* Routine::promise_type::operator new(std::size_t size) {
    if (void* frame = RoutineFrames().Allocate(size)) return frame;
    throw std::bad_alloc();
}

void Routine::promise_type::operator delete(void* frame) noexcept { RoutineFrames().Free(frame); }

Scheduler::Scheduler(Engine& engine) : engine_(engine) {
    delayed_.reserve(64);
    routines_.reserve(64);
}

// Entries hold bare handles, so their frames must be freed by hand; pending delayed calls just go
// with their vector.
Scheduler::~Scheduler() { StopAllRoutines(); }

// ----------------------------------------------------------- delayed calls

void Scheduler::Invoke(Component& target, const MethodInfo& method, float seconds) {
    delayed_.push_back({Ref<Component>(&target), &method, engine_.Now() + double(seconds), ++delayedSeq_});
}

void Scheduler::CancelInvoke(const Component& target, const MethodInfo* method) {
    std::erase_if(delayed_,
                  [&](const DelayedCall& d) { return d.target.Get() == &target && (!method || d.method == method); });
}

bool Scheduler::IsInvoking(const Component& target, const MethodInfo* method) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
        return d.target.Get() == &target && (!method || d.method == method);
    });
}

// Picks the earliest due call, the lower seq winning a tie, and returns the list's size when there
// is none. At time 5, with calls due at 4 (seq 3), 4 (seq 2) and 6 (seq 1), it picks seq 2.
size_t Scheduler::NextDueCall(unsigned long long seqLimit) const {
    const double now = engine_.Now();
    size_t best = delayed_.size();
    for (size_t i = 0; i < delayed_.size(); ++i) {
        const DelayedCall& d = delayed_[i];
        if (d.seq > seqLimit || d.due > now + kSlack) continue;
        if (best == delayed_.size() || d.due < delayed_[best].due ||
            (d.due == delayed_[best].due && d.seq < delayed_[best].seq))
            best = i;
    }
    return best;
}

void Scheduler::RunDueCalls() {
    // Taken once, before any call runs: if it is 7, a zero-delay call set up by a hook gets seq 8
    // and is passed over, so a call that keeps invoking itself cannot hold up the frame.
    const unsigned long long seqLimit = delayedSeq_;
    for (size_t best = NextDueCall(seqLimit); best != delayed_.size(); best = NextDueCall(seqLimit)) {
        // Copied and erased first, since the hook may add or cancel calls and so move the
        // elements.
        const DelayedCall call = delayed_[best];
        delayed_.erase(delayed_.begin() + static_cast<long>(best));
        Component* target = call.target.Get();
        if (!target || target->IsDestroyed()) continue;  // the target has gone: dropped quietly
        engine_.RunHook(*target, call.method->name.c_str(), [&] { call.method->call(*target, MethodArg{}); });
    }
}

// ---------------------------------------------------------------- routines

bool Scheduler::IsDue(const RoutineEntry& entry) const {
    const auto& p = Innermost(entry.handle).promise();
    switch (p.wait) {
        // Ten frames of 0.1 add up to 0.9999999999999999 in doubles; without the slack a one
        // second wait would take an extra frame.
        case WaitKind::Seconds: return engine_.Now() + kSlack >= p.until;
        case WaitKind::SecondsRealtime: return engine_.UnscaledNow() + kSlack >= p.until;
        case WaitKind::NextFrame: return engine_.FrameCount() > p.frame;
        case WaitKind::Until: return p.condition && p.condition();
        case WaitKind::None: return true;
        default: return false;
    }
}

void Scheduler::ResumeDueRoutines() {
    // Routines started while these run get their first wait checked next frame.
    const size_t count = routines_.size();
    // The second bound matters when a routine calls StopAllRoutines, which empties the vector in
    // the middle of the pass.
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (!routines_[i].dead && IsDue(routines_[i])) ResumeRoutine(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
}

void Scheduler::ResumeEndOfFrameRoutines() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        if (Innermost(routines_[i].handle).promise().wait == WaitKind::EndOfFrame) ResumeRoutine(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
}

// Takes the frame over from the Routine; an empty one gives a default id. A routine that finishes
// in this first run leaves a dead entry until the next pass, and stopping it by id then does
// nothing.
RoutineId Scheduler::StartRoutine(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const unsigned long long id = ++routineSeq_;
    routines_.push_back({id, h, Ref<Component>(owner), owner != nullptr, false});
    ResumeRoutine(routines_.size() - 1);
    return RoutineId{id};
}

// Returns true when the routine is waiting again, false when it has ended or its entry is dead.
bool Scheduler::ResumeRoutine(size_t index) {
    // Runs the innermost coroutine of the entry until it waits again; a
    // finished child hands control back to its parent at once.
    for (;;) {
        RoutineEntry& e = routines_[index];
        if (e.dead) return false;
        // Checked on every turn of the loop, as a child that just ran may have destroyed the owner
        // before its parent resumes.
        if (e.owned) {
            Component* owner = e.owner.Get();
            if (!owner || owner->IsDestroyed()) {
                StopRoutine(RoutineId{e.id});
                return false;
            }
        }
        Routine::Handle parent{};
        Routine::Handle h = e.handle;
        while (h.promise().wait == WaitKind::Child && h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (!h.done()) {
            h.promise().started = true;
            // Clears the old wait so that only one set during this resume counts afterwards.
            h.promise().wait = WaitKind::None;
            const unsigned long long id = e.id;
            h.resume();  // may start routines: `e` may move
            // Looked up by id, because the resume may have changed the vector and left both the
            // reference and the index stale.
            const size_t now = static_cast<size_t>(
                std::find_if(routines_.begin(), routines_.end(), [id](const RoutineEntry& r) { return r.id == id; }) -
                routines_.begin());
            if (now == routines_.size() || routines_[now].dead) return false;
            index = now;
            if (h.promise().wait == WaitKind::Child && h.promise().child) continue;  // start the child
            if (!h.done()) return true;
        }
        // h finished.
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                Log::Error(fmt::format("A routine stopped with an error: {}", ex.what()));
            } catch (...) {
                Log::Error("A routine stopped with an unknown error.");
            }
        }
        if (!parent) {
            routines_[index].handle.destroy();
            routines_[index].handle = {};
            routines_[index].dead = true;  // the loops skip it; the end of the pass erases it
            return false;
        }
        // Unlinked before the child is destroyed, so no later walk down the chain reaches a freed
        // frame. With A waiting on B, the end of B makes A the innermost again, and the next turn
        // resumes it.
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        h.destroy();
        // Loop: resume the parent in the same step.
    }
}

void Scheduler::FreeChain(Routine::Handle h) {
    while (h) {
        // Read before the destroy, which frees the promise holding the link.
        Routine::Handle next = h.promise().child;
        h.destroy();
        h = next;
    }
}

void Scheduler::StopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id != id.value || r.dead) continue;
        FreeChain(r.handle);
        r.handle = {};
        // Only marked, not erased, as a resume pass may be going through the vector by index.
        r.dead = true;
    }
}

void Scheduler::StopRoutinesOf(const Component& owner) {
    for (auto& r : routines_) {
        if (r.dead || !r.owned) continue;
        Component* o = r.owner.Get();
        if (o == &owner) StopRoutine(RoutineId{r.id});
    }
}

void Scheduler::StopAllRoutines() {
    // Dead entries have a null handle, which FreeChain passes over.
    for (auto& r : routines_) FreeChain(r.handle);
    routines_.clear();
}

// Dead entries can linger until the next pass, so the vector's size would count too many.
size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.dead; }));
}

}  // namespace engine
