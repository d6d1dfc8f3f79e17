// The framework's time helpers.
//
//   FrameTimer           counts frames towards a target, then fires once
//   UtilSystemGameTimer  this frame's delta times, reported as 0 while paused
//   UtilFPSCounter       frames per second over the last five frames, observable
//   UtilGameTimer        an in-game clock of one day, in seconds
//
// All read time from the engine's clock (engine/time.h). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "core/singleton_component.h"
#include "frame/observable.h"

namespace Zenfold {

// Counting runs only between OnStart and the finish. With target N, the first
// N calls of UpdateTimer count 1..N and return false (IsFinish is already true
// after call N); call N + 1 fires the callback and returns true.
class FrameTimer {
 public:
  FrameTimer(int targetFrame, std::function<void()> onFinish)
      : _targetFrame(targetFrame), _onFinish(std::move(onFinish)) {}

  // Back to frame 0, not counting.
  void Reset() {
    _frame = 0;
    _isTrigger = false;
  }
  // Back to frame 0, counting.
  void OnStart() {
    _frame = 0;
    _isTrigger = true;
  }
  // One frame; true on the call that finishes.
  bool UpdateTimer();
  // Finishes at once, counting or not: the callback fires.
  void OnFinish();
  bool IsFinish() const { return _frame >= _targetFrame; }
  int GetFrame() const { return _frame; }
  float GetProgress() const { return static_cast<float>(_frame) / static_cast<float>(_targetFrame); }

 private:
  int _frame = 0;
  int _targetFrame;
  bool _isTrigger = false;
  std::function<void()> _onFinish;
};

// Takes the frame's scaled delta and the fixed step every frame; while paused
// both read as 0, without changing the engine's time scale.
class UtilSystemGameTimer : public SingletonComponent<UtilSystemGameTimer> {
  ENGINE_COMPONENT(UtilSystemGameTimer)
 public:
  float GameDeltaTime() const { return isPause ? 0.f : gameDeltaTime; }
  float FixedGameDeltaTime() const { return isPause ? 0.f : fixedGameDeltaTime; }
  void PauseTimer() { isPause = true; }
  void ResumeTimer() { isPause = false; }
  bool IsPause() const { return isPause; }

 protected:
  void Update() override;

 private:
  float gameDeltaTime = 0;
  float fixedGameDeltaTime = 0;
  bool isPause = false;
};

// Starts measuring when first used: from then on, every frame's delta time
// (the engine's scaled delta) joins a window of the last BufferSize values,
// and each full window gives Current = 1 / (their average). Current has no
// value before the fifth measured frame. A frame of zero delta (time scale 0)
// in the window makes the average 0, and Current infinite, as the formula says.
class UtilFPSCounter {
 public:
  static constexpr int BufferSize = 5;
  static ReadOnlyObservable<float>& Current();
  // Tests: forgets the measured frames and the value; measuring goes on.
  static void ResetForTests();

  UtilFPSCounter() = delete;
};

// An in-game clock of one day, counted in whole seconds since midnight. The
// hour and minute come from the count through the float Per (just above 1/60)
// in single precision, so whole minutes and hours convert exactly.
class UtilGameTimer {
 public:
  static constexpr uint32_t MAX_TIME = 86399;
  static constexpr float Per = 0.016666668f;
  enum class TIME_TYPE { AM = 0, PM = 1 };

  int Year() const { return year; }
  void SetYear(int v) { year = v; }
  int Month() const { return month; }
  void SetMonth(int v) { month = v; }
  int Day() const { return day; }
  void SetDay(int v) { day = v; }

  uint32_t Hour() const;
  uint32_t Minute() const;
  uint32_t Sec() const { return _TimeCount_Sec % 60; }
  // These two take no part of their argument: they write back the count
  // recomposed from its own hour, minute and second, which leaves it as it was.
  void SetHour(uint32_t hour);
  void SetMinute(uint32_t minute);

  // One second on, held at the last second of the day.
  void AddSecCount();
  void AddSecCount(uint32_t add);
  void AddMinute(uint32_t add);
  TIME_TYPE GetTimeTypeNow() const { return Hour() > 11 ? TIME_TYPE::PM : TIME_TYPE::AM; }
  uint32_t TimeCountSec() const { return _TimeCount_Sec; }

 private:
  void Recompose();
  uint32_t _TimeCount_Sec = 0;
  int year = 0;
  int month = 0;
  int day = 0;
};

}  // namespace Zenfold
