#include "level/SpeedMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "state/GameSettings.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

void SpeedMeter::Update() {
  float speed = Preferences::GetFloat(keys::kBusSpeed, 0.0f);
  // A bus whose physics broke reads as standing (the vehicle kit puts it back on its wheels).
  if (!std::isfinite(speed)) speed = 0.0f;
  BusSpeed = std::abs(3.0f * speed);
  if (GameSettings::Get(Setting::SpeedUnits) >= 0.5f) BusSpeed *= kMilesPerKilometre;
  if (unitText != nullptr) unitText->text = GameSettings::Describe(Setting::SpeedUnits);
  // The whole part only: 12.9 m/s shows 38. The needle has no end stop; the digits stop at
  // what the dial can show, and the cast to an integer stays in range.
  constexpr float kMaxShown = 99999.0f;
  if (busSpeedText != nullptr) {
    busSpeedText->text = std::to_string(static_cast<long long>(std::floor(std::min(BusSpeed, kMaxShown))));
  }
  finalAngle = BusSpeed / maxSpeed * maxAngle * 0.5f;
  if (needle != nullptr) needle->SetLocalEulerAngles(Vec3(0.0f, 0.0f, finalAngle));
}

void SpeedMeter::Reflect(ClassBuilder<SpeedMeter>& c) {
  // maxSpeed and maxAngle match the dial's artwork and are not scene settings.
  c.COACHLINE_FIELD(SpeedMeter, BusSpeed)
      .COACHLINE_FIELD(SpeedMeter, finalAngle)
      .COACHLINE_FIELD(SpeedMeter, busSpeedText)
      .COACHLINE_FIELD(SpeedMeter, needle)
      .COACHLINE_FIELD(SpeedMeter, unitText);
}

COACHLINE_COMPONENT(SpeedMeter);

}  // namespace game
