#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine {

/// Marks its object and everything below it as scenery that never moves (streets, buildings,
/// trees). The renderer merges those meshes once, when it first draws them, into a few large
/// batches per material and place, and draws the batches instead; nothing of it is read again
/// per frame. Moving, switching or recolouring a mesh below it afterwards shows only after
/// `Rebuild()`. Switching this component (or its object) off hides the whole scenery.
class StaticScenery : public Component {
 public:
  /// Has the renderer merge the scenery again on its next frame.
  void Rebuild() { ++version_; }
  /// Bumped by every Rebuild; the renderer keeps the batches of one version.
  int GetVersion() const { return version_; }
  /// A number no other StaticScenery of this run has, so merged batches never outlive theirs.
  uint64_t GetSerial() const { return serial_; }

 private:
  static uint64_t NextSerial();
  int version_ = 0;
  uint64_t serial_ = NextSerial();
};

}  // namespace engine
