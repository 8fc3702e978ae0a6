#pragma once

#include <optional>
#include <vector>

#include "state/Game.h"

namespace game {

/// How a run ended; the first decision stands.
enum class RunOutcome { None, Won, Lost };

/// Why a run was lost, as the lost dialog tells the player; `Unsaid` when the loss came without
/// a cause (a won run, or a loss asked for by name).
enum class LossReason { Unsaid, TimeUp, Fell };

/// What the player is doing, as the HUD and the keys follow it.
enum class PlayerActivity { Driving, OnFoot, InDialog, Paused, Finished };

/// The values of a run that several components share by their class-wide names
/// (`GameplayScript::isGameComplete`, `ParkingPositionScript::PassengerCount`, ...). A run
/// starts with them fresh; between runs they keep the last run's values.
struct RunValues {
  bool isGameStarted = false;
  bool isGameComplete = false;
  bool isGamePaused = false;
  bool stuntFinished = false;
  int stopPassengers = 0;
  int finalPassengers = 0;
  engine::Ref<engine::GameObject> trafficCar;
};

/// The run of one play scene: made when its level controller is created, gone with the scene.
/// It owns the run's outcome (none, won or lost; the first one wins), its clock, its shared
/// values and what the player is doing. Only one run is current; the class-wide names reach it
/// through `RunValue`.
class PlayRun {
 public:
  /// Becomes the current run, with fresh values; `timeLimit` seconds on the clock. The run
  /// starts now (`StartedAt`).
  explicit PlayRun(float timeLimit);
  /// Stops being current (when it still is); its values stay readable until the next run.
  ~PlayRun();
  PlayRun(const PlayRun&) = delete;
  PlayRun& operator=(const PlayRun&) = delete;

  /// The run of the play scene now playing; null between runs (menus, test scenes).
  static PlayRun* Current();
  /// The current run's values, or the last run's between runs.
  static RunValues& Values();

  /// Decides the run as `outcome`: true when this is the first decision or repeats it,
  /// false when the run already went the other way (nothing changes then). A loss keeps the
  /// first reason given with it: a repeat with another reason, or with none, keeps it.
  bool Decide(RunOutcome outcome, LossReason reason = LossReason::Unsaid);
  RunOutcome GetOutcome() const { return outcome_; }
  /// Real time (Time::UnscaledTime, seconds) at which the run began, with its scene.
  double StartedAt() const { return startedAt_; }
  /// Why the run was lost; `Unsaid` while it is not lost or lost without a cause.
  LossReason GetLossReason() const { return lossReason_; }
  /// The lost dialog's line for `reason`.
  static const char* Describe(LossReason reason);
  bool IsDecided() const { return outcome_ != RunOutcome::None; }
  /// Marks the result dialog of the decided outcome as open; true only the first time, so a
  /// result is shown and paid once.
  bool OpenResult();

  /// Seconds left on the clock; may go below zero on the frame it runs out.
  float TimeLeft() const { return timeLeft_; }
  void SetTimeLeft(float seconds) { timeLeft_ = seconds; }
  /// Takes `seconds` off the clock; nothing once the run is decided.
  void Tick(float seconds);

  /// Adds the precision (0 to 1) of a stop served in this run.
  void AddStopPrecision(float precision) { stopPrecision_.push_back(precision); }
  /// The mean precision of the run's stops; nothing when it served none.
  std::optional<float> StopPrecision() const;

  /// What the player is doing now: finished once decided, else paused, else in a dialog when
  /// one of the run's dialogs is shown, else on foot or driving.
  PlayerActivity GetActivity() const;
  void SetOnFoot(bool onFoot) { onFoot_ = onFoot; }
  void SetPaused(bool paused) { paused_ = paused; }
  bool IsOnFoot() const { return onFoot_; }
  /// A dialog of this run: while it is shown in the hierarchy the player is in a dialog.
  void AddDialog(engine::GameObject* dialog);
  /// The first of the run's dialogs shown now; null when none is.
  engine::GameObject* ShownDialog() const;

  /// True when the current run (if any) leaves the bus to the player: not decided and not on
  /// foot (a pause freezes it anyway; a dialog over the HUD leaves it be). Without a run the
  /// bus is always the player's.
  static bool PlayerDrives();
  /// True when the current run is decided; false between runs.
  static bool IsCurrentDecided();

 private:
  RunValues values_;
  RunOutcome outcome_ = RunOutcome::None;
  LossReason lossReason_ = LossReason::Unsaid;
  bool resultOpen_ = false;
  float timeLeft_ = 0.0f;
  double startedAt_ = 0.0;
  bool onFoot_ = false;
  bool paused_ = false;
  std::vector<engine::Ref<engine::GameObject>> dialogs_;
  std::vector<float> stopPrecision_;
};

/// A class-wide member whose value lives in the current run (`RunValues`): reads and writes
/// like the plain member it stands for (`= true`, `if (flag)`, `++count`, `car->`).
template <class T>
class RunValue {
 public:
  using BackedValue = T;
  constexpr explicit RunValue(T RunValues::*member) : member_(member) {}
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;

  T Get() const { return PlayRun::Values().*member_; }
  void Set(T value) { PlayRun::Values().*member_ = value; }
  operator T() const { return Get(); }  // NOLINT: reads like the member it stands for
  RunValue& operator=(T value) {
    Set(value);
    return *this;
  }
  RunValue& operator++() {
    Set(Get() + 1);
    return *this;
  }
  /// For a reference member: the target, asserted to be set.
  auto operator->() const { return Get().operator->(); }

 private:
  T RunValues::*member_;
};

}  // namespace game
