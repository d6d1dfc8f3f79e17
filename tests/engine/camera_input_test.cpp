// The frame's key and wheel readings, the 2D camera's mapping and view, the
// animator's named states and the looping authored tween.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "motion_fixture.h"
#include "recorder.h"

using namespace engine;
using enginetest::Step;

namespace {

// Writes the clip events its object receives.
class EventLog : public Component {
  ENGINE_COMPONENT(EventLog)
 public:
  std::string log;
  // Appends the name and a semicolon and ignores the argument, so the log shows both the order and
  // the number of events, as in "ShrinkBegins;Begin;".
  void OnAnimationEvent(std::string_view function, std::string_view) override {
    log += std::string(function) + ";";
  }
};

InputEvent Key(InputEvent::Type type, int key, bool repeat = false) {
  InputEvent e;
  e.type = type;
  e.key = key;
  e.repeat = repeat;
  return e;
}

// Only the vertical part is set, the one ScrollWheel() reports. The pointer position is arbitrary.
InputEvent Wheel(float y) {
  InputEvent e = InputEvent::Pointer(InputEvent::Type::Wheel, {10, 10});
  e.wheel = {0, y};
  return e;
}

// Input is static state shared by all tests, so it is emptied on both sides of each one.
class FrameInputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(FrameInputTest, KeysCountOnlyInTheirFrameAndRepeatsAreNoPress) {
  Input::Push(Key(InputEvent::Type::KeyDown, kKeyRight));
  Input::Push(Key(InputEvent::Type::KeyUp, kKeyLeft));
  // Pushed events wait in a queue; the readings change only when BeginFrame takes them over.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(kKeyRight));
  EXPECT_FALSE(Input::GetKeyDown(kKeyLeft));
  EXPECT_TRUE(Input::GetKeyUp(kKeyLeft));
  EXPECT_FALSE(Input::GetKeyUp(kKeyRight));

  Input::Push(Key(InputEvent::Type::KeyDown, kKeyRight, /*repeat=*/true));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(kKeyRight));  // held, not pressed again
  // A frame without events clears the readings of the one before.
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(kKeyLeft));
}

TEST_F(FrameInputTest, TheWheelAddsUpWithinAFrameAndIsZeroWithoutEvents) {
  Input::Push(Wheel(1));
  Input::Push(Wheel(2));
  Input::Push(Wheel(-0.5f));
  Input::BeginFrame();
  // 1 + 2 - 0.5: events of opposite direction cancel out.
  EXPECT_FLOAT_EQ(Input::ScrollWheel(), 2.5f);
  Input::BeginFrame();
  EXPECT_EQ(Input::ScrollWheel(), 0.f);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineTypes(); }
  void TearDown() override { World::Get().Clear(); }
};

// The view is twice orthographicSize high, so 1920 / 19.2 gives 100 pixels a unit. The last case:
// (640 - 540) / 100 + 2 = 3 and (960 - 760) / 100 - 1 = 1, with y turned over. The z of a world
// point is the camera's own.
TEST_F(CameraTest, ScreenAndWorldPointsMapBothWays) {
  auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
  camera->position = {2, -1, -10};
  camera->orthographicSize = 9.6f;  // 100 screen pixels a unit on the 1920-pixel canvas
  struct Case {
    Vector2 screen;
    Vector3 world;
  } cases[] = {
      {{540, 960}, {2, -1, -10}},       // the centre is the camera's position
      {{0, 1920}, {-3.4f, -10.6f, -10}},  // bottom-left corner: y up in the world
      {{640, 760}, {3, 1, -10}},
  };
  for (const Case& c : cases) {
    const Vector3 w = camera->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_EQ(w.z, c.world.z);
    const Vector2 back = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
  }
  camera->orthographicSize = 0;  // no view: every point is the camera's
  EXPECT_EQ(camera->ScreenToWorldPoint({0, 0}), camera->position);
}

