// Writes the sessions held in memory (SessionBook) back to the database,
// through the writer, four times a second: every login and use since the last
// time in one later write, where each login had been a write and a disk flush
// of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/api_call.h"

namespace raid_server {

class SessionSaver {
 public:
  // A longer period writes a busy player's slots fewer times over: under load, saves every
  // 100 ms held the writer, on one of two cores, 6 % of the time, and p99 was three times
  // that of saves every 250 ms. A shorter one leaves fewer sessions unsaved at a crash,
  // whose pushed-out predecessors the cap then no longer knows of.
  static constexpr std::chrono::milliseconds kDefaultPeriod{250};

  SessionSaver(SessionBook& book, LaterWrites& writer, std::chrono::milliseconds period = kDefaultPeriod);
  ~SessionSaver();
  SessionSaver(const SessionSaver&) = delete;
  SessionSaver& operator=(const SessionSaver&) = delete;

  // Queues what is left for the writer, then ends the thread. Idempotent.
  // The writer's Stop() after it writes that too.
  void Stop();

 private:
  void Run();
  void Save();

  SessionBook& book_;
  LaterWrites& writer_;
  const std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace raid_server
