/*
 * Copies the main camera's world rotation; without a main camera the rotation stays.
 */
#include "effects/BillBoard.h"

namespace game {

void BillBoard::LateUpdate() {
  if (Camera* camera = Camera::GetMain()) GetTransform().SetRotation(camera->GetTransform().GetRotation());
}

COACHLINE_COMPONENT(BillBoard);

}  // namespace game
