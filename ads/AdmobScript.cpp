#include "ads/AdmobScript.h"

#include <string>

#include "menus/BusSelectionScriptNew.h"

namespace game {

AdmobScript::~AdmobScript() {
  // The pointer must not outlive the manager (the engine going down frees kept objects too).
  if (instance == this) instance = nullptr;
}

void AdmobScript::Awake() {
  if (instance == nullptr) {
    instance = this;
    GetGameObject()->DontDestroyOnLoad();
  } else if (instance != this) {
    GameObject::Destroy(GetGameObject());
  }
}

void AdmobScript::ShowBanner(int position) {
  Log::Info("AdmobScript: banner at position " + std::to_string(position));
}

void AdmobScript::HideBannerView() {
  Log::Info("AdmobScript: hide banner");
}

void AdmobScript::ShowInterstital() {
  Log::Info("AdmobScript: no interstitial loaded");
}

void AdmobScript::ShowVideo() {
  Log::Info("AdmobScript: no rewarded video loaded");
  BusSelectionScriptNew* garage = BusSelectionScriptNew::instance;
  if (garage != nullptr && garage->RewardFailed != nullptr) garage->RewardFailed->SetActive(true);
}

void AdmobScript::Reflect(ClassBuilder<AdmobScript>& c) {
  c.COACHLINE_STATIC_FIELD(AdmobScript, instance)
      .COACHLINE_OP(AdmobScript, ShowBanner)
      .COACHLINE_OP(AdmobScript, HideBannerView)
      .COACHLINE_OP(AdmobScript, ShowInterstital)
      .COACHLINE_OP(AdmobScript, ShowVideo);
}

COACHLINE_COMPONENT(AdmobScript);

}  // namespace game
