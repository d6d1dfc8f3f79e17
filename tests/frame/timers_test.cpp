// The framework's timers: the frame counter, the pausable delta times, the
// frame rate over a sliding window and the one-day game clock.
#include <gtest/gtest.h>

#include <bit>

#include "engine/time.h"
#include "engine/world.h"
#include "frame/observable.h"
#include "frame/timers.h"

using namespace Zenfold;

namespace {

// ---------------------------------------------------------------- FrameTimer

TEST(FrameTimer, FiresOnTheCallAfterTheTargetIsReached) {
  // With target 3, calls 1 to 3 count up to 3 and IsFinish holds from call 3, but only call 4
  // returns true. With target 0 the first call already returns true.
  for (int target : {0, 1, 3, 10}) {
    SCOPED_TRACE(testing::Message() << "target " << target);
    int fired = 0;
    FrameTimer timer(target, [&] { ++fired; });
    timer.OnStart();
    int firstFinished = -1, trueAt = -1;
    // Goes two calls past the expected one, so that a second true or a second callback would be
    // caught.
    for (int call = 1; call <= target + 3; ++call) {
      bool done = timer.UpdateTimer();
      if (timer.IsFinish() && firstFinished < 0) firstFinished = call;
      if (done) {
        EXPECT_EQ(trueAt, -1) << "true only once";
        trueAt = call;
      }
      // The counter stops at the target: with target 0 it still reads 0 after the first call.
      EXPECT_EQ(timer.GetFrame(), std::min(call, target));
    }
    EXPECT_EQ(trueAt, target + 1);
    EXPECT_EQ(firstFinished, target == 0 ? 1 : target);
    EXPECT_EQ(fired, 1);
  }
}

TEST(FrameTimer, CountsOnlyWhileStarted) {
  int fired = 0;
  FrameTimer timer(4, [&] { ++fired; });
  EXPECT_FALSE(timer.UpdateTimer());
  EXPECT_EQ(timer.GetFrame(), 0) << "a timer never started does not count";

  timer.OnStart();
  timer.UpdateTimer();
  timer.UpdateTimer();
  // Two counted frames out of four give 0.5.
  EXPECT_FLOAT_EQ(timer.GetProgress(), 0.5f);
  timer.Reset();
  EXPECT_EQ(timer.GetFrame(), 0);
  EXPECT_FALSE(timer.UpdateTimer());
  EXPECT_EQ(timer.GetFrame(), 0) << "Reset stops counting";

  // Finishing by hand at frame 0 moves the progress straight to 1. The later update neither
  // returns true nor fires the callback again.
  timer.OnFinish();
  EXPECT_EQ(fired, 1) << "finishing fires even when not counting";
  EXPECT_TRUE(timer.IsFinish());
  EXPECT_FLOAT_EQ(timer.GetProgress(), 1);
  EXPECT_FALSE(timer.UpdateTimer()) << "a finished timer stops";
  EXPECT_EQ(fired, 1);

  // Starting again clears both the count and the finished state.
  timer.OnStart();
  EXPECT_EQ(timer.GetFrame(), 0);
  EXPECT_FALSE(timer.IsFinish()) << "it can run again";

  FrameTimer silent(1, nullptr);
  silent.OnStart();
  // The first update reaches the target of 1, and the next one is the call that returns true.
  silent.UpdateTimer();
  EXPECT_TRUE(silent.UpdateTimer()) << "no callback is fine";
}

// ---------------------------------------------------------------- delta times

class TimersWorld : public ::testing::Test {
 protected:
  // Engine time is global, so a time scale or fixed step set by one test would otherwise leak into
  // the next.
  void SetUp() override { engine::Time::Reset(); }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::World::Get().Step(0);
    engine::Time::Reset();
  }
};

