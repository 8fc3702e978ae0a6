#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"

namespace engine {

/// The keyboard keys of the game by SDL scancode (both the arrow keys and WASD, both Shifts ...).
std::optional<Key> KeyFromScancode(int sdlScancode);
/// A game controller button (SDL_GameControllerButton) as a control of the bindings.
std::optional<PadControl> PadControlFromButton(int sdlButton);
/// A window point (pixels from the top left, in window units) as a screen point of the UI
/// (drawable pixels from the bottom left).
Vec2 WindowPointToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize);

}  // namespace engine
