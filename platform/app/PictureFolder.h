#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Reads an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

/// The user's pictures folder: XDG_PICTURES_DIR from the environment or from the XDG user
/// directories file (`$XDG_CONFIG_HOME/user-dirs.dirs`, else `~/.config/user-dirs.dirs`),
/// else `~/Pictures`. Empty when not even HOME is known.
std::filesystem::path PictureFolder(const EnvironmentLookup& environment);
/// The same with the process's environment.
std::filesystem::path PictureFolder();

/// The first free numbered screenshot file in `folder` from number `first` on:
/// "Coachline_<n>.png"; `number` receives n. A file that exists is never chosen. After the
/// largest int the numbers start again at 1; empty (and `number` 0) when every number is taken.
std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, int first, int& number);
/// The number after `number` for the saved counter: + 1, and 1 again after the largest int.
int NextScreenshotNumber(int number);

/// Writes `bytes` as the whole of `file` (created or replaced). Every write is checked, the
/// data flushed to the disk and the close checked too, so a full disk is an error rather than
/// a short file; on an error a regular file made here is removed again. The error text names
/// the file and the reason; nothing on success.
std::optional<std::string> WritePictureFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine
