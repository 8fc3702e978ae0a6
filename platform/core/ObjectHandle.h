#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class GameObject;

namespace detail {

/// The slots behind checked references: every scene object and every component holds one for
/// its life. A slot's generation moves on when its holder frees it, so a reference taken before
/// reads null from then on, even once a new holder took the slot. Main thread only.
struct HandleSlots {
  /// A slot for `target`; the caller keeps the index and releases it when `target` is freed.
  static uint32_t Acquire(void* target);
  static void Release(uint32_t index);
  /// The slot's current generation (never 0).
  static uint32_t Generation(uint32_t index) { return slots_[index].generation; }
  /// The holder of slot `index` while its generation is `generation`; null once it moved on.
  static void* Lookup(uint32_t index, uint32_t generation) {
    if (index >= count_) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.target : nullptr;
  }

  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };

 private:
  // A view of the table's storage (kept in ObjectHandle.cpp, never freed, so a reference read
  // late in the process's exit still finds it), read inline: every read of a reference.
  static Slot* slots_;
  static uint32_t count_;
};

}  // namespace detail

/// A checked reference to a scene object: a slot index plus the slot's generation, as physics
/// engines give body ids. It reads as null once the object is freed (destroyed, or its scene
/// unloaded), even if a new object took the slot since. Copyable; owns nothing.
class ObjectHandle {
 public:
  ObjectHandle() = default;
  ObjectHandle(std::nullptr_t) {}    // NOLINT: a field is cleared with `= nullptr`
  ObjectHandle(GameObject* object);  // NOLINT: assigned from a plain pointer

  /// The object, or null when it is gone (or the handle was never set).
  GameObject* Get() const {
    return generation_ == 0 ? nullptr : static_cast<GameObject*>(detail::HandleSlots::Lookup(index_, generation_));
  }
  operator GameObject*() const { return Get(); }  // NOLINT: reads like the pointer it replaces
  GameObject* operator->() const { return Get(); }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: never set
};

}  // namespace engine
