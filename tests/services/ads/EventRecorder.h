/*
 * Each report is appended to two parallel lists under one mutex, its text and its thread id at the
 * same index. Tests wait for a number of reports, then read copies of the lists.
 */
#pragma once
// Collects what the SDK reports, from whichever thread it reports on, with
// the thread each report came on.

#include <algorithm>
#include <condition_variable>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class EventRecorder {
public:
    void Add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
            threads_.push_back(std::this_thread::get_id());
        }
        // Notifies after the lock is released, so a woken waiter need not block on it.
        cv_.notify_all();
    }

    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    bool AllOn(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        // True when nothing was recorded, so check the number of events too.
        return std::all_of(threads_.begin(), threads_.end(), [&](auto id) { return id == thread; });
    }

    bool WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        // Counts all events since construction, not new ones; false means the timeout passed
        // first.
        return cv_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};
