#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/save/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

/// The city levels ("Level1", "Level2", "CityStuntMode") played through the automation
/// interface as a tester would: tap the objective's OK, drive or let the test driver drive,
/// read what the player would see.
class CityLevel : public testing_support::GameFixture {
 protected:
  using Json = engine::Json;

  /// Loads a level scene and runs its first frame, in which every component starts.
  void StartLevel(const std::string& scene) {
    Load(scene);
    Frames(1);
  }
  /// Opens the main menu first, as a player does: the ad manager it creates lives on.
  void EnterFromTheMenu() {
    Load("MainMenu");
    Frames(1);
  }
  /// Taps the objective dialog's OK, as the player does to begin the run.
  void ConfirmObjective() { Ok("tap HUD/ObjectiveDialog/Panel/OkButton"); }

  /// The bus in play (bus 1 unless the test chose another).
  engine::GameObject* Bus(int number = 1) {
    char name[16];
    std::snprintf(name, sizeof name, "Cars/Bus%02d", number);
    return Object(name);
  }
  engine::Vec3 BusPosition(int number = 1) { return Bus(number)->GetTransform().GetPosition(); }
  bool BusLocked(int number = 1) { return Bus(number)->GetComponent<engine::Rigidbody>()->IsKinematic(); }

  float Fill(const std::string& path) { return Object(path)->GetComponent<engine::Image>()->GetFillAmount(); }
  std::string TextOf(const std::string& path) { return Object(path)->GetComponent<engine::Text>()->text; }
  Json Field(const std::string& path, const std::string& type, const std::string& field) {
    return Ok("field " + path + " " + type + " " + field)["value"];
  }
  int PlayCount(const std::string& sound) {
    return Object("Sounds/" + sound)->GetComponent<engine::AudioSource>()->GetPlayCount();
  }
  /// True when `wanted` appear in `lines` in this order (each a part of a line).
  static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& w : wanted) {
      while (at < lines.size() && lines[at].find(w) == std::string::npos) ++at;
      if (at == lines.size()) return false;
      ++at;
    }
    return true;
  }
  /// The ad requests and other info lines written since the last call, in order.
  std::vector<std::string> DrainLog() {
    std::vector<std::string> lines;
    for (const auto& line : engine::Log::Drain()) lines.push_back(line.text);
    return lines;
  }
  std::string ActiveScene() { return Ok("state")["scene"].get<std::string>(); }

  /// Lets the test driver play the level until the won dialog opens; fails the test when it
  /// does not within `seconds` of game time.
  void DriveToTheEnd(double seconds) {
    Ok("autopilot on");
    Json reply = Run("until HUD/GameCompleteDialog active " + std::to_string(seconds));
    ASSERT_TRUE(reply.value("ok", false))
        << "the level was not won: " << reply.dump() << "; bus at " << Ok("get Cars/Bus01")["position"].dump()
        << ", driver " << Ok("field @Autopilot Autopilot state")["value"].dump();
  }
};

}  // namespace game
