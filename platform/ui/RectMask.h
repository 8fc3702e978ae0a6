#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine {

/// Clips the pictures of the UI elements below it to its own rectangle (unturned), as a shine
/// strip that sweeps over a button is kept inside the button. Text is not clipped.
class RectMask : public Component {
 public:
  static void Reflect(ClassBuilder<RectMask>&) {}
};

}  // namespace engine
