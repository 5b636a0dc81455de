#pragma once
// Everything one show request keeps until it is settled: its answer and the
// watch on its show. The SDK's handlers reach it by its address and the
// number of the request (a pointer and a number: no memory of their own).
// Records are kept for good and given to later requests once settled, so a
// show takes no new memory; a handler of an earlier request that fires late
// finds a different number and does nothing.
//
// Handing a record on (main thread) and a handler's use of it (any thread)
// never overlap: the handler marks itself inside before it compares the
// number, and the record is handed on only after its number has been
// cleared with nobody inside.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "tollwick/ads/ShowAnswer.h"
#include "tollwick/ads/ShowSlot.h"
#include "tollwick/ads/ShowWatch.h"

namespace Tollwick::AdmobAdManager {

class ShowRecord {
public:
    ShowRecord(const ShowRecord&) = delete;
    ShowRecord& operator=(const ShowRecord&) = delete;

    // Main thread: records made ahead, so the first shows find them.
    static void Reserve(size_t count);
    // Main thread: a record for a new request whose show of `slot`'s format
    // starts now; a settled one when there is one.
    static ShowRecord& Take(engine::BoolCallback callback, double now, std::weak_ptr<ShowSlot> slot);

    uint64_t Number() const { return number_.load(); }
    ShowAnswer& Answer() { return answer_; }
    ShowWatch& Watch() { return watch_; }

    // Any thread: runs act(*this) unless the record has gone on to a later
    // request than `number`.
    template <class Act>
    void With(uint64_t number, const Act& act) {
        inside_.fetch_add(1);
        if (number_.load() == number) act(*this);
        inside_.fetch_sub(1);
    }

private:
    ShowRecord() = default;
    // Main thread: free for the next request.
    bool Settle();

    std::atomic<uint64_t> number_{0};  // 0 while free
    std::atomic<int> inside_{0};
    ShowAnswer answer_;
    ShowWatch watch_;
};

}  // namespace Tollwick::AdmobAdManager
