#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/PointerEvent.h"
#include "platform/core/Value.h"
#include "state/Game.h"

namespace game {

/// The input of one frame of a recorded run, as it reached the game.
struct RecordedFrame {
  /// A key that changed during the frame: went down, went up (both: tapped within the frame,
  /// or let go and pressed again) and whether it is held at the frame's end.
  struct KeyEdge {
    int key = 0;
    bool down = false;
    bool up = false;
    bool held = false;
  };
  /// Real seconds of the frame.
  float dt = 0.0f;
  std::vector<KeyEdge> keys;
  /// Touches and clicks, positions as fractions of the screen (so a window of another size
  /// with the same shape meets the same buttons).
  std::vector<engine::PointerEvent> pointers;
  /// The same, delivered straight to the UI before the frame began (the automation's taps).
  std::vector<engine::PointerEvent> tapsBefore;
  /// A game controller's stick, when it moved.
  std::optional<float> steerAxis;
  std::optional<float> forwardAxis;
  bool focusLost = false;
  /// Something (an ad) covered the game: its clock stood still.
  bool covered = false;
  /// The pedal and steering values the bus took at the end of the frame, when they changed
  /// (what the HUD's pedals, the wheel, the keys or the test driver sent).
  std::optional<float> race;
  std::optional<float> steer;
};

/// Where the bus was, `time` scaled seconds after the run began (the objective confirmed).
struct RecordedPose {
  float time = 0.0f;
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// One run of a level, from the frame its scene was loaded to the frame its result showed:
/// everything that makes the game play it again the same way (the game is deterministic for its
/// start and its input), the bus's path for a ghost, and how it ended. Saved as a small JSON
/// file ("coachline-run", version 1).
struct RunRecording {
  static constexpr int kVersion = 1;
  /// The longest gap between two poses kept of the path is five of these, scaled seconds.
  static constexpr float kPathStep = 0.1f;
  /// A run is not kept beyond this many frames (an hour at 60 frames a second).
  static constexpr size_t kMaxFrames = 60u * 60u * 60u;

  std::string scene;
  /// The screen the UI was laid out on, pixels.
  engine::Vec2 screenSize{1280.0f, 720.0f};
  /// The saved progress when the scene loaded (cash, bus, level, settings...), as the
  /// progress file holds it.
  engine::Json progress = engine::Json::object();
  /// The game's random numbers and clocks when the scene loaded.
  std::string randomState;
  engine::Clock clock;
  /// Keys held while the scene loaded.
  std::vector<int> heldKeys;
  std::vector<RecordedFrame> frames;
  std::vector<RecordedPose> path;

  /// How it ended: "won" or "failed"; the cash after it; the frame (1 = the scene's first)
  /// on which the result came; the level's clock then (seconds left).
  std::string result;
  int cash = 0;
  int endFrame = 0;
  float timeLeft = 0.0f;
  /// Scaled seconds from the start of the run (the objective confirmed) to the result.
  float runTime = 0.0f;

  /// The bus's pose at run time `time`, between the two samples around it; the first pose
  /// before the start and the last after the end. Null without a path.
  std::optional<RecordedPose> PoseAt(float time) const;

  engine::Json ToJson() const;
  /// Reads a recording; the message says what is wrong when it is not one.
  static std::optional<RunRecording> FromJson(const engine::Json& json, std::string& error);

  /// Writes the file atomically; the reason when it could not.
  std::optional<std::string> Save(const std::filesystem::path& file) const;
  /// Reads a file; null with the message (file named) when it is missing or not a recording.
  static std::optional<RunRecording> Load(const std::filesystem::path& file, std::string& error);
};

}  // namespace game
