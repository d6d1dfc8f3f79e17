// Runs the raid schedule on a timer: opens upcoming raids and fights the ones
// whose battle time has come, in the one process that holds the database's
// schedule lock. The work itself runs on `workers` (not on the I/O threads);
// battles are simulated before the write lock is taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "server/api_call.h"

namespace raid_server {

class Scheduler {
 public:
  Scheduler(boost::asio::io_context& io, boost::asio::thread_pool& workers, ServerState& state);
  void Start();
  void Stop();

 private:
  boost::asio::io_context& io_;
  boost::asio::thread_pool& workers_;
  ServerState& state_;
  boost::asio::steady_timer timer_;
  std::atomic<bool> stopped_ = false;
  std::int64_t nextSessionSweep_ = 0;  // touched only by the schedule step, one at a time
};

}  // namespace raid_server
