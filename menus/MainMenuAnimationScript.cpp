#include "menus/MainMenuAnimationScript.h"

namespace game {

void MainMenuAnimationScript::Start() {
  Time::SetTimeScale(1.0f);
  currentImg = 1;
  InvokeRepeating("playAnimation", 0.0f, kPeriod);
}

void MainMenuAnimationScript::playAnimation() {
  HideAll();
  GameObject* pictures[] = {img1, img2, img3, img4};
  if (currentImg >= 1 && currentImg <= 4 && pictures[currentImg - 1] != nullptr) {
    pictures[currentImg - 1]->SetActive(true);
  }
  ++currentImg;
  if (currentImg > 4) currentImg = 1;
}

void MainMenuAnimationScript::HideAll() {
  for (GameObject* picture : {img1, img2, img3, img4}) {
    if (picture != nullptr) picture->SetActive(false);
  }
}

void MainMenuAnimationScript::Reflect(ClassBuilder<MainMenuAnimationScript>& c) {
  c.Field("img1", &MainMenuAnimationScript::img1)
      .Field("img2", &MainMenuAnimationScript::img2)
      .Field("img3", &MainMenuAnimationScript::img3)
      .Field("img4", &MainMenuAnimationScript::img4)
      .Field("currentImg", &MainMenuAnimationScript::currentImg)
      .Op("playAnimation", &MainMenuAnimationScript::playAnimation)
      .Op("HideAll", &MainMenuAnimationScript::HideAll);
}

COACHLINE_COMPONENT(MainMenuAnimationScript);

}  // namespace game
