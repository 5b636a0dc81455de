#include "tollwick/ads/ShowRecord.h"

#include <vector>

namespace Tollwick::AdmobAdManager {
namespace {

// Never freed: a handler may fire on the SDK's thread while the program ends.
std::vector<std::unique_ptr<ShowRecord>>& Records() {
    static auto* records = new std::vector<std::unique_ptr<ShowRecord>>;
    return *records;
}

uint64_t lastNumber = 0;

}  // namespace

void ShowRecord::Reserve(size_t count) {
    auto& records = Records();
    records.reserve(count);
    while (records.size() < count) records.emplace_back(new ShowRecord());
}

bool ShowRecord::Settle() {
    if (!answer_.Answered() || !watch_.Over()) return false;
    const uint64_t number = number_.exchange(0);
    if (inside_.load() == 0) return true;
    // A handler is at work on it: it stays this request's for now.
    number_.store(number);
    return false;
}

ShowRecord& ShowRecord::Take(engine::BoolCallback callback, double now, std::weak_ptr<ShowSlot> slot) {
    ShowRecord* record = nullptr;
    for (const auto& candidate : Records()) {
        if (candidate->Settle()) {
            record = candidate.get();
            break;
        }
    }
    if (!record) record = Records().emplace_back(new ShowRecord()).get();
    record->answer_.Reset(std::move(callback));
    record->watch_.Start(now, std::move(slot));
    record->number_.store(++lastNumber);
    return *record;
}

}  // namespace Tollwick::AdmobAdManager
