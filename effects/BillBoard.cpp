/*
 * Copies the main camera's rotation in LateUpdate; without a camera the rotation stays.
 */
#include "effects/BillBoard.h"

using namespace engine;

namespace game {

void BillBoard::LateUpdate() {
  if (Camera* camera = Camera::GetMain()) GetTransform().SetRotation(camera->GetTransform().GetRotation());
}

COACHLINE_COMPONENT(BillBoard);

}  // namespace game
