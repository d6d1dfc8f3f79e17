/*
 * Repeats one schedule step until stopped. A coroutine on the timer's strand hands each step to
 * the worker pool, awaits its end and then waits on the timer, so two steps of this object do not
 * overlap. The coroutine and the handler posted by Stop both use `this`, so the object has to
 * outlive them.
 */
#include "server/scheduler.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/log.h"
#include "server/raids.h"

namespace raid_server {

namespace asio = boost::asio;

Scheduler::Scheduler(asio::io_context& io, asio::thread_pool& workers, ServerState& state)
    : io_(io), workers_(workers), state_(state), timer_(asio::make_strand(io)) {}

void Scheduler::Start() {
  // Check often enough for the shortest configured period, at most once every 100 ms.
  std::int64_t shortest = std::min(state_.config.raidEvery, std::max<std::int64_t>(1, state_.config.battleDelay));
  // A quarter of the shortest period, kept within 100 to 1000 ms: 2 s gives 500 ms, and 4 s or
  // more gives 1000 ms.
  auto period = std::chrono::milliseconds(std::clamp<std::int64_t>(shortest * 1000 / 4, 100, 1000));
  asio::co_spawn(
      timer_.get_executor(),
      [this, period]() -> asio::awaitable<void> {
        while (!stopped_) {
          co_await asio::co_spawn(
              workers_,
              [this]() -> asio::awaitable<void> {
                // Caught inside the step, because an exception passing through the co_await would
                // end the loop for good.
                try {
                  // Of several processes on one database, one runs the schedule.
                  if (!state_.db.HoldsScheduleLock()) co_return;
                  auto lease = state_.db.Acquire();
                  auto now = static_cast<std::int64_t>(std::time(nullptr));
                  RunWithRetries([&] {
                    return RunRaidSchedule(*lease, state_.data, now, state_.config.raidEvery, state_.config.raidLead,
                                           state_.config.battleDelay);
                  });
                  // Due on the first step that holds the lock, then hourly. The next time is set
                  // after both clean-ups succeed, so a failure is tried again on the next step.
                  if (now >= nextSessionSweep_) {
                    RunWithRetries([&] { return ExpireSessions(*lease, now); });
                    RunWithRetries([&] { return ExpireLimitEvents(*lease, now); });
                    nextSessionSweep_ = now + 3600;
                  }
                } catch (const std::exception& e) {
                  engine::LogError("raid schedule: ", e.what());
                }
                co_return;
              },
              asio::use_awaitable);
          timer_.expires_after(period);
          // Cancelling the timer arrives as an error code instead of an exception, and the loop
          // goes back to test stopped_.
          boost::system::error_code ec;
          co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        }
      },
      asio::detached);
}

void Scheduler::Stop() {
  stopped_ = true;
  // Posted to the strand because a timer must not be used from two threads at once.
  asio::post(timer_.get_executor(), [this] { timer_.cancel(); });
}

}  // namespace raid_server
