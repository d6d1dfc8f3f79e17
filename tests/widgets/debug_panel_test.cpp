// The debug panel over a scene, driven by real pointer and key events: it lists
// an options object's operations in order, runs the one tapped and closes, keeps
// every touch from what lies below, and opens from its keys only while debug
// logging is on.
#include <string>
#include <vector>

#include "engine/debug_panel.h"
#include "engine/log.h"
#include "engine/render.h"
#include "tests/widgets/widget_fixture.h"

using namespace engine;

namespace {

class DebugPanelTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    DebugPanel::Install();
    loggingWas_ = IsDebugLogEnabled();
  }
  void TearDown() override {
    SetDebugLogEnabled(loggingWas_);
    DebugPanel::Uninstall();
    WidgetTest::TearDown();
  }

  // Three operations that write down that they ran.
  DebugOptions Recording() {
    DebugOptions options;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) options.Add(name, [this, name] { ran.push_back(name); });
    return options;
  }

  // A full-screen button below the panel, drawn by a screen of high order.
  GameObject* ScreenBelow(int* clicks) {
    GameObject* screen = Box("Screen", {0, 0, kDesignWidth, kDesignHeight});
    auto* canvas = screen->AddComponent<Canvas>();
    canvas->sortingOrder = 5000;
    screen->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
    return screen;
  }

  std::vector<std::string> ran;

 private:
  bool loggingWas_ = true;
};

