#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

/// Base of everything the UI draws. A graphic that is a raycast target takes touches.
class Graphic : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

  static void Reflect(ClassBuilder<Graphic>& c);
};

}  // namespace engine
