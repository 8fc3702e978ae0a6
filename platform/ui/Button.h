#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/OpBinding.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiEvents.h"

namespace engine {

/// A UI button: a tap (down and up over it) calls its bound operation. Its graphic (an
/// Image on the same object) is tinted with `pressedColor` while held.
class Button : public Component, public PointerHandler {
 public:
  OpBinding onClick;
  bool interactable = true;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};

  bool IsPressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<Button>& c);

 private:
  bool pressed_ = false;
};

}  // namespace engine
