#pragma once

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/PointerEvent.h"

namespace engine {

/// A component that takes pointer events on its object (buttons, event triggers, the wheel).
/// A down goes to the handler nearest above the topmost graphic under the pointer; drag and
/// up go to whoever took the down.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerDrag(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  /// Up over the same object that took the down.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

/// Pointer routing through the UI's own hit test.
class UiEvents {
 public:
  /// The object whose graphic is topmost at `screenPoint` (raycast targets of active canvases
  /// only); null when nothing is hit.
  static GameObject* HitTest(Vec2 screenPoint);
  /// Delivers one event; returns the object that took it (the hit for a down), or null.
  static GameObject* Dispatch(const PointerEvent& event);
  /// Hears every event Dispatch delivers, first, on the live engine (a recorder of the player's
  /// input); an empty function stops it.
  static void SetListener(std::function<void(const PointerEvent&)> listener);
  /// Forgets pressed state (between scenes).
  static void Reset();
  /// Drops a press held by an object that is being destroyed.
  static void Forget(const GameObject* object);
};

}  // namespace engine
