// The virtual pad: how a knob offset reads in each snapping mode, and the
// knob driven by real pointer events.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/template.h"
#include "ui/ui_input_virtual_pad.h"
#include "widgets/widget_fixture.h"

namespace {

using Zenfold::UiInputVirtualPad;
using PadType = UiInputVirtualPad::VirtualPadType;

// Checks the virtual pad first as plain arithmetic and then under pointer events. The reading
// tests pass offsets and finger positions straight to ReadOffset and KnobPosition, with no scene.
// The later tests build a pad with a knob and two buttons, press and drag on the screen, and read
// the result from the knob's position and GetDirPadDir. A drag whose last argument is false leaves
// the finger down, so Up has to follow before the next press.
TEST(VirtualPadReading, SnapsToTheSectorCentres) {
  // About 0.7071, the length of each component of a unit vector at 45 degrees.
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* name;
    PadType type;
    engine::Vector2 offset;  // canvas axes: +y is down
    // Sectors are numbered clockwise from up, so the angle is the id times the sector width: id 3
    // of 8 gives 3 * 45 = 135 degrees.
    int id;
    float dir;
    engine::Vector2 vec;
    // The offset's length divided by the travel of 250, so {0, 125} reads as 0.5.
    float amount;
  };
  // For {100, -40} in 16 sectors the angle from up is about 68.2 degrees. Divided by 22.5 that is
  // about 3.03, so it snaps to id 3 at 67.5 degrees, while the amount keeps the unsnapped length,
  // about 107.7 / 250. An offset slightly left of up, near 354 degrees, has to wrap round to id 0
  // and not give an id of 4.
  const Case cases[] = {
      {"4: right", PadType::Dir4, {250, 0}, 1, 90, {1, 0}, 1},
      {"4: down", PadType::Dir4, {0, 125}, 2, 180, {0, 1}, 0.5f},
      {"4: left", PadType::Dir4, {-50, 0}, 3, 270, {-1, 0}, 0.2f},
      {"4: up", PadType::Dir4, {0, -100}, 0, 0, {0, -1}, 0.4f},
      {"4: up, a little right", PadType::Dir4, {10, -100}, 0, 0, {0, -1}, std::hypot(10.f, 100.f) / 250},
      {"4: up, a little left", PadType::Dir4, {-10, -100}, 0, 0, {0, -1}, std::hypot(10.f, 100.f) / 250},
      {"4: the diagonal belongs to the next sector", PadType::Dir4, {100, 100}, 2, 180, {0, 1}, std::hypot(100.f, 100.f) / 250},
      {"8: down-right", PadType::Dir8, {100, 100}, 3, 135, {h, h}, std::hypot(100.f, 100.f) / 250},
      {"8: up-left", PadType::Dir8, {-100, -100}, 7, 315, {-h, -h}, std::hypot(100.f, 100.f) / 250},
      {"8: up", PadType::Dir8, {0, -200}, 0, 0, {0, -1}, 0.8f},
      {"16: right and somewhat up", PadType::Dir16, {100, -40}, 3, 67.5f, {0.9238795f, -0.3826834f}, std::hypot(100.f, 40.f) / 250},
      {"16: up", PadType::Dir16, {0, -250}, 0, 0, {0, -1}, 1},
      {"16: left", PadType::Dir16, {-250, 0}, 12, 270, {-1, 0}, 1},
      {"free: the unit offset", PadType::NonLimit, {30, 40}, 0, 0, {0.6f, 0.8f}, 0.2f},
      {"beyond the modes reads as free", PadType::Max, {0, -50}, 0, 0, {0, -1}, 0.2f},
      {"at rest: no direction", PadType::Dir8, {0, 0}, 0, 0, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    UiInputVirtualPad::PadData d;
    // A value that no case expects, so the id must be written even at rest and in the free mode,
    // where it is 0.
    d._PadDirId = 77;
    UiInputVirtualPad::ReadOffset(c.offset, c.type, d);
    EXPECT_EQ(d._PadDirId, c.id) << c.name;
    EXPECT_FLOAT_EQ(d._PadDir, c.dir) << c.name;
    EXPECT_NEAR(d._PadDirVec.x, c.vec.x, 1e-5f) << c.name;
    EXPECT_NEAR(d._PadDirVec.y, c.vec.y, 1e-5f) << c.name;
    EXPECT_NEAR(d._PadAmount, c.amount, 1e-5f) << c.name;
  }
}

TEST(VirtualPadReading, TheKnobStaysWithinItsTravel) {
  const engine::Vector2 rest{-200, 500};
  // A finger 100 pixels right of the rest point (screen centre 540, 960).
  EXPECT_EQ(UiInputVirtualPad::KnobPosition({440, 1460}, rest), (engine::Vector2{-100, 500}));
  // The finger is 1000 pixels above the rest point. The knob keeps that direction but stops after
  // 250, at y = 500 - 250.
  const engine::Vector2 far = UiInputVirtualPad::KnobPosition({340, 1460 - 1000}, rest);
  EXPECT_NEAR(far.x, -200, 1e-3f);
  EXPECT_NEAR(far.y, 500 - UiInputVirtualPad::MOVING_SIZE, 1e-3f);
}

class VirtualPadTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    auto* root = engine::GameObject::Create("VirtualPad");
    // The pad is built while inactive so that its creation hook does not run before the knob and
    // buttons are assigned. Activating the root at the end lets it take up the knob's button and
    // rest position.
    root->SetActive(false);
    root->transform().StretchToParent();
    knob = Child(root, "_DirPad", kRest);
    a = Child(root, "_AButton", {400, 500})->GetComponent<engine::Button>();
    b = Child(root, "_BButton", {200, 700})->GetComponent<engine::Button>();
    pad = root->AddComponent<UiInputVirtualPad>();
    pad->_PadType = PadType::Dir4;
    pad->_DirPad = knob;
    pad->_AButton = a;
    pad->_BButton = b;
    root->SetActive(true);
  }
  // The knob gets a Button as well, because the pad looks one up on it. With a size of 200, a
  // press counts up to 100 pixels from the centre.
  static engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector2 at) {
    auto* o = engine::GameObject::Create(name, parent);
    o->transform().anchoredPosition = at;
    o->transform().sizeDelta = {200, 200};
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    return o;
  }
  engine::Vector2 KnobOffset() const { return knob->transform().anchoredPosition - kRest; }
  UiInputVirtualPad::PadData Read() const {
    UiInputVirtualPad::PadData d;
    pad->GetDirPadDir(d);
    return d;
  }

  static constexpr engine::Vector2 kRest{-200, 500};
  // The canvas origin is the screen centre at (540, 960), so the knob rests at (340, 1460) in
  // pointer coordinates.
  static constexpr engine::Vector2 kKnobOnScreen{540 - 200, 960 + 500};
  engine::GameObject* knob = nullptr;
  engine::Button* a = nullptr;
  engine::Button* b = nullptr;
  UiInputVirtualPad* pad = nullptr;
};

