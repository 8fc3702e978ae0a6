/*
 * Start looks up the renderer once. The offset comes from total time, not added steps: at 3 s and
 * -0.5 it is -1.5.
 */
#include "level/Arrow.h"

using namespace engine;

namespace game {

void Arrow::Start() {
  renderer_ = quad ? quad->GetComponent<MeshRenderer>() : nullptr;
}

void Arrow::Update() {
  if (renderer_ == nullptr) return;
  const float t = static_cast<float>(Time::GetTime());
  renderer_->material.mainTextureOffset = Vec2(t * scrollSpeed, 0.0f);
}

void Arrow::Reflect(ClassBuilder<Arrow>& c) {
  c.COACHLINE_FIELD(Arrow, quad).COACHLINE_FIELD(Arrow, scrollSpeed);
}

COACHLINE_COMPONENT(Arrow);

}  // namespace game