TEST_F(TimersWorld, SystemTimerReportsScaledDeltasAndZeroWhilePaused) {
  auto* timer = engine::GameObject::Create("timer")->AddComponent<UtilSystemGameTimer>();
  // The instance is available as soon as the component is added, before any frame.
  EXPECT_EQ(UtilSystemGameTimer::Instance(), timer);
  engine::Time::SetFixedDeltaTime(0.025f);
  engine::Time::SetTimeScale(2);
  engine::World::Get().Step(1.f / 60);
  // A frame of 1/60 s at scale 2 gives 2/60 s. The fixed delta keeps its set value and is not
  // scaled.
  EXPECT_FLOAT_EQ(timer->GameDeltaTime(), 2.f / 60);
  EXPECT_FLOAT_EQ(timer->FixedGameDeltaTime(), 0.025f);

  timer->PauseTimer();
  EXPECT_EQ(timer->GameDeltaTime(), 0);
  EXPECT_EQ(timer->FixedGameDeltaTime(), 0);
  // This frame runs while the timer is paused. Its delta of 2/30 s is what the timer reports after
  // ResumeTimer below.
  engine::World::Get().Step(1.f / 30);
  EXPECT_EQ(timer->GameDeltaTime(), 0) << "still 0 in later frames";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2) << "pausing the timer leaves the game's time alone";

  timer->ResumeTimer();
  EXPECT_FLOAT_EQ(timer->GameDeltaTime(), 2.f / 30) << "the frame's value, kept while paused";
  // A time scale of 0 stops only the frame delta, while pausing the timer zeroes the fixed delta
  // as well.
  engine::Time::SetTimeScale(0);
  engine::World::Get().Step(1.f / 60);
  EXPECT_EQ(timer->GameDeltaTime(), 0);
  EXPECT_FLOAT_EQ(timer->FixedGameDeltaTime(), 0.025f);
}

TEST_F(TimersWorld, FrameRateIsTheInverseAverageOfTheLastFiveDeltas) {
  auto& current = UtilFPSCounter::Current();
  // The counter is shared by the whole process, so frames stepped by earlier tests must not count
  // towards its window.
  UtilFPSCounter::ResetForTests();
  std::vector<float> told;
  Subscription sub = current.Subscribe([&](const float& v) { told.push_back(v); });

  // No counter component is created here: stepping the world is enough to feed it.
  for (int i = 0; i < 4; ++i) engine::World::Get().Step(1.f / 60);
  EXPECT_FALSE(current.HasValue()) << "no value before the fifth frame";
  engine::World::Get().Step(1.f / 60);
  ASSERT_TRUE(current.HasValue());
  EXPECT_NEAR(current.Value(), 60, 1e-3);

  // Five frames over 1/10 s are 50 frames a second.
  engine::World::Get().Step(1.f / 30);  // window: four of 1/60 and one of 1/30 = 1/10 s
  EXPECT_NEAR(current.Value(), 50, 1e-3);
  for (int i = 0; i < 4; ++i) engine::World::Get().Step(1.f / 20);
  // window: 1/30 and four of 1/20 = 7/30 s over five frames
  EXPECT_NEAR(current.Value(), 5 / (7.f / 30), 1e-3);
  // Ten frames have run and the first four gave no value, which leaves six.
  EXPECT_EQ(told.size(), 6u) << "one value a frame from the fifth on";

  // After this the counter goes on measuring but no longer tells this subscriber.
  sub.Dispose();
  engine::World::Get().Step(1.f / 60);
  EXPECT_EQ(told.size(), 6u);

  // Each frame of 1/60 s now counts as 1/120 s. Five of them are stepped so that no unscaled delta
  // is left in the window.
  engine::Time::SetTimeScale(0.5f);
  for (int i = 0; i < 5; ++i) engine::World::Get().Step(1.f / 60);
  EXPECT_NEAR(current.Value(), 120, 1e-2) << "measured on the game's scaled time";
}

TEST(Observable, SubscriptionsMayChangeWhileValuesAreTold) {
  ObservableValue<int> value;
  std::vector<std::string> log;
  // Declared before the first subscription because that callback captures it by reference and
  // disposes of it.
  Subscription second;
  Subscription first = value.Subscribe([&](const int& v) {
    log.push_back("first " + std::to_string(v));
    // The second subscriber comes later in the same walk, so it must not be told the value 1.
    second.Dispose();  // ends the other one in the middle of the walk
  });
  second = value.Subscribe([&](const int& v) { log.push_back("second " + std::to_string(v)); });
  Subscription late;
  Subscription adder = value.Subscribe([&](const int& v) {
    // A subscriber added during a walk is not told the current value. It gets 2 as its first.
    if (v == 1) late = value.Subscribe([&](const int& w) { log.push_back("late " + std::to_string(w)); });
  });
  value.Set(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
  EXPECT_EQ(value.SubscriberCount(), 3u) << "first, adder and late";
  adder.Dispose();
  {
    // The subscription ends with its scope, so this subscriber sees 2 but not 3.
    Subscription scoped = value.Subscribe([&](const int& v) { log.push_back("scoped " + std::to_string(v)); });
    value.Set(2);
  }
  value.Set(3);
  // Subscribers are told in the order in which they subscribed, also when one of them was added
  // during a walk.
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "late 2", "scoped 2", "first 3", "late 3"}));
  EXPECT_EQ(value.Value(), 3);
}

// ---------------------------------------------------------------- game clock

