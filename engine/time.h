// The one clock of the game. Components read time from here, never from SDL:
// the frame loop advances it, and the global time scale pauses or speeds it.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime() { return delta_ * scale_; }
  static float unscaledDeltaTime() { return delta_; }
  static double time() { return time_; }                  // scaled seconds since start
  static double unscaledTime() { return unscaledTime_; }
  static float timeScale() { return scale_; }
  static void SetTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
  // The step of a fixed-rate simulation (seconds). The frame loop runs none of
  // its own; components that step at a fixed rate read it from here.
  static float fixedDeltaTime() { return fixedDelta_; }
  static void SetFixedDeltaTime(float seconds) { fixedDelta_ = seconds > 0 ? seconds : 0.02f; }
  static uint64_t frameCount() { return frame_; }
  static int targetFrameRate() { return targetFps_; }
  static void SetTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 60; }

  // Frame loop only: start a new frame that lasted `delta` real seconds.
  static void BeginFrame(float delta);
  // Tests: back to frame 0.
  static void Reset();

 private:
  static inline float delta_ = 0;
  static inline float scale_ = 1;
  static inline float fixedDelta_ = 0.02f;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline uint64_t frame_ = 0;
  static inline int targetFps_ = 60;
};

}  // namespace engine
