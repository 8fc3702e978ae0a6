#pragma once

#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine {

/// Animation state of an object: named boolean parameters and a playback speed. What the
/// parameters look like (doors opening, a walk cycle) is up to the drawing of the object.
class Animator : public Component {
 public:
  float speed = 1.0f;

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  /// The parameter; false when never set.
  bool GetBool(const std::string& name) const;

  static void Reflect(ClassBuilder<Animator>& c);

 private:
  std::map<std::string, bool> bools_;
};

}  // namespace engine
