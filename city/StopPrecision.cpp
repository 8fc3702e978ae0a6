/*
 * Scores how the bus was brought to a stand in its bay. Until a measure is taken, Update collects
 * speed samples in a short rolling history. Measure joins the peak braking from that history with
 * the bus's position and direction in the bay's own axes, has Score turn them into three shares
 * and keeps those in the public fields. The `measured` flag then ends the sampling and makes later
 * calls return the kept result, until Start clears it.
 */
#include "city/StopPrecision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "city/BayFit.h"
#include "platform/physics/Collider.h"
#include "state/PlayRun.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

namespace {

// Braking is measured over spans at least this long, seconds, so one rough frame is no jolt.
constexpr float kBrakingSpan = 0.4f;

// Falls in a straight line from 1 at `value` 0 to 0 at `zeroAt`: 3 degrees against 6 gives 0.5. A
// `zeroAt` of 0 or less gives 0 instead of a division.
float Share(float value, float zeroAt) {
  return zeroAt > 0.0f ? std::clamp(1.0f - value / zeroAt, 0.0f, 1.0f) : 0.0f;
}

int Percent(float share) {
  return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100.0f));
}

}  // namespace

void StopPrecision::Start() {
  history_.clear();
  measured = false;
  HideFigure();
}

void StopPrecision::Update() {
  if (measured) return;
  const float now = static_cast<float>(Time::GetTime());
  // The magnitude is kept, so slowing down in reverse counts as braking too.
  history_.push_back({now, std::abs(Preferences::GetFloat(keys::kBusSpeed, 0.0f))});
  while (!history_.empty() && history_.front().time < now - brakingWindow) history_.pop_front();
}

// Pairs each sample with the latest one at least a span older. Times only rise, so `from` never
// steps back and one pass is enough. With samples 0.25 s apart the pair lies 0.5 s apart, and a
// drop from 6 to 4 gives 4 m/s². Speeding up gives a negative value, which the starting peak of 0
// hides, as does a history too short for a span.
float StopPrecision::PeakBraking() const {
  float peak = 0.0f;
  size_t from = 0;
  for (size_t i = 0; i < history_.size(); ++i) {
    // The latest sample at least a span before this one.
    while (from + 1 < i && history_[i].time - history_[from + 1].time >= kBrakingSpan) ++from;
    const float span = history_[i].time - history_[from].time;
    if (span < kBrakingSpan) continue;
    peak = std::max(peak, (history_[from].speed - history_[i].speed) / span);
  }
  return peak;
}

StopScore StopPrecision::Score(Vec2 offset, float yawDegrees, Vec2 room, float peakBraking) const {
  StopScore s;
  // Off by as much as the bay leaves on one side scores nothing.
  const float across = Share(std::abs(offset.x), room.x * 0.5f);
  const float along = Share(std::abs(offset.y), room.y * 0.5f);
  // The worse axis decides: a bus centred across the bay but at its limit along it scores 0.
  s.centred = std::min(across, along);
  s.straight = Share(std::abs(yawDegrees), crookedAngle);
  const float excess = std::max(0.0f, peakBraking - softBraking);
  // With the default limits, peak braking of 3 is 1.5 over the soft limit out of a range of 3,
  // which scores 0.5.
  s.gentle = Share(excess, hardBraking - softBraking);
  return s;
}

StopScore StopPrecision::Measure() {
  if (measured) return {centred, straight, gentle};
  GameObject* bus = BayFit::BusInPlay();
  const Transform& bay = GetTransform();
  StopScore s;
  // Without a bus in play the scores stay 0, and the stop still counts as measured and goes into
  // the run.
  if (bus != nullptr) {
    const Transform& t = bus->GetTransform();
    const Vec3 local = bay.InverseTransformPoint(t.GetPosition());
    // In the bay's axes +z is its direction, so the yaw below is 0 for a bus facing straight along
    // it.
    const Vec3 f = glm::inverse(bay.GetRotation()) * t.GetForward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    // A bus facing the other way stands in the bay as well; straightness is about the line.
    const float offLine = std::min(std::abs(yaw), 180.0f - std::abs(yaw));
    Vec2 room{1.0f, 1.0f};
    for (BoxCollider* box : GetGameObject()->GetComponents<BoxCollider>()) {
      if (!box->IsTrigger()) continue;
      const Vec3 busBox = BayFit::BusBox(*bus);
      // The floor of 0.1 m keeps a bay no larger than the bus from leaving zero or negative room,
      // which would score 0 even for a perfect position.
      room = glm::max(Vec2{box->GetSize().x - busBox.x, box->GetSize().z - busBox.z}, Vec2{0.1f, 0.1f});
    }
    s = Score(Vec2{local.x, local.z}, offLine, room, PeakBraking());
  }
  centred = s.centred;
  straight = s.straight;
  gentle = s.gentle;
  precision = s.Overall();
  measured = true;
  if (PlayRun* run = PlayRun::Current()) run->AddStopPrecision(precision);
  if (figure != nullptr) {
    char line[160];
    std::snprintf(line, sizeof line, "PRECISION %d%%\nCENTRED %d%%   STRAIGHT %d%%   GENTLE %d%%", Percent(precision),
                  Percent(centred), Percent(straight), Percent(gentle));
    figure->text = line;
  }
  if (panel != nullptr) {
    panel->SetActive(true);
    // HideFigure is called by name, so a rename has to change this string and the entry in Reflect
    // together.
    Invoke("HideFigure", showSeconds);
  }
  return s;
}

void StopPrecision::HideFigure() {
  if (panel != nullptr) panel->SetActive(false);
}

void StopPrecision::Reflect(ClassBuilder<StopPrecision>& c) {
  c.COACHLINE_FIELD(StopPrecision, panel)
      .COACHLINE_FIELD(StopPrecision, figure)
      .COACHLINE_FIELD(StopPrecision, showSeconds)
      .Within(0.0, 60.0)
      .COACHLINE_FIELD(StopPrecision, crookedAngle)
      .Above(0.0)
      .COACHLINE_FIELD(StopPrecision, softBraking)
      .Within(0.0, 50.0)
      .COACHLINE_FIELD(StopPrecision, hardBraking)
      .Within(0.0, 50.0)
      .COACHLINE_FIELD(StopPrecision, brakingWindow)
      .Within(0.5, 30.0)
      .COACHLINE_FIELD(StopPrecision, centred)
      .COACHLINE_FIELD(StopPrecision, straight)
      .COACHLINE_FIELD(StopPrecision, gentle)
      .COACHLINE_FIELD(StopPrecision, precision)
      .COACHLINE_FIELD(StopPrecision, measured)
      .COACHLINE_OP(StopPrecision, HideFigure);
}

COACHLINE_COMPONENT(StopPrecision);

}  // namespace game
