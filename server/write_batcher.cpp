/*
 * Moves queued writes from any thread onto writer threads and answers each through its callback.
 * For PostgreSQL several threads take one job at a time; otherwise a single thread holds one
 * connection and runs jobs in batches under a shared transaction. The queue and the stop flag are
 * shared under one mutex, which is released while jobs run. Replies match jobs by index, so each
 * job run in a batch must yield exactly one reply, even a later write.
 */
#include "server/write_batcher.h"

#include <algorithm>

#include "engine/log.h"
#include "server/thread_name.h"

namespace raid_server {

WriteBatcher::WriteBatcher(Database& db, Router& router, std::chrono::milliseconds writeWait, int writers,
                           std::size_t maxBatch)
    : db_(db), router_(router), writeWait_(writeWait), maxBatch_(maxBatch) {
  if (db_.Kind() == Dialect::Postgres) {
    // A `writers` of 0 or less still starts one thread; with none, queued jobs would never be
    // answered.
    for (int i = 0; i < std::max(1, writers); ++i) {
      threads_.emplace_back([this] {
        NameThisThread("writer");
        RunSingly();
      });
    }
  } else {
    threads_.emplace_back([this] {
      NameThisThread("writer");
      Run();
    });
  }
}

WriteBatcher::~WriteBatcher() { Stop(); }

// The flag is set under the mutex so that a thread between testing its condition and sleeping
// cannot miss the wake-up. A second call finds no joinable thread and does nothing.
void WriteBatcher::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void WriteBatcher::Enqueue(const ApiRequest& request, std::function<void(ApiReply)> done) {
  Push({&request, Clock::now(), std::move(done), {}});
}

void WriteBatcher::Post(std::function<void(Connection&)> write) {
  // The empty callback lets the batch code call `done` on every job without asking its kind.
  Push({nullptr, Clock::now(), [](ApiReply) {}, std::move(write)});
}

void WriteBatcher::Push(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

namespace {

void RunLaterWrite(const std::function<void(Connection&)>& write, Connection& db) {
  WriteTransaction tx(db);
  write(db);
  tx.Commit();
}

// No one waits for a later write, so its failure is only logged, like a
// call's is only answered: neither fails the batch it ran in.
template <class Run>
void LoggingFailure(Run run) {
  try {
    run();
  } catch (const std::exception& error) {
    engine::LogWarning("later write: ", error.what());
  }
}

}  // namespace

ApiReply WriteBatcher::RunInBatch(const Job& job, Connection& db) {
  if (job.request) return router_.Handle(*job.request, db);
  LoggingFailure([&] { RunLaterWrite(job.write, db); });
  // An empty reply keeps the replies lined up with the jobs.
  return {};
}

void WriteBatcher::Run() {
  auto lease = db_.Acquire();
  // Declared after the lease: it is done with the connection before the lease returns it.
  std::unique_ptr<WriterUpkeep> upkeep = db_.UpkeepFor(*lease);
  std::deque<Job> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything answered
      // `batch` is empty here on every round, as leftovers went back to the queue. With a limit of
      // 512, 600 waiting jobs run as 512 and then 88.
      while (!queue_.empty() && batch.size() < maxBatch_) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    RunBatch(*lease, upkeep.get(), batch);
    if (upkeep) upkeep->BetweenBatches();
    if (!batch.empty()) {
      // Calls the batch did not get to (SQLite ended its transaction early) go first next time.
      std::lock_guard lock(mutex_);
      // Taken from the back and pushed to the front, which keeps the order: leftovers B, C before
      // a queued D give B, C, D. They keep their original queue time, so the wait already spent
      // still counts.
      while (!batch.empty()) {
        queue_.push_front(std::move(batch.back()));
        batch.pop_back();
      }
    }
  }
}

void WriteBatcher::RunSingly() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything answered
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    if (Clock::now() - job.queued > writeWait_) {
      job.done(ErrorReply(errors::Busy(kBusyRetryAfter)));
    } else if (job.request) {
      job.done(router_.Handle(*job.request));
    } else {
      LoggingFailure([&] {
        // Acquired inside the guard, so a failure to get a connection is logged as well, and
        // outside the retries, so each attempt uses the same lease.
        auto lease = db_.Acquire();
        RunWithRetries([&] { RunLaterWrite(job.write, *lease); });
      });
    }
  }
}

// Answers or hands back every job in `batch`: on return it holds only jobs that were not run
// because the transaction ended early.
void WriteBatcher::RunBatch(Connection& db, WriterUpkeep* upkeep, std::deque<Job>& batch) {
  std::vector<Job> jobs;
  const auto now = Clock::now();
  while (!batch.empty()) {
    Job job = std::move(batch.front());
    batch.pop_front();
    // Overdue jobs are answered before the transaction opens, so they take no time under the write
    // lock.
    if (now - job.queued > writeWait_) {
      job.done(ErrorReply(errors::Busy(kBusyRetryAfter)));
    } else {
      jobs.push_back(std::move(job));
    }
  }
  if (jobs.empty()) return;
  std::vector<ApiReply> replies;
  replies.reserve(jobs.size());
  bool committed = false, endedEarly = false;
  try {
    BatchTransaction tx(db);
    for (const Job& job : jobs) {
      replies.push_back(RunInBatch(job, db));
      // The call that ended the transaction already has its reply, so `replies.size()` counts it
      // among the failed ones.
      if (!db.InTransaction()) break;
    }
    if (db.InTransaction()) {
      tx.Commit();
      committed = true;
      if (upkeep) upkeep->Committed();
    } else {
      endedEarly = true;
      engine::LogError("write batch: the transaction ended early; ", replies.size(), " calls failed");
    }
  } catch (const StorageBusy& busy) {
    engine::LogWarning("write batch: ", busy.what());
    replies.assign(jobs.size(), ErrorReply(errors::Busy(kBusyRetryAfter)));
    for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].done(std::move(replies[i]));
    return;
  } catch (const std::exception& error) {
    engine::LogError("write batch failed: ", error.what());
  }
  if (committed && upkeep) {
    // Every call of a committed batch has its reply. They are answered once
    // the commit is on disk; the next batch runs meanwhile.
    upkeep->WhenDurable([jobs = std::move(jobs), replies = std::move(replies)](bool durable) mutable {
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].done(durable ? std::move(replies[i]) : ErrorReply(errors::Unexpected()));
      }
    });
    // Both vectors were moved into the callback, so the loop below must not run.
    return;
  }
  // If the third of five jobs ends the transaction, there are three replies: jobs one to three get
  // the unexpected error, four and five return to `batch`. After an exception the jobs without a
  // reply fail too and are not run again.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (i < replies.size()) {
      jobs[i].done(committed ? std::move(replies[i]) : ErrorReply(errors::Unexpected()));
    } else if (endedEarly) {
      batch.push_back(std::move(jobs[i]));  // not run yet: in the next batch
    } else {
      jobs[i].done(ErrorReply(errors::Unexpected()));
    }
  }
}

}  // namespace raid_server
