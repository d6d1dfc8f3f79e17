// The headless backend: no window and SDL's dummy sound driver (which consumes
// sound in real time, so playback lasts as long as in a windowed run). Frames
// advance a fixed 1/60 s and run as fast as the CPU allows; the design canvas
// is an offscreen surface drawn by SDL's software renderer, and only when a
// screenshot asks for it.
#pragma once

#include <memory>

#include "engine/platform/backend.h"

namespace engine::headless {

inline constexpr float kFrameStep = 1.f / 60.f;

// Null, with one error line, when SDL or the offscreen canvas cannot start.
std::unique_ptr<platform::Backend> CreateHeadlessBackend(const platform::BackendOptions& options);

}  // namespace engine::headless
