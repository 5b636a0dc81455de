#pragma once
// An ad object's event. Handlers are added from the main thread and raised
// from the SDK's thread, so the list is guarded; handlers run outside the
// lock and may add or remove handlers, or destroy the ad, while it is raised.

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

    size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // Calls the handlers present when the raise began, in the order added.
    void Raise(Args... args) const {
        std::vector<std::pair<uint64_t, Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& [id, handler] : snapshot) handler(args...);
    }

private:
    mutable std::mutex mutex_;
    uint64_t nextId_ = 0;
    std::vector<std::pair<uint64_t, Handler>> handlers_;
};

}  // namespace services::ads
