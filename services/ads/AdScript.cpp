/*
 * Passes a test's scripted outcomes and release requests on to the SdkCore that it shares with its
 * AdSdk, keeping no state of its own.
 */
#include "services/ads/AdScript.h"

#include "services/ads/SdkCore.h"

namespace services::ads {

void AdScript::NextLoad(const std::string& unitId, LoadOutcome outcome) {
    core_->ScriptLoad(unitId, std::move(outcome));
}

void AdScript::NextLoad(LoadOutcome outcome) { core_->ScriptLoad(std::nullopt, std::move(outcome)); }

void AdScript::NextShow(ShowOutcome outcome) { core_->ScriptShow(std::move(outcome)); }

void AdScript::Expire(uint64_t adId) { core_->Expire(adId); }

std::vector<AdScript::HeldReport> AdScript::Held() const { return core_->Held(); }

size_t AdScript::HeldCount() const { return core_->Held().size(); }

bool AdScript::Release(ReportKind kind) { return core_->ReleaseFirst(kind); }

bool AdScript::ReleaseNext() { return core_->ReleaseFirst(std::nullopt); }

// Counts successful releases until one returns false, so a report that becomes held while the loop
// runs is released too.
size_t AdScript::ReleaseAll() {
    size_t released = 0;
    while (ReleaseNext()) ++released;
    return released;
}

}  // namespace services::ads
