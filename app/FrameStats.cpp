/*
 * Measures each frame between OnFrameStart and OnEndOfFrame and adds it to totals that Report
 * turns into text. The heap and GL counters only run on, so a frame's share is the difference
 * between two readings. Frame times go into a histogram of fixed size, so a long run takes no more
 * memory than a short one.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "engine/core/HeapCounter.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/UIAtlas.h"

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

void FrameStats::OnFrameStart() {
    frameStart_ = Now();
    allocationsAtStart_ = engine::HeapCounter::Allocations();
    glAtStart_ = engine::GlLibrary::Counts();
}

void FrameStats::OnEndOfFrame() {
    lastFrameEnd_ = Now();
    const double ms = (lastFrameEnd_ - frameStart_) * 1000.0;
    // A frame of 16.5 ms lands in bucket 1650. Frames of 200 ms and more share the last bucket;
    // maxMs_ keeps their real length.
    ++histogram_[static_cast<size_t>(std::clamp(ms * 100.0, 0.0, double(kBuckets - 1)))];
    maxMs_ = std::max(maxMs_, ms);
    ++frames_;
    const int calls = engine::RenderStats::DrawCalls();
    drawCalls_ += calls;
    maxDrawCalls_ = std::max(maxDrawCalls_, calls);
    allocations_ += engine::HeapCounter::Allocations() - allocationsAtStart_;
    const engine::GlCounts now = engine::GlLibrary::Counts();
    glLastFrame_ = {now.calls - glAtStart_.calls, now.stateChanges - glAtStart_.stateChanges,
                    now.bufferBytes - glAtStart_.bufferBytes, now.textureBytes - glAtStart_.textureBytes};
    // Two seconds in, the screens of the start are drawn and their glyphs sent.
    if (frames_ > kSettledFrames) settledTextureBytes_ += glLastFrame_.textureBytes;
}

std::string FrameStats::Report() const {
    // Without this the averages below would divide by zero.
    if (frames_ == 0) return "stats: no frame ran\n";
    auto percentile = [&](double p) {
        // The rank counts from 1: for p90 of 100 frames it is 0.9 * 99 = 89.1, cut to 89, plus 1,
        // so the 90th fastest.
        const long long want = static_cast<long long>(p * double(frames_ - 1)) + 1;
        long long seen = 0;
        for (int i = 0; i < kBuckets; ++i) {
            seen += histogram_[static_cast<size_t>(i)];
            // Answers with the middle of the bucket: 1650 gives 16.505 ms.
            if (seen >= want) return (i + 0.5) / 100.0;
        }
        return maxMs_;
    };
    const double n = double(frames_);
    return fmt::format(
        "stats: {} frames; frame time ms p50 {:.2f} p90 {:.2f} p99 {:.2f} max {:.2f}\n"
        "stats: draw calls per frame {:.2f} (max {}); heap allocations per frame {:.3f}\n"
        "stats: GL in the last frame: {} calls, {} state changes, {} buffer bytes, {} texture bytes\n"
        "stats: texture bytes sent after frame {}: {}\n"
        "stats: UI page {} texels a side\n"
        "stats: last frame ended at {:.6f} s (steady clock)\n",
        frames_, percentile(0.5), percentile(0.9), percentile(0.99), maxMs_, double(drawCalls_) / n, maxDrawCalls_,
        double(allocations_) / n, glLastFrame_.calls, glLastFrame_.stateChanges, glLastFrame_.bufferBytes,
        glLastFrame_.textureBytes, kSettledFrames, settledTextureBytes_, engine::UIAtlas::Shared().Size(),
        lastFrameEnd_);
}
