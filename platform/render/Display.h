#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// The window the game is drawn in, as the automation interface sees it.
class Display {
 public:
  virtual ~Display() = default;
  /// Runs `stepFrame` once and writes the frame it draws to `file` as PNG; returns the
  /// error when it could not.
  virtual std::optional<std::string> Screenshot(const std::string& file, const std::function<void()>& stepFrame) = 0;
};

}  // namespace engine
