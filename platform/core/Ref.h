#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectHandle.h"

namespace engine {

/// A checked reference to a scene object (`Ref<GameObject>`), its transform (`Ref<Transform>`)
/// or a component (`Ref<Image>`): a slot index plus the slot's generation. It reads as null once
/// its target is freed: the object destroyed or its scene unloaded, or, for a component, the
/// component destroyed on its own. Use it for every reference a component keeps from one frame
/// to the next; it is set, read and tested like the pointer it replaces (`= nullptr`,
/// `if (ref)`, `ref->`). Reading costs one table look-up. Copyable; owns nothing.
///
/// T may be incomplete where the field is declared; it must be complete where it is read.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}           // NOLINT: cleared with `= nullptr`
  Ref(T* target) { Set(target); }  // NOLINT: assigned from a plain pointer
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
      : Ref(other.Get()) {}  // NOLINT: a derived class's reference

  /// The target, or null when it is gone (or the reference was never set).
  T* Get() const {
    if (generation_ == 0) return nullptr;
    void* target = detail::HandleSlots::Lookup(index_, generation_);
    if (target == nullptr) return nullptr;
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, GameObject>) {
      return static_cast<GameObject*>(target);
    } else if constexpr (std::is_same_v<Plain, Transform>) {
      return &static_cast<GameObject*>(target)->GetTransform();
    } else {
      return static_cast<T*>(static_cast<Component*>(target));
    }
  }
  operator T*() const { return Get(); }  // NOLINT: reads like the pointer it replaces
  /// The target; calling through an empty reference is a programming error.
  T* operator->() const {
    T* target = Get();
    COACHLINE_ASSERT(target != nullptr, "call through a reference whose target is gone or was never set");
    return target;
  }
  T& operator*() const { return *operator->(); }

 private:
  void Set(T* target) {
    if (target == nullptr) return;
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, GameObject>) {
      index_ = target->HandleSlot();
    } else if constexpr (std::is_same_v<Plain, Transform>) {
      index_ = target->GetGameObject().HandleSlot();
    } else {
      static_assert(std::is_base_of_v<Component, Plain>, "Ref<T> refers to a GameObject, a Transform or a component");
      index_ = static_cast<const Component*>(target)->HandleSlot();
    }
    generation_ = detail::HandleSlots::Generation(index_);
  }

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: never set
};

}  // namespace engine
