#pragma once

#include <string>

#include "TestSupport.h"
#include "platform/audio/AudioSource.h"

namespace game {

/// The small play scene "PlayTest", driven through the automation interface as a tester would.
class PlayTestLevel : public testing_support::GameFixture {
 protected:
  /// Loads the play scene and runs its first frame, in which the level starts.
  void StartLevel() {
    Load("PlayTest");
    Frames(1);
  }

  /// What OK on the timed objective dialog does to the controller: the controls appear, the
  /// countdown is enabled, the run is under way and the dialog goes.
  void ConfirmTimedObjective() {
    Ok("call @GameplayScript GameplayScript ShowGameButtons");
    Ok("set-field @GameplayScript GameplayScript check true");
    Ok("set-field @GameplayScript GameplayScript isGameStarted true");
    Object("HUD/ObjectiveDialog")->SetActive(false);
  }

  engine::Json Field(const std::string& name) { return Ok("field @GameplayScript GameplayScript " + name)["value"]; }
  float CurrentTime() { return Field("currentTime").get<float>(); }
  std::string TimeLabel() { return Ok("get HUD/timebar/TimeText")["text"].get<std::string>(); }
  engine::AudioSource& Sound(const std::string& name) {
    return *Object("Sounds/" + name)->GetComponent<engine::AudioSource>();
  }
};

}  // namespace game
