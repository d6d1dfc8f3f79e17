/*
 * Implements a frame countdown, a per-frame copy of the engine's deltas, a frame rate measurement
 * and a one-day clock. The countdown advances only when its owner calls UpdateTimer, while the
 * frame rate is fed by a hook that its first use adds to the engine's world. The clock stores a
 * single count of seconds and derives hour and minute from it on request.
 */
#include "frame/timers.h"

#include "engine/time.h"
#include "engine/world.h"

namespace Zenfold {

bool FrameTimer::UpdateTimer() {
  if (!_isTrigger) return false;
  if (_frame < _targetFrame) {
    ++_frame;
    return false;
  }
  OnFinish();
  return true;
}

void FrameTimer::OnFinish() {
  if (_onFinish) _onFinish();
  // On an early finish this jumps to the target, so IsFinish holds from then on.
  _frame = _targetFrame;
  _isTrigger = false;
}

void UtilSystemGameTimer::Update() {
  gameDeltaTime = engine::Time::deltaTime();
  fixedGameDeltaTime = engine::Time::fixedDeltaTime();
}

namespace {

struct FpsState {
  ObservableValue<float> current;
  SlidingWindow<float, UtilFPSCounter::BufferSize> window;
};

FpsState& Fps() {
  // Made on first use, and from then on fed once a frame; the frame loop
  // keeps its systems across scene loads, so measuring never stops.
  static FpsState* state = [] {
    // Never deleted, because the hook below keeps using it.
    auto* s = new FpsState();
    engine::World::Get().AddBeforeUpdate([s] {
      s->window.Push(engine::Time::deltaTime());
      // Five deltas of 0.02 sum to 0.1 and average 0.02, which gives 50.
      if (s->window.full()) s->current.Set(1.f / (s->window.Sum() / UtilFPSCounter::BufferSize));
    });
    return s;
  }();
  return *state;
}

}  // namespace

ReadOnlyObservable<float>& UtilFPSCounter::Current() { return Fps().current; }

void UtilFPSCounter::ResetForTests() {
  Fps().window.Clear();
  Fps().current.Reset();
}

uint32_t UtilGameTimer::Hour() const {
  float h = static_cast<float>(_TimeCount_Sec) * Per;
  h = h * Per;  // each product rounded to single precision, as the clock defines it
  return static_cast<uint32_t>(h);
}

uint32_t UtilGameTimer::Minute() const {
  float m = static_cast<float>(_TimeCount_Sec) * Per;
  float h = m * Per;
  // Takes the whole hours out of the total minutes: 3725 seconds give m = 62.08 and h = 1.03, so
  // 62 - 60 = 2.
  return static_cast<uint32_t>(m) - static_cast<uint32_t>(h) * 60;
}

void UtilGameTimer::Recompose() { _TimeCount_Sec = Hour() * 3600 + Minute() * 60 + Sec(); }
void UtilGameTimer::SetHour(uint32_t) { Recompose(); }
void UtilGameTimer::SetMinute(uint32_t) { Recompose(); }

void UtilGameTimer::AddSecCount() { AddSecCount(1); }

void UtilGameTimer::AddSecCount(uint32_t add) {
  // Summed in 64 bits so that a large add cannot wrap past the limit check; 86390 + 20 is held at
  // 86399.
  uint64_t sum = static_cast<uint64_t>(_TimeCount_Sec) + add;
  _TimeCount_Sec = sum > MAX_TIME ? MAX_TIME : static_cast<uint32_t>(sum);
}

void UtilGameTimer::AddMinute(uint32_t add) {
  // Widened before multiplying: in 32 bits, 71582789 minutes would wrap to 44 seconds.
  uint64_t sum = static_cast<uint64_t>(_TimeCount_Sec) + static_cast<uint64_t>(add) * 60;
  _TimeCount_Sec = sum > MAX_TIME ? MAX_TIME : static_cast<uint32_t>(sum);
}

}  // namespace Zenfold
