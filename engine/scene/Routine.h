#pragma once
// Routines: C++20 coroutines ticked by the engine's one scheduler.
//
//   engine::Routine Blink(Image* img) {
//       co_await engine::WaitSeconds{0.5f};   // scaled game time
//       co_await engine::NextFrame{};         // the next frame's routine step
//       co_await engine::EndOfFrame{};        // this frame, after rendering
//       co_await engine::WaitUntil{[&] { return ready; }};
//       co_await OtherRoutine();              // runs it; resumes when it ends
//   }
//
// When each wait resumes within a frame: seconds, next frame and conditions
// in step 6 (with the delayed calls), end of frame in step 8. A routine runs
// at once up to its first wait when it is started.

#include <cstddef>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        bool started = false;  // ran up to its first wait
        double until = 0;      // time at which a seconds wait is over
        long long frame = 0;   // frame in which the wait began
        std::function<bool()> condition;
        engine::coro::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(engine::coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        engine::coro::suspend_always initial_suspend() noexcept { return {}; }
        engine::coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { wait = WaitKind::None; }
        void unhandled_exception() noexcept {
            error = std::current_exception();
            wait = WaitKind::None;
        }

        // Frames come from free lists: a label or a prompt shown again in
        // play reuses the frame an earlier routine of its kind left.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame) noexcept;
    };
    using Handle = engine::coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine from another runs it as a child.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Identifies a started routine, to stop it.
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
double NowScaled();
double NowRealtime();
long long CurrentFrame();
}  // namespace detail

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().until = detail::NowScaled() + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::SecondsRealtime;
        h.promise().until = detail::NowRealtime() + seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// Not an aggregate, on purpose: g++ 12 builds each member of a brace-initialised
// awaiter as a separate temporary in the coroutine frame, copies its bytes into
// the member and then destroys both. A condition whose captures went to the heap
// was freed twice that way. With a constructor the member is built once, inside
// the constructor.
//
// The same fault hits a lambda written inside the co_await whose captures need
// destroying (a string, a shared pointer): name it first and pass the name.
//   auto loaded = [path, &cache] { return cache.Has(path); };
//   co_await engine::WaitUntil{loaded};
class WaitUntil {
public:
    template <class F>
    requires std::is_invocable_r_v<bool, F&>
    explicit WaitUntil(F&& condition) : condition_(std::forward<F>(condition)) {
#if defined(__GNUC__) && !defined(__clang__)
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                      "g++ 12 frees the captures of a lambda written inside co_await twice: "
                      "give the condition a name and pass the name to WaitUntil");
#endif
    }
    bool await_ready() const { return condition_(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = std::move(condition_);
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

// The other waits stay plain values: nothing in them needs destroying, so the
// fault above cannot reach them. A routine awaited as a child comes from a call,
// not from braces, and is built once.
static_assert(std::is_trivially_destructible_v<WaitSeconds> && std::is_trivially_destructible_v<WaitSecondsRealtime> &&
              std::is_trivially_destructible_v<NextFrame> && std::is_trivially_destructible_v<EndOfFrame>);

}  // namespace engine
