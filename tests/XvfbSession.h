#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

/// The full path of a program on PATH; empty when it is not installed.
std::string FindProgram(const std::string& name);

/// A private X server (Xvfb) on a free display number, for tests that open a window. Stopped
/// when the object goes. Check IsRunning(); GetProblem() says why not (to skip with).
class XvfbSession {
 public:
  explicit XvfbSession(const std::string& screen = "1280x720x24");
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  bool IsRunning() const { return pid_ > 0 && !display_.empty(); }
  /// ":N"
  const std::string& GetDisplay() const { return display_; }
  const std::string& GetProblem() const { return problem_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string problem_;
};

/// A game process whose standard output is read line by line as it comes.
class GameProcess {
 public:
  /// Starts `environment binary arguments`; standard error goes to `stderrFile`.
  GameProcess(const std::string& environment, const std::string& arguments, const std::string& stderrFile);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  /// The next line of output without its newline; false at the end.
  bool ReadLine(std::string& line);
  /// Waits for the process and returns its exit code.
  int Finish();

 private:
  FILE* pipe_ = nullptr;
};

}  // namespace testing_support
