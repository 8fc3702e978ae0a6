#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class GameObject;

/// A checked reference to a scene object: a slot index plus the slot's generation, as physics
/// engines give body ids. It reads as null once the object is freed (destroyed, or its scene
/// unloaded), even if a new object took the slot since. Copyable; owns nothing.
class ObjectHandle {
 public:
  ObjectHandle() = default;
  ObjectHandle(std::nullptr_t) {}    // NOLINT: a field is cleared with `= nullptr`
  ObjectHandle(GameObject* object);  // NOLINT: assigned from a plain pointer

  /// The object, or null when it is gone (or the handle was never set).
  GameObject* Get() const;
  operator GameObject*() const { return Get(); }  // NOLINT: reads like the pointer it replaces
  GameObject* operator->() const { return Get(); }

 private:
  friend class GameObject;
  /// A slot for a new object; the slot's generation moves on when the object frees it.
  static uint32_t Acquire(GameObject* object);
  static void Release(uint32_t index);

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: never set
};

}  // namespace engine
