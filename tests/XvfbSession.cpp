/*
 * Looks up programs on PATH, starts a private X server and runs the game with its output on a
 * pipe. The session forks Xvfb, then waits on a pipe of its own for the display number, which a
 * GameProcess can be given through its environment text. Both classes own a child process and wait
 * for it in their destructors, so none is left behind as a zombie.
 */
#include "XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace testing_support {

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

XvfbSession::XvfbSession(const std::string& screen) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    problem_ = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    problem_ = "cannot make a pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // The write end stays open across execl, so the server can use it by this number.
    const std::string fd = std::to_string(fds[1]);
    // -displayfd: Xvfb picks a free display and writes its number once it takes connections.
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    problem_ = "cannot start Xvfb";
    return;
  }
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // The short wait brings the loop back to the deadline even when the server stays silent. If
    // the child exits, the pipe closes, read returns 0 and the loop ends early.
    if (::poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    if (::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  // Here pid_ stays positive, so the destructor still stops the server, while the empty display_
  // keeps IsRunning false.
  if (number.empty()) {
    problem_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
}

XvfbSession::~XvfbSession() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Allows 100 waits of 20 ms, about 2 s, for a normal exit before SIGKILL.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

GameProcess::GameProcess(const std::string& environment, const std::string& arguments, const std::string& stderrFile) {
  const std::string command =
      environment + " " + std::string(COACHLINE_BINARY) + " " + arguments + " 2>'" + stderrFile + "'";
  pipe_ = ::popen(command.c_str(), "r");
}

GameProcess::~GameProcess() {
  if (pipe_) Finish();
}

bool GameProcess::ReadLine(std::string& line) {
  line.clear();
  if (pipe_ == nullptr) return false;
  int c = 0;
  while ((c = std::fgetc(pipe_)) != EOF) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  // A last line without a newline still counts: "a\nb" gives "a", then "b", then false.
  return !line.empty();
}

int GameProcess::Finish() {
  if (pipe_ == nullptr) return -1;
  std::string rest;
  // Reading to the end first keeps the game from blocking on a full pipe while pclose waits for
  // it.
  while (ReadLine(rest)) {
  }
  const int status = ::pclose(pipe_);
  pipe_ = nullptr;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
