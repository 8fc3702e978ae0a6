#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

/// A UI text label.
class Text : public Graphic {
 public:
  enum class Align { Left = 0, Center = 1, Right = 2 };

  std::string text;
  /// Height of a line in reference units.
  float fontSize = 28.0f;
  int alignment = static_cast<int>(Align::Center);
  bool bold = false;

  Text() { raycastTarget = false; }
  static void Reflect(ClassBuilder<Text>& c);
};

}  // namespace engine
