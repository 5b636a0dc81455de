#pragma once
// What the frame loop asks of the machine it runs on. The headless backend
// has no window, no GPU and no sound card; the windowed one lives beside it.

#include <memory>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    virtual bool IsHeadless() const = 0;
    // Step 1 of a frame: read events into Input, Screen and Application.
    // Returns false when the player closed the game.
    virtual bool Poll() = 0;
    // Presents the drawn frame (after every renderer ran).
    virtual void Present() {}
    // Monotonic seconds.
    virtual double Now() const = 0;
    // Waits so that frames keep to the target frame rate (no-op headless).
    virtual void Pace(double /*frameStart*/, int /*targetFps*/) {}
};

class HeadlessPlatform final : public Platform {
public:
    bool IsHeadless() const override { return true; }
    bool Poll() override;
    double Now() const override;
};

}  // namespace engine
