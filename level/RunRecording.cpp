/*
 * Turns a recorded run into JSON text and back, and works out where the bus was at a given moment
 * of its path. Saving goes from ToJson through FrameToJson to one file write; loading parses the
 * text, and FromJson checks each part while it rebuilds the run. Values a frame shares with most
 * others, or that did not change, are left out on writing, so the reading side must fill the gaps
 * by the same rules. The reading helpers throw on bad data, and FromJson turns that into an error
 * text.
 */
#include "level/RunRecording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/save/PreferenceStore.h"

using namespace engine;

namespace game {
namespace {

// Written into each file and compared first on reading: changing it makes every run saved before
// unreadable.
constexpr const char* kFormat = "coachline-run";

// The shortest text that reads back as the same float, so the file stays small and exact.
double Short(float value) {
  char text[32];
  // Widening 0.1f straight to double would be written as 0.10000000149011612; by way of the text
  // "0.1" it is written as 0.1. The shortest form of a float fits easily in 32 characters, so the
  // error code is not looked at.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

float Number(const Json& j) {
  if (!j.is_number()) throw std::invalid_argument("a number expected, found " + j.dump());
  const double value = j.get<double>();
  if (!std::isfinite(value)) throw std::invalid_argument("a finite number expected");
  return static_cast<float>(value);
}

// Both ends of the range are allowed. The value is compared as 64 bits before it is narrowed, so
// 4294967297 is refused instead of wrapping round to 1.
int Integer(const Json& j, int min, int max) {
  if (!j.is_number_integer()) throw std::invalid_argument("a whole number expected, found " + j.dump());
  const int64_t value = j.get<int64_t>();
  if (value < min || value > max) throw std::invalid_argument("number out of range: " + j.dump());
  return static_cast<int>(value);
}

Json PointersToJson(const std::vector<PointerEvent>& events) {
  Json list = Json::array();
  for (const auto& p : events) {
    // The reader takes these four by place, not by name, so their order must match
    // PointersFromJson. The recorder has already divided the position by the screen size.
    list.push_back({static_cast<int>(p.kind), Short(p.position.x), Short(p.position.y), p.pointerId});
  }
  return list;
}

std::vector<PointerEvent> PointersFromJson(const Json& list) {
  std::vector<PointerEvent> events;
  if (!list.is_array()) throw std::invalid_argument("pointer events are not a list");
  for (const Json& p : list) {
    if (!p.is_array() || p.size() != 4) throw std::invalid_argument("a pointer entry needs 4 numbers");
    PointerEvent event;
    // The range is checked before the cast, so a number from the file outside 0 to 2 never becomes
    // a Kind.
    event.kind = static_cast<PointerEvent::Kind>(Integer(p[0], 0, 2));
    event.position = Vec2(Number(p[1]), Number(p[2]));
    event.pointerId = Integer(p[3], 0, 64);
    events.push_back(event);
  }
  return events;
}

Json FrameToJson(const RecordedFrame& f, float usualDt) {
  Json j = Json::object();
  // Compared exactly: a frame time that differs in the last bit is still written, so playback gets
  // the same time steps.
  if (f.dt != usualDt) j["dt"] = Short(f.dt);
  if (!f.keys.empty()) {
    Json keys = Json::array();
    // Keys are stored as their numbers in the Key enum, so reordering that enum changes what saved
    // runs mean.
    for (const auto& k : f.keys) keys.push_back({k.key, k.down ? 1 : 0, k.up ? 1 : 0, k.held ? 1 : 0});
    j["k"] = std::move(keys);
  }
  if (!f.pointers.empty()) j["p"] = PointersToJson(f.pointers);
  if (!f.tapsBefore.empty()) j["pb"] = PointersToJson(f.tapsBefore);
  // An absent axis means "unchanged since the frame before", which is not the same as 0.
  if (f.steerAxis) j["sa"] = Short(*f.steerAxis);
  if (f.forwardAxis) j["fa"] = Short(*f.forwardAxis);
  // Only the presence of the flag counts on reading; its value is not looked at.
  if (f.focusLost) j["fl"] = 1;
  if (f.covered) j["cv"] = 1;
  if (f.race) j["r"] = Short(*f.race);
  if (f.steer) j["s"] = Short(*f.steer);
  return j;
}

// A missing key is normal and gives nullopt; a key that is there but holds no finite number
// throws.
std::optional<float> OptionalNumber(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  return Number(*it);
}

RecordedFrame FrameFromJson(const Json& j, float usualDt) {
  if (!j.is_object()) throw std::invalid_argument("a frame is not an object");
  RecordedFrame f;
  f.dt = OptionalNumber(j, "dt").value_or(usualDt);
  // Checked after the default is filled in, so a bad usual time is caught too.
  if (f.dt < 0.0f || f.dt > 1.0f) throw std::invalid_argument("frame time out of range");
  if (const auto it = j.find("k"); it != j.end()) {
    if (!it->is_array()) throw std::invalid_argument("keys are not a list");
    for (const Json& k : *it) {
      if (!k.is_array() || k.size() != 4) throw std::invalid_argument("a key entry needs 4 numbers");
      f.keys.push_back({Integer(k[0], 0, static_cast<int>(Key::Count) - 1), Integer(k[1], 0, 1) == 1,
                        Integer(k[2], 0, 1) == 1, Integer(k[3], 0, 1) == 1});
    }
  }
  if (const auto it = j.find("p"); it != j.end()) f.pointers = PointersFromJson(*it);
  if (const auto it = j.find("pb"); it != j.end()) f.tapsBefore = PointersFromJson(*it);
  f.steerAxis = OptionalNumber(j, "sa");
  f.forwardAxis = OptionalNumber(j, "fa");
  f.focusLost = j.contains("fl");
  f.covered = j.contains("cv");
  f.race = OptionalNumber(j, "r");
  f.steer = OptionalNumber(j, "s");
  return f;
}

// The frame time most frames have, written once instead of on every frame.
float UsualDt(const std::vector<RecordedFrame>& frames) {
  std::vector<float> dts;
  dts.reserve(frames.size());
  for (const auto& f : frames) dts.push_back(f.dt);
  std::sort(dts.begin(), dts.end());
  // Stands only when there are no frames.
  float best = 1.0f / 60.0f;
  size_t bestCount = 0;
  for (size_t i = 0; i < dts.size();) {
    size_t j = i;
    while (j < dts.size() && dts[j] == dts[i]) ++j;
    // Sorting has put equal times side by side, so each run's length is its count: 0.016, 0.016,
    // 0.033 gives 2, then 1. With equal counts the smaller time stays, as it came first.
    if (j - i > bestCount) bestCount = j - i, best = dts[i];
    i = j;
  }
  return best;
}

}  // namespace

// Times outside the path give its first or last pose, and an empty path gives none. The path must
// be in time order.
std::optional<RecordedPose> RunRecording::PoseAt(float time) const {
  if (path.empty()) return std::nullopt;
  if (time <= path.front().time) return path.front();
  if (time >= path.back().time) return path.back();
  // The first pose later than `time`. The returns above leave only times strictly inside the path,
  // so it has a pose before it and is never the end. With poses at 1 and 2 seconds, 1.25 lies
  // between them and t is 0.25.
  const auto after =
      std::upper_bound(path.begin(), path.end(), time, [](float t, const RecordedPose& pose) { return t < pose.time; });
  const RecordedPose& b = *after;
  const RecordedPose& a = *(after - 1);
  const float span = b.time - a.time;
  const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
  return RecordedPose{time, a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t)};
}

Json RunRecording::ToJson() const {
  const float usualDt = UsualDt(frames);
  Json frameList = Json::array();
  for (const RecordedFrame& f : frames) frameList.push_back(FrameToJson(f, usualDt));
  Json pathList = Json::array();
  for (const RecordedPose& p : path) {
    // The rotation goes w first, the order in which FromJson hands it to Quat.
    pathList.push_back({Short(p.time), Short(p.position.x), Short(p.position.y), Short(p.position.z),
                        Short(p.rotation.w), Short(p.rotation.x), Short(p.rotation.y), Short(p.rotation.z)});
  }
  // The clock's times go in as they are, since Short would cut them to float precision.
  return Json{
      {"format", kFormat},
      {"version", kVersion},
      {"scene", scene},
      {"screen", {Short(screenSize.x), Short(screenSize.y)}},
      {"progress", progress},
      {"random", randomState},
      {"clock",
       {{"time", clock.time},
        {"unscaledTime", clock.unscaledTime},
        {"fixedTime", clock.fixedTime},
        {"timeScale", Short(clock.timeScale)},
        {"frameCount", clock.frameCount}}},
      {"heldKeys", heldKeys},
      {"dt", Short(usualDt)},
      {"frames", std::move(frameList)},
      {"path", std::move(pathList)},
      {"result", result},
      {"cash", cash},
      {"endFrame", endFrame},
      {"timeLeft", Short(timeLeft)},
      {"runTime", Short(runTime)},
  };
}

// Missing keys and wrong types make the JSON library throw, so they end in the same catch as the
// checks here. A half-read run is never returned.
std::optional<RunRecording> RunRecording::FromJson(const Json& json, std::string& error) {
  try {
    if (!json.is_object() || json.value("format", "") != kFormat) throw std::invalid_argument("not a recorded run");
    // Any other version is refused; nothing is converted.
    if (json.at("version") != kVersion) throw std::invalid_argument("version " + json.at("version").dump());
    RunRecording r;
    r.scene = json.at("scene").get<std::string>();
    if (r.scene.empty()) throw std::invalid_argument("no scene");
    const Json& screen = json.at("screen");
    r.screenSize = Vec2(Number(screen.at(0)), Number(screen.at(1)));
    // Number has already refused NaN, which would slip through these comparisons.
    if (r.screenSize.x < 64.0f || r.screenSize.y < 64.0f || r.screenSize.x > 16384.0f || r.screenSize.y > 16384.0f) {
      throw std::invalid_argument("screen size out of range");
    }
    r.progress = json.at("progress");
    if (!r.progress.is_object()) throw std::invalid_argument("progress is not an object");
    r.randomState = json.at("random").get<std::string>();
    const Json& clock = json.at("clock");
    r.clock.time = clock.at("time").get<double>();
    r.clock.unscaledTime = clock.at("unscaledTime").get<double>();
    r.clock.fixedTime = clock.at("fixedTime").get<double>();
    // A negative time scale is raised to 0, not refused.
    r.clock.timeScale = std::max(0.0f, Number(clock.at("timeScale")));
    r.clock.frameCount = clock.at("frameCount").get<int64_t>();
    for (const Json& key : json.at("heldKeys")) r.heldKeys.push_back(Integer(key, 0, static_cast<int>(Key::Count) - 1));
    const float usualDt = Number(json.at("dt"));
    const Json& frames = json.at("frames");
    // Checked before any frame is built, so an oversized list costs no further work.
    if (!frames.is_array() || frames.size() > RunRecording::kMaxFrames)
      throw std::invalid_argument("frames: not a list of frames");
    for (const Json& f : frames) r.frames.push_back(FrameFromJson(f, usualDt));
    for (const Json& p : json.at("path")) {
      if (!p.is_array() || p.size() != 8) throw std::invalid_argument("a path entry needs 8 numbers");
      RecordedPose pose;
      pose.time = Number(p[0]);
      pose.position = Vec3(Number(p[1]), Number(p[2]), Number(p[3]));
      // PoseAt's slerp needs rotations of unit length.
      pose.rotation = glm::normalize(Quat(Number(p[4]), Number(p[5]), Number(p[6]), Number(p[7])));
      // Equal times are allowed; a step back would break the binary search in PoseAt.
      if (!r.path.empty() && pose.time < r.path.back().time) throw std::invalid_argument("path goes back in time");
      r.path.push_back(pose);
    }
    r.result = json.at("result").get<std::string>();
    r.cash = json.at("cash").get<int>();
    r.endFrame = json.at("endFrame").get<int>();
    r.timeLeft = Number(json.at("timeLeft"));
    r.runTime = Number(json.at("runTime"));
    // Finish sets endFrame to the number of frames, so a run of 600 frames must say 600. A run
    // without frames is refused.
    if (r.endFrame < 1 || static_cast<size_t>(r.endFrame) != r.frames.size()) {
      throw std::invalid_argument("endFrame does not match the frames");
    }
    return r;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// The recorder calls this on another thread while the run may be in use elsewhere, so it must only
// read the run.
std::optional<std::string> RunRecording::Save(const std::filesystem::path& file) const {
  return WriteFileAtomically(file, ToJson().dump() + "\n");
}

std::optional<RunRecording> RunRecording::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Parsing happens outside FromJson's try block, so bad text has to come back as a discarded
  // value, not as an exception.
  const Json json = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = file.string() + ": not JSON";
    return std::nullopt;
  }
  auto recording = FromJson(json, error);
  // FromJson knows nothing of the file, so its name is put in front here.
  if (!recording) error = file.string() + ": " + error;
  return recording;
}

}  // namespace game
