/*
 * Works out where screenshots go, picks an unused numbered name there and writes the bytes to
 * disk. The folder search runs from the environment to the user directories file to a default
 * under the home directory, and a value that Expand turns into an empty path lets the next source
 * be tried. Nothing is remembered between calls: the number travels through the arguments, and
 * failures come back as empty paths or error text.
 */
#include "platform/app/PictureFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/core/FileRead.h"

namespace engine {
namespace {

// "$HOME/Pictures" or "/abs/path" as the user directories file writes it; empty if neither.
std::filesystem::path Expand(std::string value, const std::string& home) {
  // The size check keeps a lone quote from counting as both ends of a pair.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (value.rfind("$HOME", 0) == 0) {
    if (home.empty()) return {};
    // With home "/home/u", "$HOME/Pictures" loses its first 5 characters and becomes
    // "/home/u/Pictures".
    return std::filesystem::path(home + value.substr(5));
  }
  if (!value.empty() && value.front() == '/') return value;
  return {};
}

std::filesystem::path FromUserDirsFile(const std::filesystem::path& file, const std::string& home) {
  // Read without blocking: a FIFO in its place must not hold the screenshot.
  std::istringstream in(ReadRegularFile(file).bytes);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    // The first matching line decides: if its value is unusable the result is empty and later
    // lines are not read.
    return Expand(line.substr(start + key.size()), home);
  }
  return {};
}

}  // namespace

std::filesystem::path PictureFolder(const EnvironmentLookup& environment) {
  const std::string home = environment("HOME").value_or("");
  if (auto direct = environment("XDG_PICTURES_DIR"); direct && !direct->empty()) {
    if (auto expanded = Expand(*direct, home); !expanded.empty()) return expanded;
  }
  std::filesystem::path config;
  if (auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    config = *xdg;
  } else if (!home.empty()) {
    config = std::filesystem::path(home) / ".config";
  }
  if (!config.empty()) {
    if (auto fromFile = FromUserDirsFile(config / "user-dirs.dirs", home); !fromFile.empty()) return fromFile;
  }
  if (home.empty()) return {};
  return std::filesystem::path(home) / "Pictures";
}

std::filesystem::path PictureFolder() {
  return PictureFolder([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

int NextScreenshotNumber(int number) {
  // The limit is tested before adding, since signed overflow is undefined: 7 gives 8, while
  // 2147483647 and 0 both give 1.
  return number >= std::numeric_limits<int>::max() || number < 1 ? 1 : number + 1;
}

std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, int first, int& number) {
  // The loop ends on coming back to start, so start must lie in the range the numbers cycle
  // through; 0 would never come round again.
  const int start = first < 1 ? 1 : first;
  number = start;
  do {
    std::filesystem::path file = folder / ("Coachline_" + std::to_string(number) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return file;
    number = NextScreenshotNumber(number);
  } while (number != start);
  number = 0;
  return {};
}

std::optional<std::string> WritePictureFile(const std::filesystem::path& file, std::string_view bytes) {
  auto failed = [&file](int error) {
    return "cannot write " + file.string() + ": " + std::error_code(error, std::generic_category()).message();
  };
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return failed(errno);
  struct stat info {};
  // Gates both the flush, which pipes and many devices reject, and the removal, which must not
  // delete a device node.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A zero count sets no errno, so a full disk is reported instead of looping forever.
      error = count < 0 ? errno : ENOSPC;
      break;
    }
    // A write may be partial: 4096 of 10000 bytes taken leaves 5904 for the next pass.
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  // A full disk may only show when the data goes out: at the flush, or at the close.
  if (error == 0 && regular && ::fsync(fd) != 0) error = errno;
  // Closes on failure too, but keeps the earlier error as the reason.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return std::nullopt;
  if (regular) ::unlink(file.c_str());
  return failed(error);
}

}  // namespace engine
