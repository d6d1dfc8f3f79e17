// Test lists on the templates of tests/ui/fixtures/Lists, driven by real
// frames: wheel and pointer events go through engine::Input and the event system.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "frame/register.h"
#include "ui/register.h"
#include "ui/ui_list_ctrl.h"

namespace listtest {

// Remembers what it was last filled with and how often.
class TestPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(TestPlate)
 public:
  // Goes up even when the same index is filled again, which shown alone can't reveal.
  int fills = 0;
  int shown = -1;  // the data index of the last fill
  int releases = 0;
  engine::Ref<engine::Text> label;
  // Leaves shown as it was, so a released plate still tells which index it last held.
  void OnRelease() override { ++releases; }
  void Deserialize(const engine::TemplateFields& f) override { label = f.ComponentOf<engine::Text>("label"); }
};

// Both test lists fill through this. The index comes from the plate itself, so the list must have
// set it before calling UpdatePlate. A plate at index 7 reads "Item 7"; one without a label is
// still counted.
inline void Fill(TestPlate* plate, std::vector<int>& filled) {
  ++plate->fills;
  plate->shown = plate->Idx();
  filled.push_back(plate->Idx());
  if (plate->label) plate->label->SetText("Item " + std::to_string(plate->Idx()));
}

class TestList : public Zenfold::UiListCtrl<TestPlate> {
  ENGINE_COMPONENT(TestList)
 public:
  // Grows for the life of the list, so a test interested in one step has to clear it or remember
  // its size first.
  std::vector<int> filled;  // data indices filled, in order
  void UpdatePlate(ScrollCtrl_Plate& p) override { Fill(p.plateObject.get(), filled); }
};

class TestFlexList : public Zenfold::UiListFlexibleCtrl<TestPlate> {
  ENGINE_COMPONENT(TestFlexList)
 public:
  std::vector<float> heights;
  std::vector<int> filled;
  // Heights are looked up by data index. With heights {100, 250}, index 1 becomes 600 by 250,
  // while index 2 is past the end and gets no size from here.
  void UpdateSize(int idx) override {
    if (idx < static_cast<int>(heights.size())) SetPlateSize(idx, {600, heights[idx]});
  }
  void UpdatePlate(ScrollCtrl_Plate& p) override { Fill(p.plateObject.get(), filled); }
};

// The world, input, events, resources and tweens are shared by the whole process, so each test
// resets them on both sides of its run.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    // The templates name these components, so they are registered before Load instantiates one.
    engine::ComponentRegistry::Register<TestPlate>();
    engine::ComponentRegistry::Register<TestList>();
    engine::ComponentRegistry::Register<TestFlexList>();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_TEST_FIXTURES);
    engine::Input::Reset();
    engine::EventSystem::Get().Reset();
    engine::EventSystem::Get().Install();
    // TearDown doesn't restore the scale, so a value set by an earlier test is undone here.
    engine::Time::SetTimeScale(1);
    // Tweens advance once a frame, after the objects have updated. The handle is kept so that
    // TearDown can remove this system before the next test adds its own.
    tweens_ = engine::World::Get().AddAfterUpdate([] { engine::Tween::UpdateAll(); });
  }
  void TearDown() override {
    engine::World::Get().RemoveSystem(tweens_);
    // The objects go first, while tweens, events, input and resources are still in place for
    // anything they do on the way out.
    engine::World::Get().Clear();
    engine::Tween::Reset();
    engine::EventSystem::Get().Reset();
    engine::Input::Reset();
    engine::Resources::Reset();
  }

  // The list template, still inactive so that a test can change its layout
  // before the list sets itself up on activation.
  template <class L = TestList>
  L* Load(const std::string& path = "Lists/VerticalList", engine::GameObject* parent = nullptr) {
    // Each call replaces root_, so the helpers below act on the list loaded last. After a failed
    // load root_ is null and they must not be called.
    root_ = engine::ObjectTemplate::Instantiate(path, parent);
    if (!root_) return nullptr;
    return root_->GetComponent<L>();
  }
  engine::GameObject* Find(const std::string& path) const { return root_->Find(path); }
  engine::ScrollRect* Scroll() const { return Find("Scroll")->GetComponent<engine::ScrollRect>(); }
  engine::GameObject* Content() const { return Find("Scroll/Viewport/Content"); }
  void Activate() { root_->SetActive(true); }

  static constexpr float kDt = 1.f / 60.f;
  // Events pushed beforehand reach the first of the n frames; the others run without new input.
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine::Input::BeginFrame();
      engine::World::Get().Step(kDt);
    }
  }
  // Adding a half rounds to the nearest frame: 0.5 seconds is 30 frames, even if the division
  // comes out just under 30.
  static void Wait(float seconds) { Frame(static_cast<int>(seconds / kDt + 0.5f)); }
  static void Push(engine::InputEvent::Type t, engine::Vector2 at) { engine::Input::Push(engine::InputEvent::Pointer(t, at)); }
  // Wheel notches over a point: negative is towards the user (further down a list).
  static void Wheel(engine::Vector2 at, float notches, float sideways = 0) {
    engine::InputEvent e = engine::InputEvent::Pointer(engine::InputEvent::Type::Wheel, at);
    e.wheel = {sideways, notches};
    engine::Input::Push(e);
    Frame();
  }
  // Press and release fall in separate frames, so the lists see them one after the other.
  static void Tap(engine::Vector2 at) {
    Push(engine::InputEvent::Type::PointerDown, at);
    Frame();
    Push(engine::InputEvent::Type::PointerUp, at);
    Frame();
  }
  // Takes steps + 2 frames. A drag by -300 in 3 steps moves to -100, -200 and -300, so the release
  // adds no movement. The cast matters: in whole numbers i / steps would be 0 until the last step.
  static void Drag(engine::Vector2 from, engine::Vector2 by, int steps) {
    Push(engine::InputEvent::Type::PointerDown, from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      Push(engine::InputEvent::Type::PointerMove, from + by * (static_cast<float>(i) / steps));
      Frame();
    }
    Push(engine::InputEvent::Type::PointerUp, from + by);
    Frame();
  }

  // Not owned: the world destroys the object when TearDown clears it.
  engine::GameObject* root_ = nullptr;

 private:
  int tweens_ = 0;
};

}  // namespace listtest
