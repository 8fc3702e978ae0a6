#pragma once

#include "state/Game.h"

namespace game {

/// Keeps its object turned the same way as the main camera, after the camera has moved.
class BillBoard : public engine::Component {
 public:
  void LateUpdate() override;
};

}  // namespace game
