// Flushes the WAL for the writer's commits, which do not sync it themselves
// (synchronous=NORMAL on that connection), and reports them durable after.
// Every commit waiting when a flush starts is covered by it, so one fdatasync
// serves all the batches committed while the one before it ran. Linux flushes
// a file's pages whichever descriptor asks, so the WAL has one of its own here.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace raid_server {

class WalSyncer {
 public:
  // How a descriptor's data reaches the disk: fdatasync, or a stand-in (tests).
  using SyncFunction = int (*)(int fd);

  // An empty `walPath`: no file to flush (an in-memory database); every commit is durable.
  explicit WalSyncer(std::string walPath, SyncFunction sync = nullptr);
  // What was queued is flushed and answered first.
  ~WalSyncer();
  WalSyncer(const WalSyncer&) = delete;
  WalSyncer& operator=(const WalSyncer&) = delete;

  // Runs `done(true)` on the sync thread once everything committed before
  // this call is on disk, `done(false)` when the flush failed.
  void Add(std::function<void(bool durable)> done);

 private:
  void Run();
  bool Flush();

  const std::string walPath_;
  const SyncFunction sync_;
  int fd_ = -1;
  ino_t inode_ = 0;
  dev_t device_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::function<void(bool)>> waiting_;
  std::thread thread_;
};

}  // namespace raid_server
