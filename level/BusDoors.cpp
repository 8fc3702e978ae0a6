/*
 * Open and Close only set a target; Update moves one shared opening value towards it and Place
 * derives every door's position from that.
 */
#include "level/BusDoors.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace game {

void BusDoors::Start() {
  FindDoors();
}

void BusDoors::FindDoors() {
  // Open may come before Start, so both call this; the search runs once, while the doors still
  // stand closed, and stops at the first missing number.
  if (found_) return;
  found_ = true;
  GameObject* body = GetGameObject()->FindChild("body");
  if (body == nullptr) return;
  for (int n = 1;; ++n) {
    GameObject* door = body->FindChild("Door" + std::to_string(n));
    if (door == nullptr) break;
    Transform& t = door->GetTransform();
    doors_.push_back({&t, t.GetLocalPosition(), t.GetLocalPosition().x < 0.0f ? -1.0f : 1.0f});
  }
}

void BusDoors::Open() {
  FindDoors();
  target_ = 1.0f;
}

void BusDoors::Close() {
  target_ = 0.0f;
}

void BusDoors::Update() {
  if (opening_ == target_) return;
  const float step = Time::DeltaTime() / kSwingTime;
  // The clamp lands exactly on the target, which lets the equality test above end the movement.
  opening_ = target_ > opening_ ? std::min(target_, opening_ + step) : std::max(target_, opening_ - step);
  Place();
}

void BusDoors::Place() {
  // Out first, then back along the side: a plug door's path.
  const float out = std::clamp(opening_ / 0.3f, 0.0f, 1.0f);
  // At an opening of 0.65 the door is fully out and halfway along, 0.525 m back.
  const float along = std::clamp((opening_ - 0.3f) / 0.7f, 0.0f, 1.0f);
  for (const Door& door : doors_) {
    door.transform->SetLocalPosition(door.closed + Vec3(door.side * kStandOut * out, 0.0f, -kSlide * along));
  }
}

void BusDoors::Reflect(ClassBuilder<BusDoors>& c) {
  c.COACHLINE_OP(BusDoors, Open).COACHLINE_OP(BusDoors, Close);
}

COACHLINE_COMPONENT(BusDoors);

}  // namespace game
