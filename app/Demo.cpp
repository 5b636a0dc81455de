/*
 * Two scene components, plus the function that makes them and their fields known to the type
 * registry by name. Mover adds a sine offset to the position its object had at start. DemoDirector
 * starts a delayed greeting and a routine side by side, and the routine requests the next scene
 * when its wait is over.
 */
#include "app/Demo.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

// Swings its object back and forth along an axis.
class Mover : public engine::Component {
public:
    engine::Vector3 axis{1, 0, 0};
    float amplitude = 1;
    float speed = 1;

    // The swing is centred on the position found here; one set later by other code is overwritten
    // at the next update.
    void OnStart() override { origin_ = GetTransform().LocalPosition(); }
    void OnUpdate() override {
        // Adding up the phase, instead of multiplying total time by speed, lets speed change in
        // mid-swing without a jump.
        phase_ += engine::Time::DeltaTime() * speed;
        GetTransform().SetLocalPosition(origin_ + axis * (amplitude * std::sin(phase_)));
    }

private:
    engine::Vector3 origin_;
    float phase_ = 0;
};

// Says hello after a delay, counts down in a routine, then moves on to the
// next scene of the build list.
class DemoDirector : public engine::Component {
public:
    float greetAfter = 0.5f;
    float nextSceneAfter = 1.5f;
    std::string nextScene;

    void OnStart() override {
        // The method is named by text, so it must match the name given to Method in
        // RegisterDemoTypes. Both delays count from here: with the defaults, greeting at 0.5 s and
        // scene change at 1.5 s.
        Invoke("Greet", greetAfter);
        StartRoutine(CountDown());
    }
    void Greet() {
        engine::Log::Info(fmt::format("Demo: hello from {} at frame {}.", Owner().Name(), engine::Time::FrameCount()));
    }

private:
    engine::Routine CountDown() {
        co_await engine::WaitSeconds{nextSceneAfter};
        if (nextScene.empty()) co_return;
        engine::Log::Info(fmt::format("Demo: loading {}.", nextScene));
        engine::Engine::Current().Scenes().LoadScene(nextScene);
    }
};

}  // namespace

void RegisterDemoTypes() {
    engine::TypeRegistry::Register<Mover>("Mover")
        .Field("axis", &Mover::axis)
        .Field("amplitude", &Mover::amplitude)
        .Field("speed", &Mover::speed);
    engine::TypeRegistry::Register<DemoDirector>("DemoDirector")
        .Field("greetAfter", &DemoDirector::greetAfter)
        .Field("nextSceneAfter", &DemoDirector::nextSceneAfter)
        .Field("nextScene", &DemoDirector::nextScene)
        .Method("Greet", &DemoDirector::Greet);
}
