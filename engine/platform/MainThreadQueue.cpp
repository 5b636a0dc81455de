#include "engine/platform/MainThreadQueue.h"

#include <exception>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Instance() {
    // Never destroyed: an SDK thread may still post while the process exits.
    static MainThreadQueue* queue = new MainThreadQueue;
    return *queue;
}

bool MainThreadQueue::Post(std::function<void()> step) { return Instance().Enqueue(std::move(step)); }

bool MainThreadQueue::Enqueue(std::function<void()> step) {
    if (!step) {
        Log::Warning("Main-thread queue: an empty step was refused.");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        if (open_) {
            steps_.push_back(std::move(step));
            return true;
        }
    }
    // Destroyed outside the lock: its captures may post.
    step = nullptr;
    Log::Warning("Main-thread queue: a step came after the engine shut down and was refused.");
    return false;
}

void MainThreadQueue::Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
}

void MainThreadQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    Clear();
}

bool MainThreadQueue::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void MainThreadQueue::RunPending() {
    // A step that runs the queue itself would pull in steps queued after this
    // run began.
    if (running_.exchange(true)) return;
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(false); }
    } done{running_};
    size_t remaining = 0;
    uint64_t clears = 0;
    {
        std::lock_guard lock(mutex_);
        remaining = steps_.size();
        clears = clears_;
    }
    for (; remaining > 0; --remaining) {
        std::function<void()> step;
        {
            std::lock_guard lock(mutex_);
            if (clears_ != clears || steps_.empty()) break;
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        try {
            step();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Main-thread step failed: {}", e.what()));
        } catch (...) {
            Log::Error("Main-thread step failed with an unknown exception.");
        }
    }
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return steps_.size();
}

void MainThreadQueue::Clear() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(steps_);
        ++clears_;
    }
    // Dropped steps are destroyed outside the lock: their captures may post.
}

}  // namespace engine
