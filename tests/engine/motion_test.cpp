/*
 * Checks tweens, the authored tween component and animation clips by stepping the world and
 * reading the values they write. The fixture hooks their advance in after the updates, so nothing
 * moves on until Step runs. Starting values apply at once, and time then passes in frames of 1/60
 * s, which is what the step counts are worked out from. Callbacks are counted to show that each
 * runs once, or not at all when its tween is cut short.
 */
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/app.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "motion_fixture.h"
#include "recorder.h"

using namespace engine;
using enginetest::Step;

namespace {

class MotionTest : public enginetest::MotionFixture {};

TEST_F(MotionTest, TweenMovesValueAndCompletesOnce) {
  auto* owner = GameObject::Create("o")->AddComponent<enginetest::Recorder>();
  float value = -1;
  int completions = 0;
  Tween::To(owner, 0.f, 10.f, 0.1f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  EXPECT_FLOAT_EQ(value, 0.f);  // the start value applies at once
  Step(3);
  // Three frames are 0.05 s, half the duration, so the linear value is 5. Four more pass the end
  // at 0.1 s, and the value stops at 10.
  EXPECT_NEAR(value, 5.f, 0.01f);
  Step(4);
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// Neither way of stopping counts as completion. The first tween is killed by its handle, the
// second loses its owner before any step, so the value stays at the start.
TEST_F(MotionTest, KillSkipsCompletionAndOwnerDeathEndsTween) {
  auto* owner = GameObject::Create("o")->AddComponent<enginetest::Recorder>();
  int completions = 0;
  float value = 0;
  auto t = Tween::To(owner, 0.f, 1.f, 1.f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  t.Kill();
  auto t2 = Tween::To(owner, 0.f, 1.f, 1.f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  GameObject::Destroy(owner->gameObject());
  Step(100);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t2.IsActive());
  EXPECT_FLOAT_EQ(value, 0.f);
}

TEST_F(MotionTest, TweenAnimationRestartsAndEachPlayCallsItsOwnCallback) {
  auto* go = GameObject::Create("fx");
  auto* image = go->AddComponent<Image>();
  auto* tween = go->AddComponent<TweenAnimation>();
  tween->kind = TweenAnimation::Kind::Fade;
  tween->from = {0, 0};
  tween->to = {1, 1};
  tween->duration = 0.05f;
  int first = 0, second = 0;
  tween->Restart();
  // The callback belongs to the current play alone: it is used up when that play ends, so the
  // second play below leaves first at 1.
  tween->OnCompleteOnce([&] { ++first; });
  Step(5);
  EXPECT_EQ(first, 1);
  EXPECT_FLOAT_EQ(image->color.a, 1.f);
  tween->Restart();
  EXPECT_FLOAT_EQ(image->color.a, 0.f);  // from the beginning again
  tween->OnCompleteOnce([&] { ++second; });
  // Jumps to the end value and runs the callback within the call, with no step needed.
  tween->Complete();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(image->color.a, 1.f);
}

class EventLog : public Component {
  ENGINE_COMPONENT(EventLog)
 public:
  std::vector<std::string> events;
  // Stores the name alone, or name and argument joined by a colon, as in "Hit:half".
  void OnAnimationEvent(std::string_view fn, std::string_view arg) override {
    events.push_back(std::string(fn) + (arg.empty() ? "" : ":" + std::string(arg)));
  }
};

TEST_F(MotionTest, ClipSamplesCurvesFiresEventsAndEndCallback) {
  auto* go = GameObject::Create("anim");
  auto* child = GameObject::Create("Child", go);
  auto* image = child->AddComponent<Image>();
  auto* log = go->AddComponent<EventLog>();
  auto* anim = go->AddComponent<Animation>();
  anim->clip = Resources::Load<AnimationClip>("Clips/Grow");
  ASSERT_TRUE(anim->clip);
  int ends = 0;
  anim->AddClipEndCallback([&] { ++ends; });
  anim->Play();
  Step();
  // The first step samples time 0, so the scale is 0 and the event at the start already fires.
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 0.f);
  EXPECT_EQ(log->events, (std::vector<std::string>{"Begin"}));
  // Fifteen more frames reach 0.25 s, where the scale is halfway. The next twenty go past the
  // clip's end, and it must stay at its last values and report its end once.
  Step(15);  // 0.25 s
  EXPECT_NEAR(go->transform().localScale.x, 0.5f, 0.01f);
  EXPECT_NEAR(image->color.a, 0.f, 0.01f);
  EXPECT_EQ(log->events.back(), "Hit:half");
  Step(20);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1.f);
  EXPECT_EQ(log->events, (std::vector<std::string>{"Begin", "Hit:half", "End"}));
  EXPECT_EQ(ends, 1);
}

}  // namespace
