// Frames with real input for widget tests: events are pushed through
// engine::Input and reach the widgets through the event system, never by
// calling their handlers.
#pragma once

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace widgettest {

// Engine state lives in process-wide singletons, so SetUp and TearDown both reset it and one
// test's objects, input or time scale do not carry into the next. Each input helper pushes its
// event first and then runs a frame, so the event is already queued when the frame begins and a
// test can check the outcome as soon as the helper returns.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_TEST_FIXTURES);
    engine::Input::Reset();
    engine::EventSystem::Get().Reset();
    engine::EventSystem::Get().Install();
    engine::Time::SetTimeScale(1);
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::EventSystem::Get().Reset();
    engine::Input::Reset();
    engine::Time::SetTimeScale(1);
    engine::Resources::Reset();
  }

  static constexpr float kDt = 1.f / 60.f;
  // The order inside a frame matters: input is opened for the frame before the world steps, so the
  // step works with this frame's input.
  static void Frame(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      engine::Input::BeginFrame();
      engine::World::Get().Step(dt);
    }
  }
  // Runs frames for `seconds` of real time.
  static void Wait(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.1 s gives 6 frames, while 0.005 s gives 0.3
    // + 0.5, cut to no frame at all. Nothing sleeps; time passes only as the dt handed to each
    // step.
    int n = static_cast<int>(seconds / kDt + 0.5f);
    Frame(n);
  }
  static void Push(engine::InputEvent::Type t, engine::Vector2 at) { engine::Input::Push(engine::InputEvent::Pointer(t, at)); }
  static void Down(engine::Vector2 at) { Push(engine::InputEvent::Type::PointerDown, at); Frame(); }
  static void Move(engine::Vector2 at) { Push(engine::InputEvent::Type::PointerMove, at); Frame(); }
  static void Up(engine::Vector2 at) { Push(engine::InputEvent::Type::PointerUp, at); Frame(); }
  static void Tap(engine::Vector2 at) { Down(at); Up(at); }
  // Only the centre point is passed on, so the tap goes to whatever the event system finds there,
  // which may be another object lying on top.
  static void Tap(engine::GameObject* o) { Tap(o->transform().WorldRect().Center()); }
  // A finger drag from `from` by `by` in `steps` frames, released at the end.
  static void Drag(engine::Vector2 from, engine::Vector2 by, int steps = 10, bool release = true) {
    Down(from);
    // Positions are computed from the start rather than summed, so the last move lands on from +
    // by. Dragging by 100 in 10 steps visits 10, 20 and so on up to 100; with the press and
    // release that takes 12 frames.
    for (int i = 1; i <= steps; ++i) Move(from + by * (static_cast<float>(i) / steps));
    if (release) Up(from + by);
  }
  static void Wheel(engine::Vector2 at, float notches) {
    engine::InputEvent e = engine::InputEvent::Pointer(engine::InputEvent::Type::Wheel, at);
    e.wheel = {0, notches};
    engine::Input::Push(e);
    Frame();
  }
  // The whole string travels in one event and one frame, not character by character.
  static void TypeText(const std::string& utf8) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::TextInput;
    e.text = utf8;
    engine::Input::Push(e);
    Frame();
  }
  static void Compose(const std::string& utf8, int cursor) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::TextEditing;
    e.text = utf8;
    e.editCursor = cursor;
    engine::Input::Push(e);
    Frame();
  }
  // Only a key press is pushed; no release follows it.
  static void Key(int key) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = key;
    engine::Input::Push(e);
    Frame();
  }


 public:
  // A solid image at a world rectangle (root objects are laid out on the canvas).
  static engine::GameObject* Box(const char* name, engine::Rect r, engine::GameObject* parent = nullptr) {
    auto* o = engine::GameObject::Create(name, parent);
    auto& t = o->transform();
    // With both anchors on one point, sizeDelta is the full size, and the zero pivot makes
    // anchoredPosition the box's own corner.
    t.anchorMin = t.anchorMax = {0, 0};
    t.pivot = {0, 0};
    engine::Vector2 origin{0, 0};
    if (parent) {
      // The parent must already be in its final place, because its rectangle is read once here. A
      // box at x 50 under a parent at x 20 gets the local x 30.
      engine::Rect pr = parent->transform().WorldRect();
      origin = {pr.x, pr.y};
    }
    t.anchoredPosition = {r.x - origin.x, r.y - origin.y};
    t.sizeDelta = {r.w, r.h};
    o->AddComponent<engine::Image>();
    return o;
  }
};

}  // namespace widgettest
