#include "effects/LensFlayerHandlerScript.h"

#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace game {

void LensFlayerHandlerScript::Start() {
  Light(car1BL, false);
  Light(car1RL, false);
  StartCoroutine(Flash());
}

void LensFlayerHandlerScript::Light(GameObject* light, bool on) {
  if (light == nullptr) return;
  // A lamp with a glow switches its glow; anything else is shown and hidden.
  if (auto* flare = light->GetComponent<engine::LensFlare>()) {
    flare->SetEnabled(on);
  } else {
    light->SetActive(on);
  }
}

Routine LensFlayerHandlerScript::Flash() {
  // The blue pattern hands over to the red one and back; ends with the component.
  for (;;) {
    for (GameObject* light : {car1BL, car1RL}) {
      Light(light, true);
      co_await WaitForSeconds{kFlash};
      Light(light, false);
      co_await WaitForSeconds{kFlash};
      Light(light, true);
      co_await WaitForSeconds{kFlash};
      Light(light, false);
      co_await WaitForSeconds{kGap};
    }
  }
}

void LensFlayerHandlerScript::Reflect(ClassBuilder<LensFlayerHandlerScript>& c) {
  c.COACHLINE_FIELD(LensFlayerHandlerScript, car1BL).COACHLINE_FIELD(LensFlayerHandlerScript, car1RL);
}

COACHLINE_COMPONENT(LensFlayerHandlerScript);

}  // namespace game
