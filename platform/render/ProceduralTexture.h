#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// An RGBA picture, 8 bits per channel, rows from the bottom up (texture v = 0 first).
struct ImageRgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4]; }
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
  }
};

/// Surface textures the game's materials name, made in code. Tiling ones repeat seamlessly:
/// "road" (asphalt, edge lines and a dashed centre line along v), "asphalt", "arrow" (a
/// guide chevron pointing along +v, transparent around it), "grass", "checker", "brick",
/// "facade" / "window" (a building wall with windows), "concrete", "sand", "dirt",
/// "water", "wood", "metal", "tiles", "roof", "stripes" (red and white barrier bands),
/// "crossing" (zebra stripes), "bay" (a parking bay outline), "finish" (chequered flag).
/// Nothing for an unknown name.
std::optional<ImageRgba> MakeSurfaceTexture(std::string_view name);

/// UI sprites by name, white or coloured on transparent, to be tinted by the image colour:
/// "circle", "ring", "glow", "rounded", "wheel" / "steering" (a steering wheel), "arrow" /
/// "arrow_up", "arrow_left", "arrow_right", "arrow_down", "pedal", "accelerator", "brake",
/// "pause", "play", "nitro" (a flame), "flame1" ... "flame4", "dial" / "speedometer"
/// (a speed dial with ticks), "needle", "star", "coin", "lock", "joystick" (the pad),
/// "joystick_knob", "bus" (a bus seen from the side), "gauge" (a ring to be radially filled).
/// Nothing for an unknown name.
std::optional<ImageRgba> MakeSprite(std::string_view name);

}  // namespace engine
