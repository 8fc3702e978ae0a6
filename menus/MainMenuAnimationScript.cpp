/*
 * Cycles four pictures on a repeating timer: Start resets the index and schedules playAnimation,
 * which hides all four, shows the current one and moves the index on, wrapping from 4 to 1.
 */
#include "menus/MainMenuAnimationScript.h"

using namespace engine;

namespace game {

void MainMenuAnimationScript::Start() {
  Time::SetTimeScale(1.0f);
  currentImg = 1;
  // The method is given by name as a string, so renaming it means changing this text too.
  InvokeRepeating("playAnimation", 0.0f, kPeriod);
}

void MainMenuAnimationScript::playAnimation() {
  HideAll();
  GameObject* pictures[] = {img1, img2, img3, img4};
  // currentImg counts from 1, the array from 0. A null picture still uses up its turn, with
  // nothing shown for that period.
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
  c.COACHLINE_FIELD(MainMenuAnimationScript, img1)
      .COACHLINE_FIELD(MainMenuAnimationScript, img2)
      .COACHLINE_FIELD(MainMenuAnimationScript, img3)
      .COACHLINE_FIELD(MainMenuAnimationScript, img4)
      .COACHLINE_FIELD(MainMenuAnimationScript, currentImg)
      .COACHLINE_OP(MainMenuAnimationScript, playAnimation)
      .COACHLINE_OP(MainMenuAnimationScript, HideAll);
}

COACHLINE_COMPONENT(MainMenuAnimationScript);

}  // namespace game
