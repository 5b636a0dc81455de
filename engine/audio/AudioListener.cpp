/*
 * Keeps one process-wide volume in an atomic, so setting it takes no lock.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Read by the mixer thread every block.
std::atomic<float> g_volume{1.0f};
}  // namespace

float AudioListener::Volume() { return g_volume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float volume) {
    // Tested first because clamp would let NaN through, and the mixer would then multiply every
    // sample by it.
    if (std::isnan(volume)) {
        Log::Warning("The listener volume must be a number; it was left as it was.");
        return;
    }
    g_volume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

}  // namespace engine