TEST_F(VirtualPadTest, DraggedFarRightTheKnobStopsAtItsTravel) {
  EXPECT_EQ(pad->_DirPadButton.get(), knob->GetComponent<engine::Button>());
  EXPECT_EQ(pad->_DirPadInitPos, (engine::Vector3{kRest.x, kRest.y, 0}));
  // The finger moves 500 pixels, twice the travel, so the knob stops halfway and the amount reads
  // 1.
  Drag(kKnobOnScreen, {500, 0}, 10, false);
  EXPECT_TRUE(pad->_IsCtrlDirPad);
  EXPECT_NEAR(KnobOffset().x, 250, 1e-3f);
  EXPECT_NEAR(KnobOffset().y, 0, 1e-3f);
  const auto d = Read();
  EXPECT_TRUE(d._IsMoving);
  EXPECT_NEAR(d._PadAmount, 1.0f, 1e-5f);
  EXPECT_EQ(d._PadDirId, 1);
  EXPECT_FLOAT_EQ(d._PadDir, 90);
  EXPECT_NEAR(d._PadDirVec.x, 1, 1e-5f);
  EXPECT_NEAR(d._PadDirVec.y, 0, 1e-5f);

  // Inside the travel the knob sits under the finger.
  Move(kKnobOnScreen + engine::Vector2{-60, 80});
  EXPECT_EQ(KnobOffset(), (engine::Vector2{-60, 80}));

  Up(kKnobOnScreen + engine::Vector2{-60, 80});
  EXPECT_FALSE(pad->_IsCtrlDirPad);
  EXPECT_EQ(KnobOffset(), (engine::Vector2{0, 0}));
  UiInputVirtualPad::PadData after;
  // A preset value shows that an idle read leaves the amount alone, so callers have to check
  // _IsMoving before they use the other fields.
  after._PadAmount = 0.75f;
  pad->GetDirPadDir(after);
  EXPECT_FALSE(after._IsMoving);
  EXPECT_EQ(after._PadAmount, 0.75f);  // nothing else written while idle
}