TEST_F(DebugPanelTest, ListsTheOperationsInOrderAndRunsTheTappedOneThenCloses) {
  DebugOptions options = Recording();
  options.Add("Beta", [this] { ran.push_back("Beta again"); });  // replaced where it stands
  GameObject* root = DebugPanel::Open(&options);
  Frame();
  DebugPanel* panel = DebugPanel::Current();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(root->name(), DebugPanel::kObjectName);

  std::vector<std::string> shown;
  float lastY = -1;
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    GameObject* b = panel->ButtonFor(name);
    ASSERT_NE(b, nullptr) << name;
    const Rect r = b->transform().WorldRect();
    EXPECT_GT(r.y, lastY) << name << " is listed below the one before";
    lastY = r.y;
    shown.push_back(b->GetComponentInChildren<Text>()->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

  Ref<GameObject> watched(root);
  Tap(panel->ButtonFor("Beta"));
  EXPECT_EQ(ran, (std::vector<std::string>{"Beta again"}));
  EXPECT_FALSE(DebugPanel::IsOpen());
  EXPECT_FALSE(watched) << "the panel's objects are gone";
}

TEST_F(DebugPanelTest, DrawsAboveEverythingAndNothingBelowTakesATouch) {
  int clicks = 0;
  ScreenBelow(&clicks);
  DebugOptions options = Recording();
  DebugPanel::Open(&options);
  Frame();
  const std::vector<DrawnGraphic> order = CollectDrawOrder();
  ASSERT_FALSE(order.empty());
  GameObject* last = order.back().graphic->gameObject();
  bool inPanel = false;
  for (GameObject* o = last; o; o = o->parent()) inPanel |= o == DebugPanel::Current()->gameObject();
  EXPECT_TRUE(inPanel) << "drawn last: " << last->name();

  // The frame's own background: nothing happens, the panel stays.
  const Rect frame = DebugPanel::Current()->gameObject()->Find("Frame")->transform().WorldRect();
  Tap(Vector2{frame.x + 10, frame.y + 10});
  EXPECT_TRUE(DebugPanel::IsOpen());
  // Beside the frame: the dimming plate closes the panel and runs nothing.
  Tap(Vector2{20, 20});
  EXPECT_FALSE(DebugPanel::IsOpen());
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(clicks, 0) << "the screen below never saw the taps";
  Tap(Vector2{20, 20});
  EXPECT_EQ(clicks, 1) << "with the panel closed the screen takes touches again";
}

// Thirty operations are more than the frame holds: the list scrolls by drag and
// wheel, stops at both ends, and its last button, dragged into view, takes a tap.
TEST_F(DebugPanelTest, ALongListScrollsToItsEndsAndItsLastButtonTakesATap) {
  DebugOptions options;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "Op " + std::to_string(i);
    options.Add(name, [this, name] { ran.push_back(name); });
  }
  auto open = [&options] {
    GameObject* root = DebugPanel::Open(&options);
    Frame();
    return root->Find("Frame/Operations")->transform().WorldRect();
  };
  auto top = [](const char* name) { return DebugPanel::Current()->ButtonFor(name)->transform().WorldRect().y; };
  auto bottom = [](const char* name) {
    const Rect r = DebugPanel::Current()->ButtonFor(name)->transform().WorldRect();
    return r.y + r.h;
  };

  const Rect view = open();
  EXPECT_LE(view.y + view.h, kDesignHeight) << "the frame stays on the canvas";
  EXPECT_GT(top("Op 29"), view.y + view.h) << "the last button starts out of view";
  const Vector2 middle = view.Center();
  for (int i = 0; i < 3; ++i) Drag(middle, {0, -1500});  // towards the end, and past it
  Wait(1);
  EXPECT_NEAR(bottom("Op 29"), view.y + view.h, 0.5) << "stopped with the last button at the bottom";
  EXPECT_TRUE(ran.empty()) << "drags that start on buttons run nothing";
  Tap(DebugPanel::Current()->ButtonFor("Op 29"));
  EXPECT_EQ(ran, (std::vector<std::string>{"Op 29"}));
  EXPECT_FALSE(DebugPanel::IsOpen());

  // The wheel, both ways and past both ends.
  ran.clear();
  open();
  Wheel(middle, -200);
  EXPECT_NEAR(bottom("Op 29"), view.y + view.h, 0.5);
  Wheel(middle, 200);
  EXPECT_NEAR(top("Op 0"), view.y, 0.5);
  Drag(middle, {0, 1500});
  Wait(1);
  EXPECT_NEAR(top("Op 0"), view.y, 0.5) << "stopped with the first button at the top";
  EXPECT_TRUE(ran.empty());

  // Brought into view by name (what the script step does before its tap).
  for (const char* name : {"Op 17", "Op 29", "Op 0"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(DebugPanel::Current()->ScrollIntoView(name));
    Frame();
    EXPECT_GE(top(name), view.y - 0.5);
    EXPECT_LE(bottom(name), view.y + view.h + 0.5);
  }
  EXPECT_FALSE(DebugPanel::Current()->ScrollIntoView("Op 30"));
}

TEST_F(DebugPanelTest, TheKeysOpenAndCloseItOnlyWhileDebugLoggingIsOn) {
  struct Case { int key; bool logging; bool typing; bool opens; };
  const Case cases[] = {
      {DebugPanel::kKeyF12, true, false, true},
      {DebugPanel::kKeyBackquote, true, false, true},
      {DebugPanel::kKeyF12, false, false, false},
      {DebugPanel::kKeyBackquote, false, false, false},
      {DebugPanel::kKeyF12, true, true, true},
      {DebugPanel::kKeyBackquote, true, true, false},  // typed into the focused field instead
      {kKeyEscape, true, false, false},
  };
  DebugOptions::Shared().Add("Shared", [] {});
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + (c.logging ? " logging" : " silent") + (c.typing ? " typing" : ""));
    SetDebugLogEnabled(c.logging);
    Input::SetTextInputActive(c.typing);
    Key(c.key);
    EXPECT_EQ(DebugPanel::IsOpen(), c.opens);
    if (c.opens) {
      EXPECT_NE(DebugPanel::Current()->ButtonFor("Shared"), nullptr) << "the keys open the shared options";
      Key(c.key);
      EXPECT_FALSE(DebugPanel::IsOpen()) << "the same key closes it";
    }
    DebugPanel::Close();
    Frame();
  }
  Input::SetTextInputActive(false);
  DebugOptions::Shared().Remove("Shared");
}

}  // namespace
