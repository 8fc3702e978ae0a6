#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/save/Preferences.h"

namespace testing_support {

/// An engine running headless on the game's real assets, with saved progress in memory
/// only, a fixed frame time and a fixed seed: the fixture of every scene test.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  void SetUp() override { StartEngine(); }
  void TearDown() override {
    automation_.reset();
    engine_.reset();
  }

  /// (Re)creates the engine; saved progress is kept in `prefsFile` when one is given.
  void StartEngine(const std::filesystem::path& prefsFile = {}) {
    automation_.reset();
    engine_.reset();
    engine::EngineConfig config;
    config.assetsDir = assetsDir_;
    config.prefsFile = prefsFile;
    config.seed = 1234;
    engine_ = std::make_unique<engine::Engine>(config);
    automation_ = std::make_unique<engine::Automation>(
        *engine_, [this] { engine_->Frame(kFrameTime); }, output_);
    // The ad networks fill nothing unless a test asks for ads: an interstitial would otherwise
    // cover the screen at every transition, as it does for a player.
    for (const char* quiet :
         {"admob banner", "admob interstitial", "admob rewarded", "vexlo video", "vexlo rewardedVideo"}) {
      automation_->RunLine(std::string("ads fill ") + quiet + " 0");
    }
    output_.str("");
    engine::Log::Drain();
  }

  engine::Engine& GetEngine() { return *engine_; }
  /// The assets the next StartEngine uses: the game's own unless a test gives a modified copy.
  void UseAssets(const std::filesystem::path& dir) { assetsDir_ = dir; }

  /// Loads a scene at once; fails the test when it does not load.
  void Load(const std::string& scene) {
    auto error = engine_->LoadSceneNow(scene);
    ASSERT_FALSE(error.has_value()) << *error;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->Frame(kFrameTime);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrameTime + 0.5f)); }

  /// Runs one automation command and returns its JSON reply.
  engine::Json Run(const std::string& line) {
    output_.str("");
    output_.clear();
    automation_->RunLine(line);
    const std::string text = output_.str();
    if (text.empty()) return engine::Json();
    return engine::Json::parse(text);
  }
  /// Runs a command that must succeed.
  engine::Json Ok(const std::string& line) {
    engine::Json reply = Run(line);
    EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
    return reply;
  }

  /// The object at an automation PATH; fails the test when there is none.
  engine::GameObject* Object(const std::string& path) {
    std::string error;
    engine::GameObject* object = automation_->ResolvePath(path, error);
    EXPECT_NE(object, nullptr) << error;
    return object;
  }
  bool IsActive(const std::string& path) {
    engine::GameObject* object = Object(path);
    return object != nullptr && object->IsActiveInHierarchy();
  }

  /// Error lines written to the log since the last call.
  std::vector<std::string> DrainErrors() {
    std::vector<std::string> errors;
    for (const auto& line : engine::Log::Drain()) {
      if (line.level == engine::LogLine::Level::Error) errors.push_back(line.text);
    }
    return errors;
  }

 private:
  std::filesystem::path assetsDir_ = COACHLINE_ASSETS_DIR;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Automation> automation_;
  std::ostringstream output_;
};

/// A folder under the system temp folder, removed when the object goes.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("coachline-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

/// Runs the game binary with arguments; returns its exit code and standard output.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
};
ProcessResult RunGame(const std::string& arguments);

}  // namespace testing_support
