#include "level/RouteGuide.h"

#include <cmath>
#include <cstdio>

#include "state/GameSettings.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

namespace {

constexpr float kMetresPerFoot = 0.3048f;
constexpr float kMetresPerMile = 1609.344f;
// A corner sharper than this is a turn worth an arrow, and the pieces either side of it must
// be roads, not the step from the road's centre into a bay.
constexpr float kTurnDegrees = 30.0f;
constexpr float kShortestTurnLeg = 8.0f;

void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr && object->IsActiveSelf() != active) object->SetActive(active);
}

// Heading of a ground direction: degrees clockwise from north (+z).
float HeadingOf(Vec3 d) {
  return glm::degrees(std::atan2(d.x, d.z));
}

Vec3 GroundDirection(Vec3 from, Vec3 to) {
  const Vec3 d{to.x - from.x, 0.0f, to.z - from.z};
  const float length = std::hypot(d.x, d.z);
  return length > 0.0f ? d / length : Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

std::string RouteGuide::FormatDistance(float metres, bool imperial) {
  char text[32];
  metres = std::max(0.0f, metres);
  if (imperial) {
    const float miles = metres / kMetresPerMile;
    // Feet in tens up to a tenth of a mile, then miles to a tenth.
    if (miles < 0.1f) {
      std::snprintf(text, sizeof text, "%d ft", static_cast<int>(std::round(metres / kMetresPerFoot / 10.0f)) * 10);
    } else {
      std::snprintf(text, sizeof text, "%.1f mi", miles);
    }
  } else if (metres < 1000.0f) {
    std::snprintf(text, sizeof text, "%d m", static_cast<int>(std::round(metres / 10.0f)) * 10);
  } else {
    std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0f);
  }
  return text;
}

void RouteGuide::Start() {
  graph_ = RoadGraph(roads);
  if (bus == nullptr) {
    if (GameObject* cars = GameObject::Find("Cars")) {
      const int selected = Preferences::GetInt(keys::kSelectedBus, 1);
      if (selected >= 1 && selected <= cars->GetChildCount()) bus = cars->GetChild(selected - 1);
    }
  }
}

bool RouteGuide::Walking() const {
  return walker != nullptr && walker->IsActiveInHierarchy();
}

void RouteGuide::FindTarget() {
  const bool walking = Walking();
  const auto& targets = walking ? walkingTargets : drivingTargets;
  const auto& labels = walking ? walkingLabels : drivingLabels;
  target_ = nullptr;
  label_.clear();
  for (size_t i = targets.size(); i-- > 0;) {
    if (GameObject* t = targets[i]; t != nullptr && t->IsActiveInHierarchy()) {
      target_ = t;
      if (i < labels.size()) label_ = labels[i];
      return;
    }
  }
}

void RouteGuide::LateUpdate() {
  GameObject* player = Walking() ? walker.Get() : bus.Get();
  FindTarget();
  route_.clear();
  distance_ = 0.0f;
  if (player == nullptr) return;
  const Transform& body = player->GetTransform();
  const Vec3 at = body.GetPosition();
  if (target_ != nullptr) {
    route_ = graph_.Path(at, target_->GetTransform().GetPosition());
    // The way left counts the step from the player onto the road too.
    if (!route_.empty()) distance_ = PathLength(route_) + std::hypot(at.x - route_[0].x, at.z - route_[0].z);
  }
  const Vec3 forward = body.GetForward();
  DrawMap(at, HeadingOf(forward));
  DrawRouteLine();
  PlaceTurnArrows();
  if (distanceText != nullptr) {
    const bool imperial = GameSettings::Get(Setting::SpeedUnits) >= 0.5f;
    distanceText->text = target_ == nullptr || route_.empty()
                             ? std::string()
                             : (label_.empty() ? "" : label_ + "  ") + FormatDistance(distance_, imperial);
  }
}

void RouteGuide::DrawMap(Vec3 at, float heading) {
  if (content != nullptr) content->anchoredPosition = Vec2(-at.x, -at.z) * scale;
  // The map's x is the world's x (east to the right), its y the world's z (north up); the
  // UI turns counter-clockwise, headings clockwise.
  if (playerArrow != nullptr) playerArrow->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, -heading));
  for (size_t i = 0; i < icons.size(); ++i) {
    const size_t walkingIndex = i - std::min(i, drivingTargets.size());
    const bool present = i < drivingTargets.size()
                             ? drivingTargets[i] != nullptr
                             : walkingIndex < walkingTargets.size() && walkingTargets[walkingIndex] != nullptr;
    SetActiveIfAny(icons[i], present);
  }
  if (targetMarker != nullptr) {
    SetActiveIfAny(targetMarker->GetGameObject(), target_ != nullptr);
    if (target_ != nullptr) {
      const Vec3 p = target_->GetTransform().GetPosition();
      targetMarker->anchoredPosition = Vec2(p.x, p.z) * scale;
    }
  }
}

