#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class Transform;
class WalkingCharacter;

/// The player's control of a WalkingCharacter on the same object. Every physics step it reads
/// the stick from the preferences (`horizontalKey`, `verticalKey`; a missing key reads 0), the
/// crouch key (C) and a pending jump, and moves the character relative to the main camera:
/// stick up walks away from the camera along the ground, stick right to the camera's right.
/// Without a main camera at start the stick maps onto world forward (+z) and right (+x).
class WalkingCharacterControl : public Component {
 public:
  std::string horizontalKey = "JoyStickValX";
  std::string verticalKey = "JoyStickValY";

  /// The "Jump" button: a jump on the next physics step.
  void Jump() { jump_ = true; }
  /// The movement handed over at the last physics step (world space).
  Vec3 GetLastMovement() const { return lastMovement_; }

  void Start() override;
  void FixedUpdate() override;

  static void Reflect(ClassBuilder<WalkingCharacterControl>& c);

 private:
  Ref<WalkingCharacter> character_;
  Ref<Transform> camera_;
  bool jump_ = false;
  Vec3 lastMovement_{0.0f};
};

}  // namespace engine
