#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

/// A UI picture: a sprite (by name; empty draws a plain rectangle of `color`) with an
/// optional fill, as gauges and dials use.
class Image : public Graphic {
 public:
  enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

  std::string sprite;
  /// How the fill amount cuts the picture; None draws it whole.
  int fillMethod = static_cast<int>(FillMethod::None);
  /// Corner radius in reference units, for rounded panels and buttons.
  float cornerRadius = 0.0f;

  float GetFillAmount() const { return fillAmount_; }
  /// Sets the fill amount, clamped to 0..1.
  void SetFillAmount(float amount);

  static void Reflect(ClassBuilder<Image>& c);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