TEST_F(CameraTest, TheContentIsPlacedAndScaledWhenTheWorldIsDrawn) {
  auto* holder = GameObject::Create("camera");
  auto* camera = holder->AddComponent<Camera>();
  auto* world = GameObject::Create("world");
  // With no size, anchors and pivots add no offset, and the object's position depends on
  // anchoredPosition alone.
  world->transform().sizeDelta = {0, 0};
  auto* thing = GameObject::Create("thing", world);
  thing->transform().sizeDelta = {0, 0};
  thing->transform().anchoredPosition = {100, -200};  // world (1, 2)
  camera->content = world;
  camera->position = {1, 0, -10};
  camera->orthographicSize = 4.8f;  // 200 screen pixels a unit: zoomed in twice

  CollectDrawOrder();  // what a render (or a hit test) does first
  // At 200 pixels a unit the point (1, 2) lies on the camera's x and 400 pixels above the centre:
  // (540, 560).
  const Vector2 expected = camera->WorldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(thing->transform().WorldPosition().x, expected.x, 1e-3f);
  EXPECT_NEAR(thing->transform().WorldPosition().y, expected.y, 1e-3f);
  // Content is laid out at 100 pixels a unit while this view shows 200, hence a scale of 2.
  EXPECT_FLOAT_EQ(world->transform().localScale.x, 2.f);

  camera->position = {3, 0, -10};  // moved later in the frame: the next picture follows
  CollectDrawOrder();
  // The camera moved two units right, so the thing moves 400 pixels left, from 540 to 140.
  EXPECT_NEAR(thing->transform().WorldPosition().x, camera->WorldToScreenPoint({1, 2, 0}).x, 1e-3f);

  camera->SetEnabled(false);  // a disabled camera leaves its content where it was
  const Vector2 before = thing->transform().WorldPosition();
  camera->position = {-5, 0, -10};
  CollectDrawOrder();
  EXPECT_EQ(thing->transform().WorldPosition(), before);
  EXPECT_EQ(Camera::Main(), nullptr);
}

class AnimatorTest : public enginetest::MotionFixture {};

TEST_F(AnimatorTest, PlaysTheClipOfANamedStateAndKeepsItsClipForAnUnknownOne) {
  // A braced list of pairs that start with a string becomes a JSON object, so "states" maps each
  // state name to the path of its clip.
  nlohmann::json def = {{"name", "model"},
                        {"components", {{{"type", "Animator"}, {"states", {{"Grow", "Clips/Grow"}, {"Shrink M", "Clips/Shrink"}}}},
                                        {{"type", "EventLog"}}}},
                        {"children", {{{"name", "Child"}, {"components", {{{"type", "Image"}}}}}}}};
  // The definition names EventLog by its type string, so the type must be registered before the
  // object is instantiated.
  ComponentRegistry::Register<EventLog>();
  GameObject* model = ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
  ASSERT_NE(model, nullptr);
  auto* animator = model->GetComponent<Animator>();
  auto* recorder = model->GetComponent<EventLog>();
  ASSERT_TRUE(animator && recorder);
  EXPECT_TRUE(animator->HasState("Shrink M"));

  ASSERT_TRUE(animator->Play("Shrink M"));
  Step();
  EXPECT_EQ(animator->currentState(), "Shrink M");
  EXPECT_EQ(recorder->log, "ShrinkBegins;");
  // The first step after Play samples the clip at its start, where the scale is still 1.
  EXPECT_FLOAT_EQ(model->transform().localScale.x, 1.f);

  // A refused Play must leave the running clip alone. The scale of 0.5 below shows that it went
  // on, and the single "ShrinkBegins;" at the end that it was not restarted.
  EXPECT_FALSE(animator->Play("Missing"));
  EXPECT_EQ(animator->currentState(), "Shrink M");
  Step(20);
  EXPECT_FLOAT_EQ(model->transform().localScale.x, 0.5f);  // the shrink clip ran to its end

  ASSERT_TRUE(animator->Play("Grow"));
  Step();
  EXPECT_EQ(recorder->log, "ShrinkBegins;Begin;");
}

// The two plays are the way out and the way back, 0.1 s each. Together they take 12 frames at 1/60
// s, so 20 steps see the end.
TEST_F(AnimatorTest, AYoyoTweenOfTwoPlaysLungesAndComesBack) {
  auto* o = GameObject::Create("fighter");
  auto* tween = o->AddComponent<TweenAnimation>();
  tween->kind = TweenAnimation::Kind::Move;
  tween->from = {0, 0};
  tween->to = {90, 0};
  tween->duration = 0.1f;
  tween->loops = 2;
  tween->yoyo = true;
  tween->Restart();
  float furthest = 0;
  for (int i = 0; i < 20; ++i) {
    Step();
    // The tween finishes where it began, so the largest x is the only proof that it moved at all.
    // The bound stays below 90 because a frame need not fall exactly on the turning point.
    furthest = std::max(furthest, o->transform().anchoredPosition.x);
  }
  EXPECT_GT(furthest, 60.f);
  EXPECT_FALSE(tween->IsPlaying());
  EXPECT_EQ(o->transform().anchoredPosition, (Vector2{0, 0}));
}

}  // namespace
