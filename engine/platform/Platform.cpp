/*
 * Headless polling reads no events and only watches for a quit request; the clock's zero is
 * arbitrary, so compare differences.
 */
#include "engine/platform/Platform.h"

#include <chrono>

#include "engine/platform/Application.h"

namespace engine {

bool HeadlessPlatform::Poll() { return !Application::QuitRequested(); }

double HeadlessPlatform::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
