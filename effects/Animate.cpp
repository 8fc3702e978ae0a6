/*
 * Runs an endless chain of tweens: Sweep waits a random delay and slides the shine to offset, and
 * its completion jumps to -offset and calls Sweep again.
 */
#include "effects/Animate.h"

#include <algorithm>

#include "platform/packages/tween/Tween.h"

using namespace engine;

namespace game {

namespace tw = engine::tween;

void Animate::Start() {
  self_ = std::make_shared<Animate*>(this);
  Sweep();
}

void Animate::OnDestroy() {
  // Dropping the only strong pointer makes each callback's lock fail, which ends the chain.
  self_.reset();
  if (shine != nullptr && shine->GetGameObject().GetScene() == GetGameObject()->GetScene()) {
    tw::Tweens::Kill(shine->GetGameObject());
  }
}

float Animate::DrawDelay() const {
  const float low = std::min(minDelay, maxDelay);
  const float high = std::max(minDelay, maxDelay);
  constexpr int kSteps = 1000000;
  // Draws a whole step and scales it: with delays 2 and 4, step 500000 gives 3 seconds. Swapped
  // limits work as well.
  return low + (high - low) * static_cast<float>(Application::RandomRange(0, kSteps + 1)) / kSteps;
}

void Animate::Sweep() {
  if (shine == nullptr) return;
  std::weak_ptr<Animate*> alive = self_;
  GameObject& target = shine->GetGameObject();
  tw::Tweens::Play(target, tw::MoveLocalX(offset, speed).SetDelay(DrawDelay()).OnComplete([alive, &target] {
    auto me = alive.lock();
    if (!me) return;
    // Back to the start at once, then the next sweep.
    tw::Tweens::Play(target, tw::MoveLocalX(-(*me)->offset, 0.0f).OnComplete([alive] {
      if (auto again = alive.lock()) (*again)->Sweep();
    }));
  }));
}

void Animate::Reflect(ClassBuilder<Animate>& c) {
  c.COACHLINE_FIELD(Animate, shine)
      .COACHLINE_FIELD(Animate, offset)
      .COACHLINE_FIELD(Animate, speed)
      .COACHLINE_FIELD(Animate, minDelay)
      .COACHLINE_FIELD(Animate, maxDelay);
}

COACHLINE_COMPONENT(Animate);

}  // namespace game
