// Waiting in tests for something other threads, the frame loop or a child
// process bring about: a step (a frame, a pump of main-thread work, a short
// sleep) runs until a condition holds. Bounded in wall-clock time, so that a
// fault fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Runs `step` until `done` holds (checked first); false when `limit` passed first.
bool RepeatUntil(const std::function<bool()>& done, const std::function<void()>& step, std::chrono::milliseconds limit);

// Frames of engine::World (1/60 s each) with a millisecond's pause after each, to
// leave the processor to the threads they wait on, until `done` holds; false
// when `limit` passed first.
bool WorldFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace testsupport
