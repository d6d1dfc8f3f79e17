// The first-touch helpers and the pointer callbacks, driven by real pointer
// events through the engine's input and event system.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/input_handler.h"
#include "core/util_input.h"
#include "widgets/widget_fixture.h"

namespace {

using Zenfold::InputHandler;
using Zenfold::UtilInput;
using Type = engine::InputEvent::Type;

// The phase comes from the frame's events together with whether the pointer is held at its end.
// Press and release in one frame give Ended when not held, but Began when the new press is still
// held. Moves count only while held, and a held pointer without events is Stationary.
TEST(UtilInputPhase, TheFramesEventsGiveThePhase) {
  struct Case {
    const char* name;
    std::vector<Type> events;
    bool held;
    UtilInput::TouchInfo phase;
  };
  const Case cases[] = {
      {"nothing", {}, false, UtilInput::None},
      {"press", {Type::PointerDown}, true, UtilInput::Began},
      {"held still", {}, true, UtilInput::Stationary},
      {"held and moved", {Type::PointerMove, Type::PointerMove}, true, UtilInput::Moved},
      {"released", {Type::PointerMove, Type::PointerUp}, false, UtilInput::Ended},
      {"tap within a frame", {Type::PointerDown, Type::PointerUp}, false, UtilInput::Ended},
      {"released and pressed again", {Type::PointerUp, Type::PointerDown}, true, UtilInput::Began},
      {"hover without a press", {Type::PointerMove}, false, UtilInput::None},
      {"a wheel is no touch", {Type::Wheel}, false, UtilInput::None},
  };
  for (const Case& c : cases) {
    std::vector<engine::InputEvent> events;
    // Every event has the same position, so Moved has to come from the event's type and not from a
    // distance.
    for (Type t : c.events) events.push_back(engine::InputEvent::Pointer(t, {10, 10}));
    EXPECT_EQ(UtilInput::PhaseOf(events, c.held), c.phase) << c.name;
  }
  EXPECT_EQ(static_cast<int>(UtilInput::None), 99);
  for (auto phase : {UtilInput::Began, UtilInput::Moved, UtilInput::Stationary})
    EXPECT_TRUE(UtilInput::IsTouching(phase)) << phase;
  for (auto phase : {UtilInput::Ended, UtilInput::Canceled, UtilInput::None})
    EXPECT_FALSE(UtilInput::IsTouching(phase)) << phase;
}

class UtilInputTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // TouchPosition is static and would otherwise carry a value over from an earlier test.
    UtilInput::TouchPosition = {0, 0, 0};
  }
};

// The phase is read right after each helper. The bare Frame() calls bring a frame without new
// events, which turns Began into Stationary and Ended into None.
TEST_F(UtilInputTest, FollowsTheFingerThroughItsPhases) {
  Frame();
  EXPECT_EQ(UtilInput::GetTouch(), UtilInput::None);
  EXPECT_FALSE(UtilInput::IsTouching());
  Down({300, 400});
  EXPECT_EQ(UtilInput::GetTouch(), UtilInput::Began);
  Frame();
  EXPECT_EQ(UtilInput::GetTouch(), UtilInput::Stationary);
  Move({320, 420});
  EXPECT_EQ(UtilInput::GetTouch(), UtilInput::Moved);
  EXPECT_TRUE(UtilInput::IsTouching());
  Up({320, 420});
  EXPECT_EQ(UtilInput::GetTouch(), UtilInput::Ended);
  EXPECT_FALSE(UtilInput::IsTouching());
  Frame();
  EXPECT_EQ(UtilInput::GetTouch(), UtilInput::None);
}

TEST_F(UtilInputTest, PositionIsCountedFromTheTopAndKeptWithoutATouch) {
  // Arbitrary values, so that a write without a touch would show.
  engine::Vector3 vec{7, 8, 9};
  Frame();
  UtilInput::GetTouchPosition(vec);
  EXPECT_EQ(vec, (engine::Vector3{7, 8, 9}));
  EXPECT_EQ(UtilInput::TouchPosition, (engine::Vector3{0, 0, 0}));

  // 100 pixels above the bottom edge of the 1920 pixel high screen.
  Down({250, 1820});
  UtilInput::GetTouchPosition(vec);
  // The static position has y flipped, 1920 - 1820 = 100, while the caller's vector gets the
  // event's own y of 1820.
  EXPECT_EQ(UtilInput::TouchPosition, (engine::Vector3{250, 100, 0}));
  EXPECT_EQ(vec, (engine::Vector3{250, 1820, 0}));
}

TEST_F(UtilInputTest, TellsWhetherTheFingerIsOverTheUi) {
  Box("button", {100, 100, 200, 100});
  Down({150, 150});
  EXPECT_TRUE(UtilInput::IsTouchUiButton());
  // The shared result list is left empty after the query, so no hits remain in it for the next
  // one.
  EXPECT_TRUE(UtilInput::raycastResults.empty());
  Move({500, 500});
  EXPECT_FALSE(UtilInput::IsTouchUiButton());
  // Back over the button, so that the false below can only come from the missing event system.
  Move({150, 150});
  engine::EventSystem::Get().Uninstall();
  EXPECT_FALSE(UtilInput::IsTouchUiButton());
  // The event system is shared, so it has to be installed again for the tests that follow.
  engine::EventSystem::Get().Install();
}

TEST_F(UtilInputTest, HandlerCallsItsCallbacksOnlyWhileEnabled) {
  auto* handler = Box("element", {100, 100, 200, 100})->AddComponent<InputHandler>();
  std::vector<std::string> calls;
  handler->ClickCallback = [&] { calls.push_back("click"); };
  handler->EnterCallback = [&] { calls.push_back("enter"); };
  handler->ExitCallback = [&] { calls.push_back("exit"); };

  // The move already enters the box, so the tap at the same point adds a click but no second
  // enter.
  Move({150, 150});
  Tap(engine::Vector2{150, 150});
  Move({500, 500});
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "click", "exit"}));

  calls.clear();
  handler->isEnableCallback = false;
  Move({150, 150});
  Tap(engine::Vector2{150, 150});
  Move({500, 500});
  EXPECT_TRUE(calls.empty());

  // Callbacks left empty are skipped.
  handler->isEnableCallback = true;
  handler->ClickCallback = nullptr;
  // The pointer was left outside at (500, 500), so this tap also enters the box. The single enter
  // shows that callbacks run again while the empty one is passed over.
  Tap(engine::Vector2{150, 150});
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "click"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "enter"), 1);
}

}  // namespace
