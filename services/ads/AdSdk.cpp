/*
 * Puts a thin public face on a shared SdkCore, which does the work behind the forwarding methods.
 * The one piece of state kept here is an atomic pointer to the current SDK, which a caller sets
 * and the destructor may clear.
 */
#include "services/ads/AdSdk.h"

#include <atomic>

#include "services/ads/SdkCore.h"

namespace services::ads {
namespace {

std::atomic<AdSdk*> current{nullptr};

}  // namespace

// The script shares the core, so core_ has to be built first; Start runs once both members exist.
AdSdk::AdSdk(AdsConfig config) : core_(std::make_shared<SdkCore>(std::move(config))), script_(core_) { core_->Start(); }

AdSdk::~AdSdk() {
    AdSdk* self = this;
    // Clears the pointer only if it still names this object: destroying A while B is current
    // leaves B in place. A failed exchange overwrites its first argument, hence the local copy.
    current.compare_exchange_strong(self, nullptr);
    core_->Stop();
}

AdSdk* AdSdk::Current() { return current.load(); }

// Stores a plain pointer without taking ownership; null leaves no SDK current.
void AdSdk::SetCurrent(AdSdk* sdk) { current.store(sdk); }

void AdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    core_->Initialize(std::move(onComplete));
}

bool AdSdk::IsInitialized() const { return core_->IsInitialized(); }

const AdsConfig& AdSdk::Config() const { return core_->Config(); }

void AdSdk::Flush() { core_->Flush(); }

bool AdSdk::WaitIdle(std::chrono::milliseconds timeout) { return core_->WaitIdle(timeout); }

std::thread::id AdSdk::WorkerThread() const { return core_->WorkerThread(); }

AdPresentation AdSdk::Presentation(const ScreenMetrics& screen) const { return core_->Presentation(screen); }
void AdSdk::Presentation(const ScreenMetrics& screen, AdPresentation& into) const { core_->Presentation(screen, into); }

uint64_t AdSdk::ScreenRevision() const { return core_->ScreenRevision(); }

void AdSdk::Tick(float unscaledDt) { core_->Tick(unscaledDt); }

void AdSdk::Pump() { core_->Pump(); }

bool AdSdk::PressClose() { return core_->PressClose(); }

bool AdSdk::SwallowsTaps() const { return core_->SwallowsTaps(); }

bool AdSdk::Idle() const { return core_->Idle(); }

size_t AdSdk::MisuseCount() const { return core_->MisuseCount(); }

std::vector<std::string> AdSdk::Misuses() const { return core_->Misuses(); }

std::vector<AliveAdObject> AdSdk::AliveObjects() const { return core_->AliveObjects(); }

}  // namespace services::ads
