#pragma once

#include <memory>
#include <string>
#include <vector>

#include "state/Game.h"
#include "state/PlayRun.h"

namespace game {

/// The level controller of a play scene. It starts a run with the HUD controls hidden, runs
/// the countdown once the objective is confirmed, shows the controls for the saved steering
/// scheme, and ends the run as won (reward, next level opened, won dialog, jingle) or lost
/// (lost dialog, jingle). The mission components decide when; they call this controller.
///
/// The controller makes the scene's `PlayRun` when it is created and ends it with the scene:
/// the run keeps the outcome (the first of won and lost stands; a result opens and pays once),
/// the clock and the values the class-wide names below stand for.
class GameplayScript : public engine::Component {
 public:
  /// Seconds of scaled time between a mission's delayed end and its dialog.
  static constexpr float kResultDelay = 1.5f;

  /// The HUD controls shown while driving: 0 the left-turn button, 1 the right-turn button,
  /// 2 the steering wheel; further elements are shown and hidden with the rest.
  std::vector<engine::Ref<engine::GameObject>> GameButtons;
  /// Shows the time left.
  engine::Ref<engine::Text> TimeText;
  /// The level's time limit in seconds.
  float LevelTime = 0.0f;
  engine::Ref<engine::GameObject> GameCompleteDialog;
  engine::Ref<engine::GameObject> GameFailDialog;
  /// On the won dialog: the reward number, the cash actually paid.
  engine::Ref<engine::Text> RewardText;
  /// On the lost dialog: why the run was lost (the run's loss reason).
  engine::Ref<engine::Text> FailReasonText;
  /// A completion banner, hidden when the won dialog opens.
  engine::Ref<engine::GameObject> completeText;
  engine::Ref<engine::GameObject> pausedialouge;
  engine::Ref<engine::GameObject> nitrobutton;
  /// Puts the bus back on its wheels; only the stunt course switches it.
  engine::Ref<engine::GameObject> resetbutton;
  /// The countdown is enabled (the timed objective dialog sets it).
  bool check = false;
  /// Plays while the nitro button is held.
  engine::Ref<engine::AudioSource> nitrobuttonsound;

  /// The controller of the current play scene; null when none lives.
  static inline engine::Ref<GameplayScript> instance;
  /// The objective was confirmed and the run is under way (kept by the run).
  static inline RunValue<bool> isGameStarted{&RunValues::isGameStarted};
  /// The run has ended, won or lost; the countdown ends a run only once (kept by the run).
  static inline RunValue<bool> isGameComplete{&RunValues::isGameComplete};

  ~GameplayScript() override;

  /// Seconds left on the run's clock; set to `LevelTime` when the controller starts.
  float GetCurrentTime() const;
  void SetCurrentTime(float seconds);
  /// The run of this scene; null before the controller is created.
  PlayRun* GetRun() const { return run_.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Shows the HUD controls for the saved steering scheme.
  void ShowGameButtons();
  void HideGameButtons();
  /// The level is won: pays the reward, opens the next level, opens the won dialog. Once per
  /// run, and nothing when the run is already lost.
  void ShowGameComplete();
  /// Keeps the stars and time of this win of numbered level `level` in the saved progress.
  void RecordWin(int level);
  /// The level is lost: opens the lost dialog. Once per run, and nothing when it is won.
  void ShowGameOver();
  /// Decides the run as won now and calls `ShowGameComplete` after `kResultDelay` seconds of
  /// scaled time; nothing when the run is already lost.
  void ShowAdGameComplete();
  /// Decides the run as lost now and calls `ShowGameOver` after `kResultDelay` seconds of
  /// scaled time; nothing when the run is already won.
  void ShowAdGamefail();
  /// The same, with the reason the lost dialog gives (the first reason given stands).
  void LoseAfterDelay(LossReason reason);
  /// The HUD pause button: mutes, hides the controls, freezes time, opens the pause dialog.
  void pausebuttonclicked();
  /// Asks the ad facade for an interstitial.
  void ShowAd();
  /// The nitro button pressed and released: hands the press to the bus's nitro boost and
  /// plays or stops the nitro sound.
  void NitroButtonClickedDown();
  void NitroButtonClickedUp();

  /// Seconds as "m : ss": whole seconds (fraction cut off), minutes without a leading zero.
  /// Time below zero shows as "0 : 00".
  static std::string ToMinuteSeconds(float time);

  static void Reflect(engine::ClassBuilder<GameplayScript>& c);

  /// Ends the run as `outcome` unless it already went the other way (true when it is this
  /// one): sets `isGameComplete` and lets go of the controls. The result dialog opens later.
  bool Decide(RunOutcome outcome, LossReason reason = LossReason::Unsaid);

 private:
  void SetGameButtonActive(size_t index, bool active);
  /// Lets go of every pedal, the steering and the nitro: nothing drives the bus behind a result.
  void ReleaseControls();

  std::unique_ptr<PlayRun> run_;
};

}  // namespace game