void RouteGuide::DrawRouteLine() {
  for (size_t i = 0; i < routeLine.size(); ++i) {
    RectTransform* piece = routeLine[i];
    if (piece == nullptr) continue;
    const bool shown = i + 1 < route_.size();
    SetActiveIfAny(piece->GetGameObject(), shown);
    if (!shown) continue;
    const Vec3 a = route_[i], b = route_[i + 1];
    const Vec2 from = Vec2(a.x, a.z) * scale, to = Vec2(b.x, b.z) * scale;
    piece->anchoredPosition = (from + to) * 0.5f;
    const Vec2 d = to - from;
    // Along the map's axes the piece is an unturned rectangle, which the window clips exactly;
    // only slanted pieces are turned.
    if (std::abs(d.x) < 0.01f || std::abs(d.y) < 0.01f) {
      piece->sizeDelta = Vec2(std::abs(d.x), std::abs(d.y)) + Vec2(lineWidth);
      piece->GetTransform().SetLocalEulerAngles(Vec3(0.0f));
    } else {
      piece->sizeDelta = Vec2(std::hypot(d.x, d.y) + lineWidth, lineWidth);
      piece->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, glm::degrees(std::atan2(d.y, d.x))));
    }
  }
}

void RouteGuide::PlaceTurnArrows() {
  size_t used = 0;
  if (!Walking()) {
    for (size_t k = 1; k + 1 < route_.size() && used < turnArrows.size(); ++k) {
      const Vec3 before = route_[k - 1], corner = route_[k], after = route_[k + 1];
      const float legIn = std::hypot(corner.x - before.x, corner.z - before.z);
      const float legOut = std::hypot(after.x - corner.x, after.z - corner.z);
      if (legIn < kShortestTurnLeg || legOut < kShortestTurnLeg) continue;
      const Vec3 in = GroundDirection(before, corner), out = GroundDirection(corner, after);
      const float turn = std::abs(DeltaAngle(HeadingOf(in), HeadingOf(out)));
      if (turn < kTurnDegrees) continue;
      GameObject* arrow = turnArrows[used++];
      if (arrow == nullptr) continue;
      // A board standing just past the corner, facing the bus as it comes up to the turn, its
      // chevrons turned to the side the route turns to.
      const float side = in.x * out.z - in.z * out.x < 0.0f ? -1.0f : 1.0f;  // -1: a right turn
      const Vec3 spot = corner + in * arrowBeyond;
      Transform& t = arrow->GetTransform();
      t.SetPosition(Vec3(spot.x, corner.y + arrowHeight, spot.z));
      t.SetEulerAngles(Vec3(0.0f, HeadingOf(in), 90.0f * side));
      SetActiveIfAny(arrow, true);
    }
  }
  for (size_t i = used; i < turnArrows.size(); ++i) SetActiveIfAny(turnArrows[i], false);
}

void RouteGuide::Reflect(ClassBuilder<RouteGuide>& c) {
  c.COACHLINE_FIELD(RouteGuide, roads)
      .COACHLINE_FIELD(RouteGuide, drivingTargets)
      .COACHLINE_FIELD(RouteGuide, drivingLabels)
      .COACHLINE_FIELD(RouteGuide, walkingTargets)
      .COACHLINE_FIELD(RouteGuide, walkingLabels)
      .COACHLINE_FIELD(RouteGuide, walker)
      .COACHLINE_FIELD(RouteGuide, bus)
      .COACHLINE_FIELD(RouteGuide, panel)
      .COACHLINE_FIELD(RouteGuide, content)
      .COACHLINE_FIELD(RouteGuide, scale)
      .COACHLINE_FIELD(RouteGuide, playerArrow)
      .COACHLINE_FIELD(RouteGuide, routeLine)
      .COACHLINE_FIELD(RouteGuide, lineWidth)
      .COACHLINE_FIELD(RouteGuide, icons)
      .COACHLINE_FIELD(RouteGuide, targetMarker)
      .COACHLINE_FIELD(RouteGuide, distanceText)
      .COACHLINE_FIELD(RouteGuide, turnArrows)
      .COACHLINE_FIELD(RouteGuide, arrowBeyond)
      .COACHLINE_FIELD(RouteGuide, arrowHeight);
}

COACHLINE_COMPONENT(RouteGuide);

}  // namespace game
