#pragma once

#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/ObjectHandle.h"
#include "platform/core/Value.h"

namespace engine {

class ClassInfo;
class Collider;
class GameObject;
class Routine;
class Transform;
struct Collision;

/// Base of every component. Components are owned by their GameObject and are created
/// through the class registry (see Reflection.h). Override only the hooks you need.
///
/// Engine order: Awake (when the object is first active), OnEnable, Start (before the first
/// FixedUpdate or Update), FixedUpdate (every physics step), trigger and collision callbacks
/// (after each physics step), Update (every frame), delayed calls and routines, LateUpdate,
/// OnDisable, OnDestroy. A component of an inactive object, or a disabled one, gets none of
/// the per-frame callbacks.
class Component {
 public:
  Component() : handleSlot_(detail::HandleSlots::Acquire(this)) {}
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  /// The object carrying this component; never null.
  GameObject* GetGameObject() const { return gameObject_; }
  Transform& GetTransform() const;
  /// The registered class of this component.
  const ClassInfo& GetClass() const { return *class_; }

  bool IsEnabled() const { return enabled_; }
  /// Enables or disables the component; OnEnable/OnDisable follow when the object is active.
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// True once the component was destroyed (with its object, or on its own).
  bool IsDestroyed() const { return destroyed_; }
  /// The component's slot among the checked references (see Ref).
  uint32_t HandleSlot() const { return handleSlot_; }

  /// Calls the bound operation `op` of this component after `seconds` of scaled time.
  void Invoke(std::string_view op, float seconds);
  /// Calls `op` after `delay`, then every `rate` seconds of scaled time.
  void InvokeRepeating(std::string_view op, float delay, float rate);
  /// Cancels every pending delayed call of this component.
  void CancelInvoke();
  bool IsInvoking() const;
  /// Runs a timed routine owned by this component; it ends with the component or its object.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend class SceneBuilder;

  // OnEnable is about to run: the component is live, and waits for its Start when it has none yet.
  void GoLive();

  GameObject* gameObject_ = nullptr;
  const ClassInfo* class_ = nullptr;
  uint64_t order_ = 0;  // registration order in its scene
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyed_ = false;
  uint32_t handleSlot_ = 0;  // see Ref
};

}  // namespace engine
