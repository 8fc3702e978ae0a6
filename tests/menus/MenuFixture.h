#pragma once

// Helpers for playing the front-end screens through the automation interface.
#include <string>

#include "TestSupport.h"
#include "menus/LoadingOverlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menus_test {

/// When a scene change was asked for and when it happened, counted from the trigger.
struct TransitionTiming {
  bool requested = false;
  bool reached = false;
  /// Scaled seconds from the trigger to the frame that asked for the load.
  double requestedAfter = 0.0;
  /// Scaled seconds from the trigger to the frame after which the new scene was active.
  double reachedAfter = 0.0;
  /// The screen's loading panel was shown and counting on the last frame before the change.
  bool overlayRanToTheEnd = false;
};

class MenuFixture : public testing_support::GameFixture {
 protected:
  /// Loads a scene and runs its first frame, so that every Start has run.
  void Open(const std::string& scene) {
    Load(scene);
    Frames(1);
  }

  /// Taps a PATH or op:Type.Method; returns the path of the object that took the touch.
  std::string Tap(const std::string& target) {
    engine::Json reply = Ok("tap " + target);
    return reply.contains("hit") && reply["hit"].is_string() ? reply["hit"].get<std::string>() : std::string();
  }

  std::string TextOf(const std::string& path) {
    engine::GameObject* object = Object(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<no text>";
  }

  /// Times the play of the click sound (the scene object "buttonclick") was started.
  int Clicks() {
    engine::GameObject* click = engine::GameObject::Find("buttonclick");
    auto* source = click ? click->GetComponent<engine::AudioSource>() : nullptr;
    return source ? source->GetPlayCount() : -1;
  }

  /// A saved int, or `missing` when the key is not stored.
  int Pref(const std::string& key, int missing = -999) {
    return engine::Preferences::HasKey(key) ? engine::Preferences::GetInt(key) : missing;
  }

  std::string ActiveScene() {
    engine::Scene* scene = GetEngine().GetActiveScene();
    return scene ? scene->GetName() : std::string();
  }

  /// Runs frames until scene `to` is active or the load of it was asked for and reported in
  /// the log (a play scene that is not part of this build), at most `limit` seconds.
  TransitionTiming WatchTransition(const std::string& to, double limit) {
    TransitionTiming timing;
    engine::Engine& engine = GetEngine();
    const double start = engine.GetClock().time;
    const std::string from = ActiveScene();
    engine::Log::Drain();
    const int maxFrames = static_cast<int>(limit / kFrameTime) + 10;
    for (int frame = 0; frame < maxFrames && !timing.reached; ++frame) {
      Frames(1);
      const double elapsed = engine.GetClock().time - start;
      const bool switched = ActiveScene() == to && ActiveScene() != from;
      const bool logged = LogNames(to);
      if (!timing.requested && (engine.IsLoadPending() || switched || logged)) {
        timing.requested = true;
        timing.requestedAfter = elapsed;
      }
      if (switched || logged) {
        timing.reached = true;
        timing.reachedAfter = elapsed;
      } else if (ActiveScene() == from) {
        const auto* overlay = engine::FindObjectOfType<game::LoadingOverlay>();
        timing.overlayRanToTheEnd = overlay != nullptr && overlay->check && overlay->Loading != nullptr &&
                                    overlay->Loading->IsActiveInHierarchy();
      }
    }
    return timing;
  }

 private:
  static bool LogNames(const std::string& scene) {
    for (const auto& line : engine::Log::Pending()) {
      if (line.text == "scene loaded: " + scene) return true;
      if (line.text.find("Scene '" + scene + "'") != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace menus_test
