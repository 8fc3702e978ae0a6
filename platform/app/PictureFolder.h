#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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
/// "Coachline_<n>.png"; `number` receives n. A file that exists is never chosen.
std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, int first, int& number);

}  // namespace engine
