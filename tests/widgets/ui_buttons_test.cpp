// The framework's button group (UiInput) and long-press button (UiCustomButton),
// built from templates and pressed with real pointer events.
#include <vector>

#include "tests/widgets/widget_fixture.h"
#include "ui/register.h"
#include "ui/ui_custom_button.h"
#include "ui/ui_input.h"

using namespace engine;
using Zenfold::UiCustomButton;
using Zenfold::UiInput;
using State = Zenfold::UiInput::INPUT_STATE;

namespace {

class UiButtonsTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The templates use these components, so they have to be registered before the first Load.
    Zenfold::RegisterUiComponents();
  }
  // Instantiates a fixture template and runs its first frame.
  GameObject* Load(const char* path) {
    GameObject* root = ObjectTemplate::Instantiate(path);
    // ASSERT_NE returns without a value and so cannot be used in a function that returns a
    // pointer; EXPECT_NE records the path instead.
    EXPECT_NE(root, nullptr) << path;
    Frame();
    return root;
  }
  // Presses and releases at the same point, the centre as it was before the wait.
  static void Hold(GameObject* o, float seconds) {
    Vector2 at = o->transform().WorldRect().Center();
    Down(at);
    Wait(seconds);
    Up(at);
  }
};

// ---------------------------------------------------------------- UiInput

TEST_F(UiButtonsTest, ChildButtonsReportTheirHierarchyPosition) {
  GameObject* root = Load("Widgets/ChildButtons");
  auto* input = root->GetComponent<UiInput>();
  ASSERT_NE(input, nullptr);
  std::vector<int> pressed;
  input->SetButtonCallback([&](int i) { pressed.push_back(i); });
  EXPECT_EQ(input->GetButtonCount(), 4) << "the inactive button belongs to the group too";
  Tap(root->Find("First"));
  Tap(root->Find("Row/Second"));
  Tap(root->Find("Third"));
  // Numbering follows the hierarchy whatever the depth: the button nested in "Row" gets 1, between
  // its neighbours. The hidden one already owns 3, so activating it later shifts no other number.
  EXPECT_EQ(pressed, (std::vector<int>{0, 1, 2}));
  root->Find("Hidden")->SetActive(true);
  Tap(root->Find("Hidden"));
  EXPECT_EQ(pressed.back(), 3);
  EXPECT_EQ(input->scrollView.get(), root->Find("List")->GetComponent<ScrollRect>());
}

TEST_F(UiButtonsTest, AuthoredButtonsReportTheirArrayPosition) {
  GameObject* root = Load("Widgets/AuthoredButtons");
  auto* input = root->GetComponent<UiInput>();
  std::vector<int> pressed;
  input->SetButtonCallback([&](int i) { pressed.push_back(i); });
  EXPECT_EQ(input->GetButtonCount(), 2);
  Tap(root->Find("Buttons/Ok"));
  Tap(root->Find("Buttons/No"));
  Tap(root->Find("Buttons/Extra"));
  // The order of the taps differs from that of the array: "Ok" is entry 1 and "No" entry 0.
  // "Extra" adds nothing to the list.
  EXPECT_EQ(pressed, (std::vector<int>{1, 0})) << "positions in the authored array; others are not in the group";
}

TEST_F(UiButtonsTest, UnusableStatesReportNothingUntilNormalAgain) {
  GameObject* root = Load("Widgets/ChildButtons");
  auto* input = root->GetComponent<UiInput>();
  std::vector<int> pressed;
  input->SetButtonCallback([&](int i) { pressed.push_back(i); });
  auto* scroll = root->Find("List")->GetComponent<ScrollRect>();
  // Each pass ends in the normal state with the list cleared, so the second unusable state is
  // tested from the same start as the first.
  for (State off : {State::BUTTTON_STATE_DISABLE, State::BUTTTON_STATE_DISABLE_VIEW}) {
    input->SetInputState(off);
    EXPECT_EQ(input->inputState, off);
    EXPECT_FALSE(root->Find("First")->GetComponent<Button>()->interactable());
    EXPECT_FALSE(scroll->enabled());
    Tap(root->Find("First"));
    EXPECT_TRUE(pressed.empty());
    input->SetInputState(State::BUTTTON_STATE_NORMAL);
    EXPECT_TRUE(scroll->enabled());
    Tap(root->Find("First"));
    EXPECT_EQ(pressed, (std::vector<int>{0}));
    pressed.clear();
  }
  // The scroll view does not move while the group is unusable.
  input->SetInputState(State::BUTTTON_STATE_DISABLE);
  Rect list = root->Find("List")->transform().WorldRect();
  // The content's position is the evidence here: a list that still accepted the drag would have
  // moved away from 0.
  Drag(list.Center(), {0, -300}, 6);
  EXPECT_EQ(root->Find("List/Content")->transform().anchoredPosition.y, 0);
}

