/*
 * Hands steps from any thread to the main thread through a ring guarded by a mutex. Enqueue adds
 * at the tail while the queue is open; RunPending takes from the head and holds the lock only to
 * pop, so a step may itself post, clear or close. An atomic copy of the count lets an idle frame
 * skip the lock.
 */
#include "engine/platform/MainThreadQueue.h"

#include <exception>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Current() {
    // Never destroyed: an SDK thread may still post while the process exits.
    static MainThreadQueue* queue = new MainThreadQueue;
    return *queue;
}

bool MainThreadQueue::Post(std::function<void()> step) { return Current().Enqueue(std::move(step)); }

bool MainThreadQueue::Enqueue(std::function<void()> step) {
    if (!step) {
        Log::Warning("Main-thread queue: an empty step was refused.");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        if (open_) {
            PushLocked(std::move(step));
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
        // Closed before clearing, so a step posted by a dropped step's captures is refused rather
        // than left waiting.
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
    if (waiting_.load(std::memory_order_acquire) == 0 || running_.exchange(true)) return;
    // Lowers the flag on every way out, the break below included; left raised, it would make later
    // runs return at once.
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(false); }
    } done{running_};
    size_t remaining = 0;
    uint64_t clears = 0;
    {
        std::lock_guard lock(mutex_);
        remaining = count_;
        clears = clears_;
    }
    for (; remaining > 0; --remaining) {
        std::function<void()> step;
        {
            std::lock_guard lock(mutex_);
            // Say three steps wait and the first clears the queue, then posts another: the count
            // alone would run the new one now, but the changed clear number ends the run.
            if (clears_ != clears || count_ == 0) break;
            step = PopLocked();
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
    return count_;
}

void MainThreadQueue::PushLocked(std::function<void()>&& step) {
    if (count_ == ring_.size()) {
        Steps bigger(ring_.empty() ? 16 : ring_.size() * 2);
        // Unwraps in queue order: a full ring of 16 with its head at 5 gives slots 5 to 15, then 0
        // to 4.
        for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        ring_.swap(bigger);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = std::move(step);
    ++count_;
    waiting_.store(count_, std::memory_order_release);
}

std::function<void()> MainThreadQueue::PopLocked() {
    std::function<void()> step = std::move(ring_[head_]);
    // A moved-from function may still hold something, so the slot is emptied explicitly.
    ring_[head_] = nullptr;
    head_ = (head_ + 1) % ring_.size();
    --count_;
    waiting_.store(count_, std::memory_order_release);
    return step;
}

void MainThreadQueue::Clear() {
    Steps dropped;
    {
        std::lock_guard lock(mutex_);
        // The ring gives up its room here, so the next push starts again at 16 slots.
        dropped.swap(ring_);
        head_ = 0;
        count_ = 0;
        waiting_.store(0, std::memory_order_release);
        ++clears_;
    }
    // Dropped steps are destroyed outside the lock: their captures may post.
}

}  // namespace engine
