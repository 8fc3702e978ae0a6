/*
 * Reads a file through one POSIX descriptor: open, check its type, read to the end; a failed step
 * comes back as a FileText with an error and no bytes.
 */
#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

FileText Failed(std::string why, bool missing = false) {
  FileText result;
  result.error = std::move(why);
  result.missing = missing;
  return result;
}

}  // namespace

FileText ReadRegularFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return Failed("cannot be opened: " + ErrnoText(error), error == ENOENT || error == ENOTDIR);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // When fstat itself fails, info is still zeroed, so this is false and the error reads "is not
    // a regular file".
    const bool folder = S_ISDIR(info.st_mode);
    ::close(fd);
    return Failed(folder ? "is a folder" : "is not a regular file");
  }
  FileText result;
  // Only a hint: the loop runs until read returns 0, so a file that has grown since is still read
  // to its end.
  result.bytes.reserve(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0));
  std::string buffer(kReadChunk, '\0');
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // Saved before close, which may overwrite errno.
      const int error = errno;
      ::close(fd);
      return Failed("cannot be read: " + ErrnoText(error));
    }
    if (count == 0) break;
    result.bytes.append(buffer.data(), static_cast<size_t>(count));
  }
  ::close(fd);
  return result;
}

}  // namespace engine
