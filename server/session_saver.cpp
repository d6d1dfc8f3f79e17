/*
 * A thread wakes once a period and, if the book has unsaved sessions, queues one write for the
 * writer. Stop() ends the thread and queues a last one.
 */
#include "server/session_saver.h"

#include "server/thread_name.h"

namespace raid_server {

SessionSaver::SessionSaver(SessionBook& book, LaterWrites& writer, std::chrono::milliseconds period)
    : book_(book), writer_(writer), period_(period) {
  if (!book_.Enabled()) return;
  thread_ = std::thread([this] {
    NameThisThread("session-saver");
    Run();
  });
}

SessionSaver::~SessionSaver() { Stop(); }

void SessionSaver::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  // After the join, so changes made since the thread's last round are queued too.
  Save();
}

void SessionSaver::Save() {
  if (!book_.HasUnsaved()) return;
  // What the book holds when the write runs, not when it was queued: one write takes everything.
  writer_.Post([&book = book_](Connection& db) { SaveSessions(book, db); });
}

void SessionSaver::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (wake_.wait_for(lock, period_, [this] { return stopping_; })) break;
    // Unlocked so Stop() need not wait for Save(); wait_for tests stopping_ before sleeping, so a
    // notify sent meanwhile is not missed.
    lock.unlock();
    Save();
    lock.lock();
  }
}

}  // namespace raid_server
