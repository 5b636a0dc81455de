/*
 * Starts one routine that waits the set seconds, then invokes the event.
 */
#include "tollwick/runtime/DelayedEvent.h"

namespace Tollwick {

void DelayedEvent::OnStart() { StartRoutine(Wait()); }

engine::Routine DelayedEvent::Wait() {
    co_await engine::WaitSeconds{seconds};
    onElapsed.Invoke();
}

}  // namespace Tollwick
