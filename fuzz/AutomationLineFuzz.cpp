// libFuzzer target: the automation line parser, on a live engine with a small UI scene. Each
// input is a few script lines; every one must be answered with one line of JSON, without a
// crash or a sanitizer report. Commands that run frames for a time the input chooses (and
// `quit`, after which every line is answered alike) are left out, so that one input stays fast.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchoredPosition": [-200, 0], "sizeDelta": [160, 80]},
      {"type": "Image", "color": "#3366ff"},
      {"type": "Button", "onClick": {"target": "Sound", "op": "AudioSource.Play", "arg": 1}}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Play"}]}]},
    {"name": "Gauge", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": 1, "fillAmount": 0.25}]}
  ]}]})";

constexpr size_t kMaxLinesPerInput = 8;

// Made once and never destroyed: the process ends with the fuzzer, and a teardown at exit would
// run after the statics the engine's rooms keep.
engine::Engine* gEngine = nullptr;
engine::Automation* gAutomation = nullptr;
std::ostringstream* gOut = nullptr;

bool RunsFramesOrQuits(const std::string& line) {
  const auto words = engine::Automation::SplitWords(line);
  if (words.empty()) return false;
  const std::string& name = words[0];
  return name == "frames" || name == "seconds" || name.rfind("until", 0) == 0 || name == "quit";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  const auto assets = std::filesystem::temp_directory_path() / "coachline-fuzz-automation";
  std::filesystem::create_directories(assets / "scenes");
  std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": ["Ui"]})";
  std::ofstream(assets / "scenes" / "Ui.json") << kScene;
  engine::EngineConfig config;
  config.assetsDir = assets;
  gEngine = new engine::Engine(config);
  gOut = new std::ostringstream;
  gAutomation = new engine::Automation(
      *gEngine, [] { gEngine->Frame(1.0f / 60.0f); }, *gOut);
  if (gEngine->LoadSceneNow("Ui")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (size_t count = 0; count < kMaxLinesPerInput && std::getline(lines, line); ++count) {
    if (RunsFramesOrQuits(line)) continue;
    gOut->str("");
    gAutomation->RunLine(line);
    const std::string reply = gOut->str();
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') {
      if (!reply.empty()) std::abort();
      continue;
    }
    // Exactly one line of JSON with "cmd" and "ok".
    if (reply.empty() || reply.back() != '\n' || reply.find('\n') != reply.size() - 1) std::abort();
    const auto json = nlohmann::json::parse(reply, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object() || !json.contains("cmd") || !json["ok"].is_boolean()) std::abort();
  }
  engine::Log::Drain();
  return 0;
}
