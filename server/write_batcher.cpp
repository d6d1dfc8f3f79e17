#include "server/write_batcher.h"

#include "engine/log.h"

namespace raid_server {

namespace {
constexpr int kBusyRetryAfter = 2;  // seconds, as for a write lock held past the wait
constexpr int kCommitsPerCheckpoint = 8;
constexpr auto kCheckpointEvery = std::chrono::milliseconds(500);  // at the latest, when anything was committed
// Past this many WAL frames (4 KiB pages) the WAL is started over. Readers that
// never all pause leave a PASSIVE checkpoint always a little behind the writer,
// and a WAL that only grows makes every read and checkpoint slower.
constexpr std::int64_t kRestartFrames = 4096;
}

WriteBatcher::WriteBatcher(Database& db, Router& router, std::chrono::milliseconds writeWait, std::size_t maxBatch)
    : db_(db),
      router_(router),
      writeWait_(writeWait),
      maxBatch_(maxBatch),
      thread_([this] { Run(); }),
      checkpointer_([this] { RunCheckpoints(); }) {}

WriteBatcher::~WriteBatcher() { Stop(); }

void WriteBatcher::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  checkpointWake_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (checkpointer_.joinable()) checkpointer_.join();
}

void WriteBatcher::Enqueue(const ApiRequest& request, std::function<void(ApiReply)> done) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({&request, Clock::now(), std::move(done)});
  }
  wake_.notify_one();
}

void WriteBatcher::RunCheckpoints() {
  auto lease = db_.Acquire();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    checkpointWake_.wait_for(lock, kCheckpointEvery,
                             [this] { return stopping_ || commitsSinceCheckpoint_ >= kCommitsPerCheckpoint; });
    if (commitsSinceCheckpoint_ == 0) continue;
    commitsSinceCheckpoint_ = 0;
    lock.unlock();
    try {
      // PASSIVE: copies what no reader still needs, never waits for the writer or readers.
      Statement& passive = lease->Prepare("PRAGMA wal_checkpoint(PASSIVE)");
      const std::int64_t frames = passive.Step() ? passive.Int(1) : 0;
      passive.Reset();
      // Starting the WAL over needs a moment with no writer: the writer
      // itself does it between two batches.
      if (frames > kRestartFrames) restartWanted_ = true;
    } catch (const StorageError& error) {
      engine::LogWarning("checkpoint: ", error.what());
    }
    lock.lock();
  }
}

void WriteBatcher::Run() {
  auto lease = db_.Acquire();
  lease->ExecScript("PRAGMA wal_autocheckpoint=0");
  struct RestoreCheckpoints {
    Connection& db;
    ~RestoreCheckpoints() {
      try {
        db.ExecScript("PRAGMA wal_autocheckpoint=1000");  // the connection goes back to the pool
      } catch (const StorageError&) {
      }
    }
  } restore{*lease};
  std::deque<Job> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything answered
      while (!queue_.empty() && batch.size() < maxBatch_) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    RunBatch(*lease, batch);
    if (restartWanted_.exchange(false)) {
      try {
        // Copies what the checkpoint thread has not, waits for the readers
        // still on old frames (reads are short) and begins the WAL again.
        lease->Prepare("PRAGMA wal_checkpoint(RESTART)").Run();
      } catch (const StorageError& error) {
        engine::LogWarning("checkpoint: ", error.what());
      }
    }
    if (!batch.empty()) {
      // Calls the batch did not get to (SQLite ended its transaction early) go first next time.
      std::lock_guard lock(mutex_);
      while (!batch.empty()) {
        queue_.push_front(std::move(batch.back()));
        batch.pop_back();
      }
    }
  }
}

void WriteBatcher::RunBatch(Connection& db, std::deque<Job>& batch) {
  std::vector<Job> jobs;
  const auto now = Clock::now();
  while (!batch.empty()) {
    Job job = std::move(batch.front());
    batch.pop_front();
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
      replies.push_back(router_.Handle(*job.request, db));
      if (!db.InTransaction()) break;
    }
    if (db.InTransaction()) {
      tx.Commit();
      committed = true;
      bool checkpoint = false;
      {
        std::lock_guard lock(mutex_);
        checkpoint = ++commitsSinceCheckpoint_ >= kCommitsPerCheckpoint;
      }
      if (checkpoint) checkpointWake_.notify_one();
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
