/*
 * Runs coroutine tasks on components of a live world and steps it frame by frame. StartTask runs a
 * task up to its first wait, and later steps resume it once that wait is over. The tests cover the
 * kinds of wait, a task awaiting another, and the ways a task ends early: its object destroyed or
 * deactivated, or the task stopped by id. Tasks write to the test's local variables by reference,
 * so those must outlive the steps.
 */
#include <gtest/gtest.h>

#include "engine/time.h"
#include "engine/world.h"
#include "recorder.h"

using namespace engine;
using enginetest::Step;

namespace {

class TasksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    World::Get().Clear();
    // The time scale is global, and a slowed clock would upset the next test's waits.
    Time::SetTimeScale(1);
  }
  Component* Owner(const char* name = "owner") { return GameObject::Create(name)->AddComponent<enginetest::Recorder>(); }
};

// Records the frame before the first wait and after each one, so n waits leave n + 1 entries.
Task CountFrames(std::vector<uint64_t>& frames, int waits) {
  frames.push_back(Time::frameCount());
  for (int i = 0; i < waits; ++i) {
    co_await NextFrame();
    frames.push_back(Time::frameCount());
  }
}

TEST_F(TasksTest, StartRunsAtOnceThenOneStepPerFrame) {
  std::vector<uint64_t> frames;
  Step();  // frame 1 has passed
  uint64_t start = Time::frameCount();
  Owner()->StartTask(CountFrames(frames, 3));
  ASSERT_EQ(frames.size(), 1u);
  Step(3);
  EXPECT_EQ(frames, (std::vector<uint64_t>{start, start + 1, start + 2, start + 3}));
}

Task WaitThenMark(bool& mark, WaitAwaiter wait) {
  co_await wait;
  mark = true;
}

TEST_F(TasksTest, WaitFramesAndSecondsCountScaledGameTime) {
  bool framesDone = false, secondsDone = false;
  auto* owner = Owner();
  owner->StartTask(WaitThenMark(framesDone, WaitFrames(3)));
  owner->StartTask(WaitThenMark(secondsDone, WaitSeconds(0.09f)));
  Step(2);
  EXPECT_FALSE(framesDone);
  Step();
  EXPECT_TRUE(framesDone);
  Time::SetTimeScale(0.5f);  // now each frame is 1/120 s of game time
  Step(3);
  EXPECT_FALSE(secondsDone);  // 3/60 + 3/120 = 0.075 s
  // The total is now 3/60 + 6/120 = 0.1 s, past the 0.09 s asked for.
  Step(3);
  EXPECT_TRUE(secondsDone);
}

// A count of 1 means the task is still waiting, and 2 that it got past the condition.
Task UntilFlag(bool& flag, int& steps) {
  ++steps;
  co_await WaitUntil([&] { return flag; });
  ++steps;
}

TEST_F(TasksTest, WaitUntilGoesOnAtOnceWhenItAlreadyHolds) {
  bool flag = true;
  int steps = 0;
  Owner()->StartTask(UntilFlag(flag, steps));
  EXPECT_EQ(steps, 2);
  flag = false;
  steps = 0;
  Owner("b")->StartTask(UntilFlag(flag, steps));
  Step(2);
  EXPECT_EQ(steps, 1);
  flag = true;
  Step();
  EXPECT_EQ(steps, 2);
}

Task Inner(std::vector<std::string>& log) {
  log.push_back("inner start");
  co_await NextFrame();
  log.push_back("inner end");
}
Task Outer(std::vector<std::string>& log) {
  log.push_back("outer start");
  co_await Inner(log);
  log.push_back("outer after");
  co_await NextFrame();
  log.push_back("outer end");
}

TEST_F(TasksTest, AwaitingATaskRunsItToItsEndAndResumesAtOnce) {
  std::vector<std::string> log;
  Owner()->StartTask(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  Step();
  // The outer task goes on in the very step in which the inner one ends, without losing a frame.
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer after"}));
  Step();
  EXPECT_EQ(log.back(), "outer end");
}

// The coroutine frame keeps its own copy of held, so the pointer's use count shows whether the
// frame still exists.
Task Forever(int& steps, std::shared_ptr<int> held) {
  (void)held;
  for (;;) {
    ++steps;
    co_await NextFrame();
  }
}

TEST_F(TasksTest, TasksStopWithTheirObjectAndReleaseTheirFrames) {
  int steps = 0;
  auto held = std::make_shared<int>(0);
  auto* owner = Owner();
  TaskId id = owner->StartTask(Forever(steps, held));
  Step(2);
  // One pass at the start and one for each of the two steps.
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(Component::IsTaskRunning(id));
  GameObject::Destroy(owner->gameObject());
  Step(2);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(Component::IsTaskRunning(id));
  EXPECT_EQ(held.use_count(), 1);  // the coroutine frame is gone
}

TEST_F(TasksTest, DeactivationStopsTasksAndInactiveObjectsRefuseThem) {
  int steps = 0;
  auto held = std::make_shared<int>(0);
  auto* owner = Owner();
  owner->StartTask(Forever(steps, held));
  owner->gameObject()->SetActive(false);
  Step(2);
  EXPECT_EQ(steps, 1);
  // A refused task gets id 0 and its body doesn't run at all, not even to the first wait, so steps
  // stays at 1.
  EXPECT_EQ(owner->StartTask(Forever(steps, held)), 0u);
  EXPECT_EQ(steps, 1);
}

Task DestroysItsOwner(Component* owner, bool& ranOn) {
  GameObject::Destroy(owner->gameObject());
  ranOn = true;  // the code after a self-destroy still runs safely to the next wait
  co_await NextFrame();
  // Reached only if the task were resumed after its owner is gone; ranOn still being true two
  // steps later shows that it wasn't.
  ranOn = false;
}

TEST_F(TasksTest, ATaskMayDestroyItsOwnObject) {
  bool ranOn = false;
  auto* owner = Owner();
  owner->StartTask(DestroysItsOwner(owner, ranOn));
  EXPECT_TRUE(ranOn);
  Step(2);
  EXPECT_TRUE(ranOn);
  EXPECT_EQ(World::Get().TaskCount(), 0u);
}

TEST_F(TasksTest, StopTaskEndsOnlyThatTask) {
  int a = 0, b = 0;
  auto held = std::make_shared<int>(0);
  auto* owner = Owner();
  TaskId ta = owner->StartTask(Forever(a, held));
  owner->StartTask(Forever(b, held));
  owner->StopTask(ta);
  Step(2);
  // The stopped task keeps its one pass from the start, while its neighbour on the same component
  // goes on to 3.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

}  // namespace
