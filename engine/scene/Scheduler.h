#pragma once
// Delayed calls and routines: what the frame loop resumes in step 6 (calls
// that fell due, then routines whose wait is over) and in step 8 (routines
// waiting for the end of the frame). It reads the engine's clock and runs
// every call through the engine's hook guard, so a failing call switches its
// component off like any other hook.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class Engine;
struct MethodInfo;

class Scheduler {
public:
    explicit Scheduler(Engine& engine);
    // Routines still waiting are freed without resuming.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- delayed calls (scaled time) ---
    void Invoke(Component& target, const MethodInfo& method, float seconds);
    // method none: every call of the target.
    void CancelInvoke(const Component& target, const MethodInfo* method);
    bool IsInvoking(const Component& target, const MethodInfo* method) const;
    // The calls due now, in the order they fall due; calls set up while these
    // run wait for the next frame. A call whose target has gone is dropped.
    void RunDueCalls();

    // --- routines ---
    // Runs the routine to its first wait; an owner's destruction stops it.
    RoutineId StartRoutine(Routine routine, Component* owner);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);
    size_t RoutineCount() const;
    // Routines waiting for seconds, a frame or a condition that now holds.
    void ResumeDueRoutines();
    void ResumeEndOfFrameRoutines();
    void StopAllRoutines();

private:
    struct DelayedCall {
        Ref<Component> target;
        const MethodInfo* method;
        double due;
        unsigned long long seq;
    };
    struct RoutineEntry {
        unsigned long long id;
        Routine::Handle handle;  // innermost running coroutine is found via child links
        Ref<Component> owner;
        bool owned;  // has an owner component
        bool dead;
    };

    size_t NextDueCall(unsigned long long seqLimit) const;
    bool IsDue(const RoutineEntry& entry) const;
    bool ResumeRoutine(size_t index);
    static void FreeChain(Routine::Handle h);

    Engine& engine_;
    std::vector<DelayedCall> delayed_;
    unsigned long long delayedSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    unsigned long long routineSeq_ = 0;
};

}  // namespace engine
