/*
 * Carries the parts of the task coroutines that are not inline: how a task ends, the conditions
 * the waits poll, and the clocks those conditions compare against.
 */
#include "engine/task.h"

#include "engine/log.h"
#include "engine/time.h"

namespace engine {

std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
  auto& p = h.promise();
  p.done = true;
  if (p.parent) {
    // The parent runs on at once and may destroy this frame along with the awaited Task, so its
    // link goes first.
    p.parent.promise().child = {};
    return p.parent;
  }
  return std::noop_coroutine();
}

void TaskPromise::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError("task ended by an exception: ", e.what());
  } catch (...) {
    LogError("task ended by an unknown exception");
  }
}

WaitAwaiter WaitFrames(int frames) {
  // For 3 frames the polls leave 2, 1 and 0, and the third one passes; a zero or negative count
  // passes at the first.
  return {[left = frames]() mutable { return --left <= 0; }};
}

WaitAwaiter WaitSeconds(float seconds) {
  double until = Time::time() + seconds;
  return {[until] { return Time::time() >= until; }};
}

WaitAwaiter WaitSecondsRealtime(float seconds) {
  double until = Time::unscaledTime() + seconds;
  return {[until] { return Time::unscaledTime() >= until; }};
}

void Time::BeginFrame(float delta) {
  delta_ = delta < 0 ? 0 : delta;
  time_ += static_cast<double>(delta_) * scale_;
  unscaledTime_ += delta_;
  ++frame_;
}

void Time::Reset() {
  delta_ = 0;
  scale_ = 1;
  time_ = 0;
  unscaledTime_ = 0;
  frame_ = 0;
  fixedDelta_ = 0.02f;
}

}  // namespace engine