TEST_F(UiButtonsTest, NoCallbackNoReport) {
  GameObject* root = Load("Widgets/ChildButtons");
  auto* input = root->GetComponent<UiInput>();
  int calls = 0;
  input->SetButtonCallback([&](int) { ++calls; });
  input->clearCallback();
  Tap(root->Find("First"));
  EXPECT_EQ(calls, 0);
  // Set up only once: a second state change adds no second set of hooks.
  input->SetButtonCallback([&](int) { ++calls; });
  input->SetInputState(State::BUTTTON_STATE_NORMAL);
  input->SetInputState(State::BUTTTON_STATE_NORMAL);
  Tap(root->Find("First"));
  // A second set of hooks would report the same tap twice.
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- UiCustomButton

TEST_F(UiButtonsTest, LongPressNeedsTheFullHold) {
  GameObject* root = Load("Widgets/LongPress");
  GameObject* slot = root->Find("Weapon");
  auto* custom = slot->GetComponent<UiCustomButton>();
  int longPresses = 0, clicks = 0;
  custom->onLongPress.AddListener([&] { ++longPresses; });
  slot->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  // The default hold time is 0.3 s, so 0.2 s falls short while the 0.4 s wait below passes it.
  Hold(slot, 0.2f);
  EXPECT_EQ(longPresses, 0) << "released too early";
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(custom->isClick);

  Vector2 at = slot->transform().WorldRect().Center();
  Down(at);
  Wait(0.4f);
  EXPECT_EQ(longPresses, 1) << "raised while the finger is still down";
  // The finger has now been down for 0.9 s, three hold times, so a timer that repeated would have
  // raised the event again.
  Wait(0.5f);
  EXPECT_EQ(longPresses, 1) << "exactly once per hold";
  Up(at);
  EXPECT_EQ(clicks, 2) << "the ordinary click still fires on release";
}

TEST_F(UiButtonsTest, PressingAgainRestartsTheTimer) {
  GameObject* root = Load("Widgets/LongPress");
  GameObject* slot = root->Find("Weapon");
  auto* custom = slot->GetComponent<UiCustomButton>();
  std::vector<double> raisedAt;
  custom->onLongPress.AddListener([&] { raisedAt.push_back(Time::time()); });
  Vector2 at = slot->transform().WorldRect().Center();
  Down(at);
  double firstPress = Time::time();
  Wait(0.1f);
  Up(at);
  Wait(0.1f);
  Down(at);  // 0.2 s into the first timer
  double secondPress = Time::time();
  // Ends 0.4 s after the first press, past the first timer's due time of 0.3 s but short of the
  // second's, which is 0.2 + 0.3 = 0.5 s. The next wait runs to 0.6 s.
  Wait(0.2f);
  EXPECT_TRUE(raisedAt.empty()) << "the first timer (due at +0.3 s) was stopped";
  Wait(0.2f);
  ASSERT_EQ(raisedAt.size(), 1u);
  // The tolerance is one and a half frames at 60 frames per second, since the event can only be
  // raised on a frame.
  EXPECT_NEAR(raisedAt[0] - secondPress, 0.3, 1.5 / 60) << "counted from the second press";
  // Counted from the first press the event comes at about 0.5 s; a surviving first timer would
  // have given about 0.3 s.
  EXPECT_GT(raisedAt[0] - firstPress, 0.45);
  Up(at);
}

TEST_F(UiButtonsTest, LeavingTheButtonDoesNotCancel) {
  GameObject* root = Load("Widgets/LongPress");
  GameObject* slot = root->Find("Weapon");
  int longPresses = 0;
  slot->GetComponent<UiCustomButton>()->onLongPress.AddListener([&] { ++longPresses; });
  Vector2 at = slot->transform().WorldRect().Center();
  Down(at);
  // Unlike the drag inside a scroll view, nothing takes over this pointer, so the press goes on
  // and the timer with it.
  Move({1000, 1800});  // off the button (no drag handler takes it)
  Wait(0.4f);
  EXPECT_EQ(longPresses, 1);
  Up({1000, 1800});
}

TEST_F(UiButtonsTest, LongPressRunsOnGameTime) {
  GameObject* root = Load("Widgets/LongPress");
  GameObject* slot = root->Find("Weapon");
  int longPresses = 0;
  slot->GetComponent<UiCustomButton>()->onLongPress.AddListener([&] { ++longPresses; });
  Time::SetTimeScale(0.5f);
  Vector2 at = slot->transform().WorldRect().Center();
  Down(at);
  Wait(0.4f);
  EXPECT_EQ(longPresses, 0) << "0.4 s real is 0.2 s of game time";
  Wait(0.3f);
  // 0.7 s of real time is 0.35 s of game time, just past the 0.3 s hold.
  EXPECT_EQ(longPresses, 1);
  Up(at);
  // An authored hold time.
  GameObject* slow = root->Find("Slow");
  // The template's own value replaces the default of 0.3 s.
  EXPECT_FLOAT_EQ(slow->GetComponent<UiCustomButton>()->LongPressButtonMaxTime, 1.0f);
}

TEST_F(UiButtonsTest, DragInAScrollViewCancelsTheLongPress) {
  GameObject* root = Load("Widgets/ChildButtons");
  // A plate inside the list, with a long press.
  GameObject* content = root->Find("List/Content");
  // The plate has to sit under the list's content, so that a drag begun on it can be taken over by
  // the surrounding scroll view.
  auto* plate = Box("Plate", {500, 100, 400, 150}, content);
  plate->AddComponent<Button>();
  auto* custom = plate->AddComponent<UiCustomButton>();
  int longPresses = 0;
  custom->onLongPress.AddListener([&] { ++longPresses; });
  Vector2 at = plate->transform().WorldRect().Center();
  Down(at);
  Move(at + Vector2{0, -40});  // the list takes the drag: the plate's press ends
  // Well beyond the 0.3 s hold, so a timer that was still running would have raised the event by
  // now.
  Wait(0.5f);
  EXPECT_EQ(longPresses, 0);
  Up(at + Vector2{0, -40});
}

}  // namespace
