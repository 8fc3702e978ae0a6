#include "effects/PopIn.h"

#include "platform/packages/tween/Tween.h"
#include "state/PlayRun.h"

using namespace engine;

namespace game {

namespace tw = engine::tween;

void PopIn::Start() {
  // A dialog shown from the scene's first frame was enabled before the run began.
  if (PlayRun* run = PlayRun::Current()) run->AddDialog(GetGameObject());
}

void PopIn::OnEnable() {
  // While a dialog is shown the player answers it: the HUD's own buttons step aside.
  if (PlayRun* run = PlayRun::Current()) run->AddDialog(GetGameObject());
  if (panel == nullptr) {
    if (GameObject* child = GetGameObject()->FindChild("Panel")) panel = &child->GetTransform();
  }
  if (panel == nullptr) return;
  GameObject& target = panel->GetGameObject();
  tw::Tweens::Kill(target);
  panel->SetLocalScale(Vec3(fromScale));
  tw::Tweens::Play(target, tw::ScaleTo(1.0f, duration).SetEase(tw::Ease::OutBack).SetUnscaled());
}

void PopIn::Reflect(ClassBuilder<PopIn>& c) {
  c.COACHLINE_FIELD(PopIn, panel).COACHLINE_FIELD(PopIn, fromScale).COACHLINE_FIELD(PopIn, duration);
}

COACHLINE_COMPONENT(PopIn);

}  // namespace game
