#pragma once
// An ad object's event. Handlers are added from the main thread and raised
// from the SDK's thread, so the list is guarded; handlers run outside the
// lock and may add or remove handlers, or destroy the ad, while it is raised.
// Both lists keep their room: an ad the SDK makes again for the next load
// takes its handlers without new memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace services::ads {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Room for the handlers one show attaches, made with the ad.
    static constexpr size_t HANDLER_ROOM = 4;

    AdEvent() {
        handlers_.reserve(HANDLER_ROOM);
        scratch_.reserve(HANDLER_ROOM);
    }

    // Returns an id for Remove; 0 when the handler is empty (it is refused).
    uint64_t Add(Handler handler) {
        if (!handler) return 0;
        std::lock_guard lock(mutex_);
        const uint64_t id = ++nextId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }

    void Remove(uint64_t id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }

    // Drops every handler; the list keeps its room.
    void Clear() {
        std::vector<std::pair<uint64_t, Handler>> gone;
        {
            std::lock_guard lock(mutex_);
            gone.swap(handlers_);
        }
        gone.clear();  // their captures go outside the lock
        std::lock_guard lock(mutex_);
        if (handlers_.empty()) handlers_.swap(gone);
    }

    size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // Calls the handlers present when the raise began, in the order added.
    void Raise(Args... args) const {
        std::vector<std::pair<uint64_t, Handler>> snapshot;
        bool kept = false;
        {
            std::lock_guard lock(mutex_);
            // The kept list serves one raise at a time; a raise inside a
            // handler, or from a second thread, copies into a list of its own.
            if (!raising_) {
                raising_ = kept = true;
                snapshot.swap(scratch_);
            }
            snapshot = handlers_;
        }
        for (auto& [id, handler] : snapshot) handler(args...);
        if (!kept) return;
        snapshot.clear();
        std::lock_guard lock(mutex_);
        scratch_.swap(snapshot);
        raising_ = false;
    }

private:
    mutable std::mutex mutex_;
    uint64_t nextId_ = 0;
    std::vector<std::pair<uint64_t, Handler>> handlers_;
    mutable std::vector<std::pair<uint64_t, Handler>> scratch_;
    mutable bool raising_ = false;
};

}  // namespace services::ads
