#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The bytes of a content file, or why there are none.
struct FileText {
  /// The whole file; empty when it could not be read.
  std::string bytes;
  /// Set when the file could not be read: "cannot be opened: No such file or directory",
  /// "is a folder", "is not a regular file", "cannot be read: Input/output error".
  std::optional<std::string> error;
  /// Nothing is at the path (the error then says so too).
  bool missing = false;
};

/// Reads `file` whole. Only a regular file is read: a folder, a FIFO, a device or a socket at
/// the path gives an error at once (it is opened without blocking, so a FIFO with no writer
/// cannot hold the caller), as does a read that fails. Never throws.
FileText ReadRegularFile(const std::filesystem::path& file);

}  // namespace engine
