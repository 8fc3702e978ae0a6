/*
 * Sizes a parking bay to the selected bus when the component wakes: the bus's solid box plus some
 * room becomes the trigger volume's size, and the painted marking is stretched by the same ratio.
 */
#include "city/BayFit.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

// The stored choice counts from 1 and children from 0; a number out of range falls back to the
// first bus. With three buses, 3 gives child 2 and 4 gives child 0.
GameObject* BayFit::BusInPlay() {
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr || cars->GetChildCount() == 0) return nullptr;
  const int selected = Preferences::GetInt(keys::kSelectedBus, 1);
  const bool known = selected >= 1 && selected <= cars->GetChildCount();
  return cars->GetChild(known ? selected - 1 : 0);
}

// Takes the first solid box, made positive in case of a mirrored scale; zero tells Awake there is
// none.
Vec3 BayFit::BusBox(const GameObject& bus) {
  for (BoxCollider* box : bus.GetComponents<BoxCollider>()) {
    if (box->IsTrigger()) continue;
    return glm::abs(box->GetSize() * bus.GetTransform().GetLossyScale());
  }
  return Vec3(0.0f);
}

void BayFit::Awake() {
  BoxCollider* volume = nullptr;
  for (BoxCollider* box : GetGameObject()->GetComponents<BoxCollider>()) {
    if (box->IsTrigger()) volume = box;
  }
  GameObject* bus = BusInPlay();
  if (volume == nullptr || bus == nullptr) {
    Log::Error("BayFit: bay '" + GetGameObject()->GetName() + "' has no trigger volume or the scene no bus");
    return;
  }
  const Vec3 busBox = BusBox(*bus);
  if (busBox.z <= 0.0f) return;  // a bus without a box keeps the bay as the scene made it
  const Vec3 was = volume->GetSize();
  Vec3 size = was;
  size.x = busBox.x + widthRoom;
  // The room is the total for both ends, not for each.
  size.z = busBox.z + lengthRoom;
  // Tall enough for the tallest deck: the volume's height never decides anything.
  size.y = std::max(was.y, busBox.y + 2.0f);
  volume->SetSize(size);
  // The old size is a divisor below, so it must be above zero. Width going from 4 to 5 turns an x
  // scale of 2 into 2.5.
  if (paint != nullptr && was.x > 0.0f && was.z > 0.0f) {
    const Vec3 scale = paint->GetLocalScale();
    paint->SetLocalScale(Vec3{scale.x * size.x / was.x, scale.y, scale.z * size.z / was.z});
  }
}

void BayFit::Reflect(ClassBuilder<BayFit>& c) {
  c.COACHLINE_FIELD(BayFit, lengthRoom)
      .Within(0.0, 20.0)
      .COACHLINE_FIELD(BayFit, widthRoom)
      .Within(0.0, 10.0)
      .COACHLINE_FIELD(BayFit, paint);
}

COACHLINE_COMPONENT(BayFit);

}  // namespace game
