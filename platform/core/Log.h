#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

/// One line of the debug log.
struct LogLine {
  enum class Level { Info, Error };
  Level level;
  std::string text;
};

/// The lines one Engine keeps until they are drained. Written from any thread (the ad SDKs log
/// from their own), so it takes its lock.
class LogBuffer {
 public:
  void Append(LogLine line);
  std::vector<LogLine> Drain();
  /// Moves every line of `other` to the end of this buffer.
  void Adopt(LogBuffer& other);
  /// True the first time `key` is asked about in this buffer's life, false after.
  bool FirstTime(const std::string& key);
  /// The lines without draining them; main thread only (the reference is not locked).
  const std::vector<LogLine>& Lines() const { return lines_; }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  std::unordered_set<std::string> seen_;
};

/// The engine's debug log. Lines go to standard error (never standard output, which the
/// automation interface owns) and are kept until the automation `log` command drains them. The lines belong to the live
/// Engine; what is written while none exists is kept and handed to the next one.
class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  /// An error written once per engine: the same text again is dropped (a call by name to a
  /// target that does not exist, made every frame).
  static void ErrorOnce(const std::string& text);

  /// Lines written since the last call; the buffer is emptied.
  static std::vector<LogLine> Drain();
  /// Lines written since the last Drain, without emptying.
  static const std::vector<LogLine>& Pending();
  /// Echo to standard error on or off (tests turn it off to keep their output clean).
  static void SetEcho(bool echo);

  /// An Engine taking over, or handing back, the lines written while none existed.
  static void AdoptDetachedLines(LogBuffer& into);
  static void ReturnLinesToDetached(LogBuffer& from);
};

}  // namespace engine
