#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One line of the debug log.
struct LogLine {
  enum class Level { Info, Error };
  Level level;
  std::string text;
};

/// The engine's debug log. Lines go to standard error (never standard output, which the
/// automation interface owns) and are kept until the automation `log` command drains them.
class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);

  /// Lines written since the last call; the buffer is emptied.
  static std::vector<LogLine> Drain();
  /// Lines written since the last Drain, without emptying.
  static const std::vector<LogLine>& Pending();
  /// Echo to standard error on or off (tests turn it off to keep their output clean).
  static void SetEcho(bool echo);
};

}  // namespace engine