TEST(UtilGameTimer, PerIsTheFloatNearestToASixtieth) {
  // Comparing the bit patterns asks for exactly this float, where a tolerance would also accept
  // its neighbours.
  EXPECT_EQ(std::bit_cast<uint32_t>(UtilGameTimer::Per), 0x3C888889u);
}

TEST(UtilGameTimer, EverySecondOfTheDayConvertsBackToItself) {
  UtilGameTimer clock;
  // Covers all 86400 seconds of a day. The last pass adds one more second at the limit, which the
  // check after the loop expects to be held.
  for (uint32_t s = 0; s <= UtilGameTimer::MAX_TIME; ++s) {
    ASSERT_EQ(clock.TimeCountSec(), s);
    // For example, second 3661 must split into 1 hour, 1 minute and 1 second. A fatal assertion
    // stops at the first wrong second and does not report thousands.
    ASSERT_EQ(clock.Hour() * 3600 + clock.Minute() * 60 + clock.Sec(), s) << "at second " << s;
    // The sum alone would also accept 0 hours and 60 minutes for second 3600.
    ASSERT_LT(clock.Minute(), 60u);
    clock.AddSecCount();
  }
  EXPECT_EQ(clock.TimeCountSec(), UtilGameTimer::MAX_TIME) << "held at the last second";
}

TEST(UtilGameTimer, HourMinuteSecondAndHalfOfTheDay) {
  struct Case {
    uint32_t seconds, hour, minute, sec;
    UtilGameTimer::TIME_TYPE type;
  };
  using T = UtilGameTimer::TIME_TYPE;
  // The values sit on both sides of each carry. Second 43199 is 11:59:59 and still AM, and 43200
  // is 12:00:00 and the first PM second.
  const Case cases[] = {
      {0, 0, 0, 0, T::AM},        {59, 0, 0, 59, T::AM},      {60, 0, 1, 0, T::AM},
      {3599, 0, 59, 59, T::AM},   {3600, 1, 0, 0, T::AM},     {43199, 11, 59, 59, T::AM},
      {43200, 12, 0, 0, T::PM},   {86399, 23, 59, 59, T::PM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s");
    UtilGameTimer clock;
    // A new clock starts at 0, so adding the seconds once sets the time.
    clock.AddSecCount(c.seconds);
    EXPECT_EQ(clock.Hour(), c.hour);
    EXPECT_EQ(clock.Minute(), c.minute);
    EXPECT_EQ(clock.Sec(), c.sec);
    EXPECT_EQ(clock.GetTimeTypeNow(), c.type);
  }
}

TEST(UtilGameTimer, AddingPastTheEndOfTheDayHoldsAtTheLastSecond) {
  struct Case {
    const char* name;
    uint32_t start;
    std::function<void(UtilGameTimer&)> add;
    uint32_t expected;
  };
  // 86394 + 10 is 86404, which is held at 86399. In 32 bits 5 + 0xFFFFFFFF would wrap to 4, so
  // expecting 86399 there shows that the limit is applied without wrapping.
  const Case cases[] = {
      {"ten seconds, five before the end", 86394, [](UtilGameTimer& c) { c.AddSecCount(10); }, 86399},
      {"a minute, fifty seconds before the end", 86349, [](UtilGameTimer& c) { c.AddMinute(1); }, 86399},
      {"a minute well before the end", 100, [](UtilGameTimer& c) { c.AddMinute(2); }, 220},
      {"one second at the last", 86399, [](UtilGameTimer& c) { c.AddSecCount(); }, 86399},
      {"a sum past the 32-bit range", 5, [](UtilGameTimer& c) { c.AddSecCount(0xFFFFFFFFu); }, 86399},
      {"minutes past the 32-bit range", 5, [](UtilGameTimer& c) { c.AddMinute(0x10000000u); }, 86399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtilGameTimer clock;
    // Brings the clock to the start value first, so that the addition under test begins from
    // there.
    clock.AddSecCount(c.start);
    c.add(clock);
    EXPECT_EQ(clock.TimeCountSec(), c.expected);
  }
}

TEST(UtilGameTimer, DateFieldsAreKeptAndTheTimeSettersChangeNothing) {
  UtilGameTimer clock;
  clock.SetYear(2026);
  clock.SetMonth(12);
  clock.SetDay(24);
  EXPECT_EQ(clock.Year(), 2026);
  EXPECT_EQ(clock.Month(), 12);
  EXPECT_EQ(clock.Day(), 24);
  // 12345 s is 3:25:45. Setting the hour to 7 and the minute to 30 leaves this count as it is, so
  // only the adding methods move the time here.
  clock.AddSecCount(12345);
  clock.SetHour(7);
  clock.SetMinute(30);
  EXPECT_EQ(clock.TimeCountSec(), 12345u);
}

}  // namespace
