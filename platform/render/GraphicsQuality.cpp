/*
 * Holds the graphics settings in one per-engine value that getters and setters reach through
 * Current(). Setters bring numbers into range before storing them, so getters return them
 * unchecked.
 */
#include "platform/render/GraphicsQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PerEngineValue.h"

namespace engine {
namespace {

struct Quality {
  bool shadows = true;
  float drawDistance = 1.0f;
  float renderScale = 1.0f;
};

using QualityState = PerEngineValue<Quality>;
COACHLINE_ENGINE_SERVICE(QualityState);

Quality& Current() {
  return QualityState::Current();
}

}  // namespace

bool GraphicsQuality::GetShadows() {
  return Current().shadows;
}
void GraphicsQuality::SetShadows(bool on) {
  Current().shadows = on;
}
float GraphicsQuality::GetDrawDistance() {
  return Current().drawDistance;
}
void GraphicsQuality::SetDrawDistance(float share) {
  // Finiteness is tested first because std::clamp would let NaN through. A share of 0.1 becomes
  // 0.3; infinities give 1.
  Current().drawDistance = std::isfinite(share) ? std::clamp(share, kMinDrawDistance, 1.0f) : 1.0f;
}

float GraphicsQuality::GetRenderScale() {
  return Current().renderScale;
}
void GraphicsQuality::SetRenderScale(float scale) {
  Current().renderScale = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

}  // namespace engine
