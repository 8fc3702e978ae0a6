/*
 * Keeps two lists, delayed calls and suspended coroutines, and works through both in Run against
 * the engine's clock, calls first. Cancelling only marks an entry, by a flag or an emptied handle,
 * and Run erases the marked ones after each walk. Operations and routines can therefore add or
 * stop entries while a list is being walked, without shifting the indexes in use.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/OpBinding.h"
#include "platform/core/Reflection.h"

namespace engine {

Scheduler::~Scheduler() {
  for (RoutineEntry& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

void Scheduler::AddInvoke(Component* owner, std::string op, float delay, float rate) {
  const OpInfo* info = owner->GetClass().FindOp(op);
  // A delayed call carries no argument, so an operation that needs one cannot be its target.
  if (info == nullptr || info->arg != ArgKind::None) {
    Log::Error("Trying to Invoke method: " + owner->GetClass().name + "." + op + " couldn't be called.");
    return;
  }
  // A negative delay counts as zero, and even then the call waits for Run to reach it.
  invokes_.push_back({owner, std::move(op), clock_.time + std::max(delay, 0.0f), rate});
}

void Scheduler::CancelInvokes(const Component* owner) {
  for (Invoke& i : invokes_) {
    if (i.owner == owner) i.cancelled = true;
  }
}

bool Scheduler::HasInvokes(const Component* owner) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [owner](const Invoke& i) { return i.owner == owner && !i.cancelled; });
}

void Scheduler::AddRoutine(Component* owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  // Listed before its first run, so that a routine that stops its owner at once is found.
  routines_.push_back({owner, handle});
  Resume(routines_.size() - 1);
}

void Scheduler::StopRoutines(const Component* owner) {
  for (RoutineEntry& r : routines_) {
    if (r.owner != owner || !r.handle) continue;
    if (r.running) {
      // Destroying a coroutine while it executes is undefined behaviour, so the flag leaves the
      // freeing to Resume.
      r.stopped = true;
    } else {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

void Scheduler::ForgetComponent(const Component* owner) {
  CancelInvokes(owner);
  StopRoutines(owner);
}

void Scheduler::Resume(size_t index) {
  Routine::Handle handle = routines_[index].handle;
  routines_[index].running = true;
  handle.resume();
  // The list may have grown (the routine started another one): index again.
  RoutineEntry& entry = routines_[index];
  entry.running = false;
  if (entry.stopped || handle.done()) {
    handle.destroy();
    entry.handle = {};
  }
}

void Scheduler::Run() {
  // Delayed calls that fall due this frame, in the order they were made.
  const size_t invokeCount = invokes_.size();
  for (size_t i = 0; i < invokeCount; ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > clock_.time + 1e-9) continue;
    Component* owner = invokes_[i].owner;
    // Copied, because the operation may add calls and reallocate the list under a reference.
    const std::string op = invokes_[i].op;
    if (invokes_[i].rate >= 0.0f) {
      // Counted from the old due time, so a late frame does not shift the rhythm: due 1.0 at rate
      // 0.5, run at 1.2, is next due at 1.5. The minimum step keeps a zero rate moving forward.
      invokes_[i].due += std::max(invokes_[i].rate, 1e-4f);
    } else {
      invokes_[i].cancelled = true;
    }
    if (auto error = CallOperation(*owner, op, Value{})) Log::Error("delayed call " + *error);
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return i.cancelled; }),
                 invokes_.end());

  const size_t routineCount = routines_.size();
  for (size_t i = 0; i < routineCount; ++i) {
    // An earlier routine in this loop may have stopped this one.
    if (!routines_[i].handle) continue;
    const auto& promise = routines_[i].handle.promise();
    if (promise.wakeFrame > clock_.frameCount || promise.wakeTime > clock_.time + 1e-9) continue;
    Resume(i);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
}

}  // namespace engine
