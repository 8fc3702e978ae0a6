#pragma once

#include <array>

#include "state/Game.h"

namespace game {

/// Drives the menus from the keyboard or a game controller: one button on screen has the
/// focus and a frame round it; the arrows (or W A S D, or the D-pad) move it to the nearest
/// button that way, Return (or the pad's A) presses it as a tap would, and Backspace (or B)
/// presses the screen's back, close or "no" button where it has one (Escape stays the device
/// back key, which only the main menu answers). Only buttons a tap could
/// reach count: a dialog on top keeps the focus to itself. A mouse or finger hides the frame
/// until a key is used again. Off while the player drives (the keys drive the bus) and while
/// the settings wait for a key to bind. One lives in the kept objects of every engine.
class MenuFocus : public engine::Component {
 public:
  /// Thickness of the frame round the focused button, and its gap to the button, in pixels.
  static constexpr float kFrameWidth = 5.0f;
  static constexpr float kFrameGap = 4.0f;
  /// The pointer id of the taps this makes.
  static constexpr int kPointerId = -17;

  /// The one of the running engine (made on first use); null without an engine.
  static MenuFocus* Get();

  /// The focused button's object; null when no button is on screen.
  engine::Ref<engine::GameObject> focused;

  void Update() override;
  void LateUpdate() override;

  /// True while the frame is drawn (after a key, until a mouse or finger is used).
  bool IsShown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  /// A mouse or finger was used: the frame goes until the next key, and the focus stays on
  /// the button touched, if it is one.
  void NotePointer(const engine::PointerEvent& event);

  /// The buttons a tap could reach now, and whether `op` ("Type.Method") is a screen's way back.
  static std::vector<engine::Button*> ReachableButtons();
  static bool IsBackOperation(std::string_view op);

  static void Reflect(engine::ClassBuilder<MenuFocus>& c);

 private:
  enum class Move { None, Up, Down, Left, Right };

  bool IsActiveNow() const;
  static bool IsWaitingForKey();
  void Build();
  engine::Button* DefaultFocus(const std::vector<engine::Button*>& buttons) const;
  engine::Button* Nearest(const std::vector<engine::Button*>& buttons, engine::Button* from, Move move) const;
  void Press(engine::Button* button);
  void PlaceFrame();

  bool shown_ = false;
  std::array<engine::Ref<engine::GameObject>, 4> bars_;
};

}  // namespace game
