/*
 * Registers the six ad unit identifier strings with the class builder; they are static fields, so
 * every instance of the component reads and changes the same values.
 */
#include "ads/AdsIdScript.h"

using namespace engine;

namespace game {

void AdsIdScript::Reflect(ClassBuilder<AdsIdScript>& c) {
  c.COACHLINE_STATIC_FIELD(AdsIdScript, m_androidAdmobBannerId)
      .COACHLINE_STATIC_FIELD(AdsIdScript, m_androidAdmobInterstitalId)
      .COACHLINE_STATIC_FIELD(AdsIdScript, m_androidAdmobRewardedAdID)
      .COACHLINE_STATIC_FIELD(AdsIdScript, m_IOSAdmobBannerId)
      .COACHLINE_STATIC_FIELD(AdsIdScript, m_IOSAdmobInterstitalId)
      .COACHLINE_STATIC_FIELD(AdsIdScript, m_IOSAdmobRewardedAdID);
}

COACHLINE_COMPONENT(AdsIdScript);

}  // namespace game
