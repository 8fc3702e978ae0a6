// The loading panel every menu screen carries, played on the mode selection: it counts up by
// the frame time from the press, shows the whole percentage and fills its bar; at 100 the
// caption goes.
#include <cmath>

#include "MenuFixture.h"
#include "menus/ModeSelectionScript.h"

namespace menus_test {
namespace {

using MenuLoadingPanelTest = MenuFixture;

TEST_F(MenuLoadingPanelTest, CountsUpFromThePressAndHidesTheCaptionAtTheTop) {
  struct Step {
    int frames;
    const char* percent;
    float amount;
    bool caption;
  };
  // Starts at 90 and counts 180 percent per second: 3 per frame.
  const Step steps[] = {{1, "93%", 93.0f, true},
                        {2, "99%", 99.0f, true},
                        {1, "100%", 102.0f, true},
                        {1, "100%", 102.0f, false},
                        {5, "100%", 102.0f, false}};
  Open("ModeSelection");
  auto* screen = engine::FindObjectOfType<game::ModeSelectionScript>();
  ASSERT_NE(screen, nullptr);
  screen->currentAmount = 90.0f;
  screen->speed = 180.0f;
  Frames(10);
  EXPECT_FALSE(IsActive("Canvas/Loading")) << "hidden until the screen is left";
  EXPECT_FLOAT_EQ(screen->currentAmount, 90.0f) << "no count before the press";

  Tap("op:ModeSelectionScript.backbuttonclicked");
  EXPECT_TRUE(IsActive("Canvas/Loading"));
  for (const Step& s : steps) {
    Frames(s.frames);
    SCOPED_TRACE(s.percent);
    EXPECT_NEAR(screen->currentAmount, s.amount, 1e-3);
    // The percentage never reads more than 100, even when the last step overshoots.
    EXPECT_EQ(TextOf("Canvas/Loading/TextIndicator"), s.percent);
    EXPECT_EQ(IsActive("Canvas/Loading/TextLoading"), s.caption);
    const float fill = Object("Canvas/Loading/LoadingBar")->GetComponent<engine::Image>()->GetFillAmount();
    EXPECT_NEAR(fill, std::min(s.amount / 99.0f, 1.0f), 1e-4);
  }
}

}  // namespace
}  // namespace menus_test
