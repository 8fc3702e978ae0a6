/*
 * Stamps a suspending routine with the earliest time and frame it may resume at; frameCount + 1
 * makes even WaitForSeconds{0} give up the current frame.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace engine {

void WaitForSeconds::await_suspend(Routine::Handle handle) const noexcept {
  const Clock& clock = Engine::Get().GetClock();
  handle.promise().wakeTime = clock.time + seconds;
  handle.promise().wakeFrame = clock.frameCount + 1;
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  const Clock& clock = Engine::Get().GetClock();
  handle.promise().wakeTime = clock.time;
  handle.promise().wakeFrame = clock.frameCount + 1;
}

}  // namespace engine
