// Work handed to the main thread by background threads (HTTP completions).
//
// Post may be called from any thread; Pump runs, on the main thread, everything
// posted before the call, in posting order. The frame loop calls
// MainThreadQueue::Pump() once per frame before the per-frame updates, so
// posted work sees the same world state as Update does. Work posted while
// Pump runs waits for the next Pump, which keeps one frame's work bounded.
//
// The queue is process-wide: use the static members (or the free-function
// spellings PostToMainThread / PumpMainThread, which do the same).
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
 public:
  static void Post(std::function<void()> work);
  // Runs the work posted so far; returns how many items ran. A throwing item is
  // logged and does not keep the items after it from running.
  static std::size_t Pump();
  // Drops everything not yet run (shutdown, tests).
  static void Clear();
  static std::size_t PendingCount();
};

inline void PostToMainThread(std::function<void()> work) { MainThreadQueue::Post(std::move(work)); }
inline std::size_t PumpMainThread() { return MainThreadQueue::Pump(); }

}  // namespace engine
