// The writer: every API call that may write is queued here and answered only
// after the transaction that holds it has committed.
//
// Group commit (SQLite): the calls run on one writer thread, and the calls that
// queued up meanwhile share one write transaction, each inside its own
// savepoint (a refused call undoes only its own changes). Their answers go out
// only after the batch's COMMIT has returned, so with synchronous=FULL an
// acknowledged change is on disk, while one fsync serves the whole batch.
//
// [Contract]
// - SQLite: calls run one at a time in the order they were queued; a
//   read-then-write of one call sees everything the calls before it did.
// - A call that waited in the queue longer than the write wait, or whose batch
//   could not take the write lock within it, answers busy and wrote nothing.
// - A batch whose COMMIT fails answers every call of it with the unexpected
//   error: none of their changes were kept.
// - Stop() answers what is queued, then the threads end.
// - A later write (Post) runs in its own savepoint of a batch (PostgreSQL: its
//   own transaction, run again when raced); its failure is only logged.
//
// [Checkpoints] The store's WriterUpkeep runs beside the writer (SQLite: the
// writer's commits do not copy the WAL back into the database; a thread of its
// own does that after every few batches, so no batch waits for a checkpoint's
// writes and syncs, and the writer restarts a WAL grown long between batches).
//
// [PostgreSQL] There a serialisation failure is not undone by rolling back to
// a savepoint: the whole transaction must run again, and one raced call would
// fail the calls batched with it. So calls are not batched: each runs in a
// transaction of its own on one of `writers` threads, run again on a conflict
// (Router::Handle), and is answered once that transaction has committed. The
// queue and its busy rule are the same.
#pragma once

#include <utility>  // before asio: C++20 coroutine support in Boost 1.74 needs it

#include <boost/asio/async_result.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/api_call.h"
#include "server/router.h"

namespace raid_server {

class WriteBatcher final : public LaterWrites {
 public:
  // `writers`: the threads that run calls one transaction each (PostgreSQL); SQLite has one writer.
  WriteBatcher(Database& db, Router& router, std::chrono::milliseconds writeWait, int writers = 1,
               std::size_t maxBatch = 512);
  ~WriteBatcher();
  WriteBatcher(const WriteBatcher&) = delete;
  WriteBatcher& operator=(const WriteBatcher&) = delete;

  // Runs the call on the writer; completes with its reply, on the executor
  // associated with the completion handler, once the batch is committed.
  // `request` must outlive the operation.
  template <class Token>
  auto AsyncHandle(const ApiRequest& request, Token&& token) {
    return boost::asio::async_initiate<Token, void(ApiReply)>(
        [this, &request](auto handler) {
          auto shared = std::make_shared<decltype(handler)>(std::move(handler));
          Enqueue(request, [shared](ApiReply reply) {
            auto executor = boost::asio::get_associated_executor(*shared);
            boost::asio::post(executor,
                              [shared, reply = std::move(reply)]() mutable { (*shared)(std::move(reply)); });
          });
        },
        token);
  }

  // Queued like a call, answered to no one; dropped by the busy rule like a call.
  void Post(std::function<void(Connection&)> write) override;

  // Answers the queued calls, then ends the writer thread. Idempotent.
  void Stop();

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    const ApiRequest* request;  // null for a later write
    Clock::time_point queued;
    std::function<void(ApiReply)> done;
    std::function<void(Connection&)> write;  // a later write's
  };

  void Enqueue(const ApiRequest& request, std::function<void(ApiReply)> done);
  void Push(Job job);
  void Run();
  void RunBatch(Connection& db, WriterUpkeep* upkeep, std::deque<Job>& batch);
  void RunSingly();  // PostgreSQL
  ApiReply RunInBatch(const Job& job, Connection& db);

  Database& db_;
  Router& router_;
  const std::chrono::milliseconds writeWait_;
  const std::size_t maxBatch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace raid_server
