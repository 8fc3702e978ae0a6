#pragma once

#include <algorithm>
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

/// A UI text label.
class Text : public Graphic {
 public:
  enum class Align { Left = 0, Center = 1, Right = 2 };

  std::string text;
  /// Height of a line in reference units, when the text fits its rectangle at that size.
  float fontSize = 28.0f;
  /// The smallest height (reference units) a text too long for its rectangle shrinks to before
  /// it wraps at blanks; 0: kDefaultMinFontShare of fontSize.
  float minFontSize = 0.0f;
  int alignment = static_cast<int>(Align::Center);
  bool bold = false;

  /// The share of fontSize a text shrinks to at the most when minFontSize is not given.
  static constexpr float kDefaultMinFontShare = 0.7f;

  Text() { raycastTarget = false; }
  /// The smallest height this text shrinks to, in reference units.
  float GetMinFontSize() const { return minFontSize > 0.0f ? std::min(minFontSize, fontSize) : fontSize * kDefaultMinFontShare; }
  static void Reflect(ClassBuilder<Text>& c);
};

}  // namespace engine
