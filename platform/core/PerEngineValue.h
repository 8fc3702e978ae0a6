#pragma once

#include "platform/core/Engine.h"
#include "platform/core/EngineService.h"

namespace engine {

/// A plain value a room keeps once per engine (the settings of one run) that takes part in no
/// moment of the frame. Registered in the room's .cpp file at namespace scope:
///
///   using VolumeState = PerEngineValue<Volumes>;
///   COACHLINE_ENGINE_SERVICE(VolumeState);
///
/// and read with `VolumeState::Current()`.
template <class T>
class PerEngineValue : public EngineService {
 public:
  explicit PerEngineValue(Engine& /*engine*/) {}

  /// The live engine's value, made with it from `T{}`; without an engine (a room's own tests)
  /// one detached value kept for the process. Never dangling while its engine lives.
  static T& Current() {
    if (auto* state = Engine::TryService<PerEngineValue>()) return state->value_;
    static T detached;
    return detached;
  }

 private:
  T value_{};
};

}  // namespace engine
