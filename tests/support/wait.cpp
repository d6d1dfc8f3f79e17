/*
 * Polls a condition between steps until it holds or time runs out; WorldFramesUntil is the same
 * loop with a world frame and a short sleep as its step.
 */
#include "support/wait.h"

#include <thread>

#include "engine/world.h"

namespace testsupport {

bool RepeatUntil(const std::function<bool()>& done, const std::function<void()>& step, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // Looked at between steps, so one slow step can overrun the limit.
    if (std::chrono::steady_clock::now() > until) return false;
    step();
  }
  return true;
}

bool WorldFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return RepeatUntil(
      done,
      [] {
        engine::World::Get().Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      limit);
}

}  // namespace testsupport
