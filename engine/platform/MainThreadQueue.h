#pragma once
// Steps handed over from any thread, run in order on the main thread once a
// frame. A step queued while the queue runs waits for the next frame.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The process's one queue.
    static MainThreadQueue& Current();
    static bool Post(std::function<void()> step);

    // Any thread. An empty step is refused with a warning, and so is every
    // step while the queue is closed. Returns whether the step was queued.
    bool Enqueue(std::function<void()> step);

    // The engine opens the queue when it starts and closes it when it shuts
    // down: a step posted late belongs to an engine that has gone and must
    // never run in the next one. The queue starts open.
    void Open();
    void Close();
    bool IsOpen() const;

    // Main thread: runs, in order, the steps queued before this call began.
    // No lock is held while a step runs; a step that throws is logged and the
    // others still run. A call from inside a running step does nothing.
    void RunPending();

    // Steps waiting, including those of a run in progress not yet started.
    size_t PendingCount() const;

    // Drops every waiting step, also the rest of a run in progress.
    void Clear();

private:
    using Steps = std::vector<std::function<void()>>;
    void PushLocked(std::function<void()>&& step);
    std::function<void()> PopLocked();

    mutable std::mutex mutex_;
    // A ring that keeps its room: once it has held as many steps as are
    // waiting now, queueing one allocates nothing.
    Steps ring_;
    size_t head_ = 0;
    size_t count_ = 0;
    // count_ as last written under the lock: most frames find nothing
    // waiting, and need not take the lock to see it.
    std::atomic<size_t> waiting_{0};
    uint64_t clears_ = 0;
    std::atomic<bool> running_{false};
    bool open_ = true;
};

}  // namespace engine
