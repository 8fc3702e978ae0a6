#pragma once

#include "platform/core/Math.h"

namespace engine {

/// A touch or mouse event in screen pixels, origin at the bottom left.
struct PointerEvent {
  enum class Kind { Down, Drag, Up };
  Kind kind = Kind::Down;
  Vec2 position{0.0f};
  int pointerId = 0;
};

}  // namespace engine