TEST_F(VirtualPadTest, OnlyAPressOnTheKnobStartsADrag) {
  // The press lands 300 pixels to the right of the knob and 300 above it, well outside its half
  // size of 100.
  Drag(kKnobOnScreen + engine::Vector2{300, -300}, {200, 0}, 5, false);
  EXPECT_FALSE(pad->_IsCtrlDirPad);
  EXPECT_EQ(KnobOffset(), (engine::Vector2{0, 0}));
  EXPECT_FALSE(Read()._IsMoving);
}

TEST_F(VirtualPadTest, DisablingEndsTheDragAndBlocksTheKnobAndButtons) {
  int presses = 0;
  a->onClick.AddListener([&] { ++presses; });
  // Adding 10 here and 1 above tells the buttons apart in one sum: 11 means one press of each.
  b->onClick.AddListener([&] { presses += 10; });
  Tap(a->gameObject());
  Tap(b->gameObject());
  EXPECT_EQ(presses, 11);

  Drag(kKnobOnScreen, {100, 0}, 5, false);
  ASSERT_TRUE(pad->_IsCtrlDirPad);
  // Input is turned off while the finger is still down, so the knob has to return to rest without
  // waiting for the release.
  pad->SetEnableInput(false);
  EXPECT_FALSE(pad->_IsCtrlDirPad);
  EXPECT_EQ(KnobOffset(), (engine::Vector2{0, 0}));
  Up(kKnobOnScreen + engine::Vector2{100, 0});

  Drag(kKnobOnScreen, {100, 0}, 5, false);
  EXPECT_FALSE(pad->_IsCtrlDirPad);
  EXPECT_EQ(KnobOffset(), (engine::Vector2{0, 0}));
  Up(kKnobOnScreen + engine::Vector2{100, 0});
  Tap(a->gameObject());
  Tap(b->gameObject());
  EXPECT_EQ(presses, 11);

  pad->SetEnableInput(true);
  Drag(kKnobOnScreen, {100, 0}, 5, false);
  EXPECT_TRUE(pad->_IsCtrlDirPad);
  EXPECT_EQ(KnobOffset(), (engine::Vector2{100, 0}));
}

TEST_F(VirtualPadTest, AnAuthoredPadTypeOutsideTheModesIsWarnedOfAndIgnored) {
  // The definition names the component by its type string, so the type has to be registered before
  // it can be built.
  engine::ComponentRegistry::Register<UiInputVirtualPad>();
  struct Case {
    nlohmann::json type;
    PadType expected;
    bool warned;
  };
  const Case cases[] = {{2, PadType::Dir8, false},       {3, PadType::Dir16, false}, {4, PadType::NonLimit, true},
                        {-1, PadType::NonLimit, true}, {99, PadType::NonLimit, true}};
  for (const Case& c : cases) {
    const nlohmann::json def = {{"name", "Pad"}, {"components", {{{"type", "UiInputVirtualPad"}, {"_PadType", c.type}}}}};
    testing::internal::CaptureStderr();
    engine::GameObject* root = engine::ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr) << c.type;
    auto* read = root->GetComponent<UiInputVirtualPad>();
    ASSERT_NE(read, nullptr) << c.type;
    EXPECT_EQ(read->_PadType, c.expected) << c.type;
    // The search is for the field's name, so an unrelated message in the log does not count as the
    // warning.
    EXPECT_EQ(log.find("_PadType") != std::string::npos, c.warned) << c.type << ": " << log;
  }
}

}  // namespace
