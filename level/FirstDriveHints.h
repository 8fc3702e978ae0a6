#pragma once

#include <string>

#include "state/Game.h"

namespace game {

/// Short hints that teach a new player the first level as they drive it: the pedals when the
/// run starts, the bay as the bus nears the first stop, the turn as it nears the first turn.
/// One hint shows at a time, on `hint`; none ever covers a button or takes a touch. Once the
/// bus is round the turn the lesson is done and saved ("FirstDriveHintsDone"): the hints never
/// show again, in this level or any other.
class FirstDriveHints : public engine::Component {
 public:
  /// How many hints the lesson has, and the index `GetStep` reports once it is done.
  static constexpr int kDone = 3;
  /// The bus counts as near a place (the bay, the turn) within this many metres.
  static constexpr float kNear = 45.0f;
  /// Forward speed at which the pedals count as learnt, m/s.
  static constexpr float kMovingSpeed = 3.0f;
  /// How far past the turn, along `turnExit`, the turn counts as taken, m.
  static constexpr float kPastTurn = 6.0f;

  /// The hint's panel, shown while a hint is, and its line.
  engine::Ref<engine::GameObject> hint;
  engine::Ref<engine::Text> hintText;
  std::string pedalsText;
  std::string bayText;
  std::string turnText;
  /// The first stop: its bay is served once the object is gone or inactive.
  engine::Ref<engine::GameObject> bayStop;
  /// The corner of the first turn (world, m) and the heading out of it.
  engine::Vec3 turn{0.0f};
  engine::Vec3 turnExit{0.0f, 0.0f, 1.0f};

  void Start() override;
  void Update() override;

  /// The hint being taught now: 0 the pedals, 1 the bay, 2 the turn, `kDone` after.
  int GetStep() const { return step_; }

  static void Reflect(engine::ClassBuilder<FirstDriveHints>& c);

 private:
  /// The driven bus; null while none is live.
  engine::GameObject* Bus() const;
  /// True when the hint of the current step should be on screen now (and moves the step on
  /// when the player has done what it teaches).
  bool Teach(const engine::GameObject& bus);
  void Show(const std::string* text);
  void Finish();

  int step_ = 0;
};

}  // namespace game
