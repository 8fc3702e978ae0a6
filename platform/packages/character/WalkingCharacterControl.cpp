/*
 * Turns the stored stick values into a ground movement relative to the camera and hands it to the
 * walking character once per physics step, along with crouch and any jump pressed since the last
 * step.
 */
#include "platform/packages/character/WalkingCharacterControl.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/packages/character/WalkingCharacter.h"
#include "platform/render/Camera.h"
#include "platform/save/Preferences.h"

namespace engine {

void WalkingCharacterControl::Start() {
  character_ = GetGameObject()->GetComponent<WalkingCharacter>();
  Camera* main = Camera::GetMain();
  // Looked up once, so a later change of main camera is not followed.
  camera_ = main != nullptr ? &main->GetTransform() : nullptr;
}

void WalkingCharacterControl::FixedUpdate() {
  const float h = Preferences::GetFloat(horizontalKey, 0.0f);
  const float v = Preferences::GetFloat(verticalKey, 0.0f);
  const bool crouch = Input::GetKey(Key::C);
  Vec3 forward = kForward;
  Vec3 right = kRight;
  if (camera_ != nullptr) {
    // Along the ground in the camera's facing: a camera looking down does not walk us into it.
    forward = camera_->GetForward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    // Looking straight down leaves no ground heading to normalise; world forward avoids dividing
    // by zero.
    forward = length > 1e-4f ? forward / length : kForward;
    right = camera_->GetRight();
    right.y = 0.0f;
    const float rightLength = glm::length(right);
    // Forward turned a quarter about y: (0, 0, 1) gives (1, 0, 0).
    right = rightLength > 1e-4f ? right / rightLength : Vec3{forward.z, 0.0f, -forward.x};
  }
  // A full diagonal has length 1.41 here; Move cuts it to 1.
  lastMovement_ = v * forward + h * right;
  if (character_ != nullptr) character_->Move(lastMovement_, crouch, jump_);
  // Cleared after the handover, so one press asks for one jump.
  jump_ = false;
}

void WalkingCharacterControl::Reflect(ClassBuilder<WalkingCharacterControl>& c) {
  c.COACHLINE_FIELD(WalkingCharacterControl, horizontalKey)
      .COACHLINE_FIELD(WalkingCharacterControl, verticalKey)
      .Field("lastMovement", &WalkingCharacterControl::lastMovement_)
      .Op("Jump", &WalkingCharacterControl::Jump);
}

COACHLINE_COMPONENT(WalkingCharacterControl);

}  // namespace engine
