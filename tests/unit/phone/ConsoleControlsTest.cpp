// The phone on the console: its controls are wired there only, and the direction buttons move the
// focus between the phone's buttons with the selection mark behind it.
#include "PhoneFixture.h"

#include "game/phone/shell/NintendoUIControls.h"

namespace tt::game::testing {
namespace {

class ConsoleControlsTest : public PhoneFixture {};

TEST_F(ConsoleControlsTest, TheConsoleControlsAreWiredOnTheConsoleOnly) {
  Build(true, EnumPlatform::Switch);
  Frames(2);
  ASSERT_NE(phone->nintendoControls, nullptr);
  EXPECT_EQ(phone->nintendoControls->mobileState, phone->mobileState);
  // Checked by itself because two null pointers would pass the comparison that follows.
  EXPECT_NE(phone->nintendoControls->nintendo, nullptr);
  EXPECT_EQ(phone->nintendoControls->nintendo, scene->FindObjectOfType<NintendoInput>());
}

TEST_F(ConsoleControlsTest, PhonesHaveNoConsoleControls) {
  Build(true, EnumPlatform::Mobile);
  Frames(2);
  EXPECT_EQ(phone->nintendoControls, nullptr);
}

TEST_F(ConsoleControlsTest, TheDirectionButtonsMoveTheFocusAndTheMarkFollows) {
  Build(true, EnumPlatform::Switch);
  OpenOn(EnumMobileTabs::HomeScreen);
  Frames(2);
  ui::EventSystem* events = ui::EventSystem::current();
  GameObject* start = events->currentSelectedGameObject();
  ASSERT_NE(start, nullptr);
  ui::RectTransform* mark = phone->buttonsManager->imageMark;
  // The mark starts under the focused button, so finding it under another one later proves that it
  // moved.
  ASSERT_EQ(mark->transform().parent(), &start->transform());

  // Written out by hand because the fixture's Frame feeds keys only, not gamepad buttons. The
  // order is the same: begin the input frame, feed, poll, run. The press lasts one frame and the
  // release comes in the next.
  Input::BeginFrame();
  Input::FeedButton(GamepadButton::DpadUp, true);
  NintendoInput::Poll();
  RunEngineFrame(1.0f / 60.0f);
  Input::BeginFrame();
  Input::FeedButton(GamepadButton::DpadUp, false);
  NintendoInput::Poll();
  RunEngineFrame(1.0f / 60.0f);

  GameObject* moved = events->currentSelectedGameObject();
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, start) << "up from the play button reaches another button";
  // The focus has moved by now; the mark gets one more frame to follow it before its parent is
  // checked.
  Frame();
  EXPECT_EQ(mark->transform().parent(), &moved->transform());
  EXPECT_EQ(mark->transform().GetSiblingIndex(), 0) << "drawn beneath the button's caption";
}

}  // namespace
}  // namespace tt::game::testing
