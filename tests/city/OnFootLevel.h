#pragma once

#include <cstdio>
#include <string>

#include "level/CityLevel.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleCameraController.h"

namespace game {

/// The levels played partly on foot ("Level3", the police check and the fine; "Level5", the
/// hotel valet), played through the automation interface: pull up, get out, move the on-screen
/// joystick with a finger, tap the dialogs.
class OnFootLevel : public CityLevel {
 protected:
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;

  /// Starts `scene` with bus `bus` and steering scheme `controls`, the objective confirmed.
  void Begin(const std::string& scene, int bus = 1, int controls = 2) {
    Ok("pref clear");
    Ok("pref int SelectedMode 2");
    Ok("pref int SelectedBus " + std::to_string(bus));
    Ok("pref int Controls " + std::to_string(controls));
    const int level = std::stoi(scene.substr(std::string("Level").size()));
    Ok("pref int CurrentLevel " + std::to_string(level));
    Ok("pref int totalLevels " + std::to_string(level));
    StartLevel(scene);
    ConfirmObjective();
    Frames(5);
  }
  /// Puts bus `bus` at rest at `where`, facing north.
  void PlaceBus(Vec3 where, int bus = 1) {
    engine::Transform& t = Bus(bus)->GetTransform();
    t.SetPosition({where.x, BusPosition(bus).y, where.z});
    t.SetEulerAngles({0, 0, 0});
    auto* body = Bus(bus)->GetComponent<engine::Rigidbody>();
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  /// Level3: pulls up beside the police check and taps the exit button it offers.
  void StopAtThePoliceCheck(int bus = 1) {
    PlaceBus({3, 0, 117}, bus);
    ASSERT_TRUE(Run("until OnFootHUD/exitCarButton active 3").value("ok", false));
    Ok("tap OnFootHUD/exitCarButton");
    Frames(1);
  }
  engine::GameObject* Walker() { return Object("@ExitCarScript.player"); }
  Vec3 WalkerPosition() { return Walker()->GetTransform().GetPosition(); }
  void PlaceWalker(Vec3 where) { Walker()->GetTransform().SetPosition(where); }

  /// The joystick's centre and drag radius on screen, pixels.
  Vec2 StickCentre() { return StickRect().Center(); }
  float StickRadius() {
    const auto* base = Object("OnFootHUD/Joystick")->GetComponent<engine::RectTransform>();
    return 80.0f * StickRect().width / base->sizeDelta.x;
  }
  engine::ScreenRect StickRect() {
    return Object("OnFootHUD/Joystick")->GetComponent<engine::RectTransform>()->GetScreenRect();
  }
  /// A finger on the stick, pushed to `axis` (x right, y up; length 1 at the edge).
  void Push(Vec2 axis) {
    const Vec2 c = StickCentre();
    if (!fingerDown_) Ok(Pointer("down", c));
    fingerDown_ = true;
    Ok(Pointer("drag", c + axis * StickRadius()));
  }
  void Lift() {
    Ok(Pointer("up", StickCentre()));
    fingerDown_ = false;
  }
  /// Pushes the stick so that the walker goes along `worldDirection`, re-aimed every frame as the
  /// camera turns, for `frames` frames.
  void WalkTowards(Vec3 worldDirection, int frames, float strength = 1.0f) {
    for (int i = 0; i < frames; ++i) {
      const Vec3 f3 = CameraTransform().GetForward();
      Vec2 forward = glm::normalize(Vec2{f3.x, f3.z});
      const Vec2 right{forward.y, -forward.x};
      const Vec2 d = glm::normalize(Vec2{worldDirection.x, worldDirection.z});
      Push(glm::normalize(Vec2{glm::dot(d, right), glm::dot(d, forward)}) * strength);
      Frames(1);
    }
  }
  Vec2 Published() {
    return {engine::Preferences::GetFloat("JoyStickValX"), engine::Preferences::GetFloat("JoyStickValY")};
  }
  engine::Transform& CameraTransform() { return Object("Main Camera")->GetTransform(); }
  engine::VehicleCameraController* Camera() {
    return Object("Main Camera")->GetComponent<engine::VehicleCameraController>();
  }
  std::string CameraTarget() {
    return Camera()->target != nullptr ? Camera()->target->GetGameObject().GetPath() : "none";
  }
  std::string Pointer(const char* kind, Vec2 at) {
    char line[96];
    std::snprintf(line, sizeof line, "pointer %s %.2f %.2f", kind, at.x, at.y);
    return line;
  }
  double GameTime() { return Ok("state")["time"].get<double>(); }
  /// Runs frames until `path` is active; returns the game time then (-1 after `most` seconds).
  double UntilActive(const std::string& path, double most = 30.0) {
    engine::Json reply = Run("until " + path + " active " + std::to_string(most));
    return reply.value("ok", false) ? GameTime() : -1.0;
  }

 private:
  bool fingerDown_ = false;
};

}  // namespace game
