/*
 * Runs the game through a shell pipe and gathers all its standard output before asking for the
 * exit code.
 */
#include "TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace testing_support {

ProcessResult RunGame(const std::string& arguments) {
  ProcessResult result;
  const std::string command = std::string(COACHLINE_BINARY) + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A process ended by a signal has no exit code and reads -1, as does a failed popen.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace testing_support
