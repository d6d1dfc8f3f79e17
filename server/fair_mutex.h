// A timed mutex that hands itself out in arrival order. The writer thread
// takes the write lock again the moment it lets go of it, batch after batch;
// with a plain mutex another writer (the raid schedule) could wait out its
// whole write wait behind it. Here whoever asked first goes next.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace raid_server {

class FairTimedMutex {
 public:
  template <class Clock, class Duration>
  bool try_lock_until(const std::chrono::time_point<Clock, Duration>& deadline) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    if (!turns_.wait_until(lock, deadline, [&] { return serving_ == ticket && !held_; })) {
      // Give up the place: a ticket skipped is a ticket served.
      skipped_.push_back(ticket);
      Advance();
      turns_.notify_all();
      return false;
    }
    held_ = true;
    return true;
  }
  bool try_lock() { return try_lock_until(std::chrono::steady_clock::now()); }
  void lock() {
    while (!try_lock_until(std::chrono::steady_clock::now() + std::chrono::hours(1))) {
    }
  }
  void unlock() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
      ++serving_;
      Advance();
    }
    turns_.notify_all();
  }

 private:
  // Moves past the tickets of callers that stopped waiting.
  void Advance() {
    for (bool moved = true; moved;) {
      moved = false;
      for (auto it = skipped_.begin(); it != skipped_.end(); ++it) {
        if (*it == serving_) {
          skipped_.erase(it);
          ++serving_;
          moved = true;
          break;
        }
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable turns_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
  bool held_ = false;
  std::vector<std::uint64_t> skipped_;
};

}  // namespace raid_server
