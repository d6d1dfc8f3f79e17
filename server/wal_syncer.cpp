#include "server/wal_syncer.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"
#include "server/thread_name.h"

namespace raid_server {

WalSyncer::WalSyncer(std::string walPath, SyncFunction sync)
    : walPath_(std::move(walPath)), sync_(sync ? sync : &::fdatasync) {
  thread_ = std::thread([this] {
    NameThisThread("wal-sync");
    Run();
  });
}

WalSyncer::~WalSyncer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void WalSyncer::Add(std::function<void(bool)> done) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(done));
  }
  wake_.notify_one();
}

void WalSyncer::Run() {
  std::vector<std::function<void(bool)>> flushing;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    flushing.swap(waiting_);
    lock.unlock();
    const bool durable = Flush();
    for (auto& done : flushing) done(durable);
    flushing.clear();
    lock.lock();
  }
}

bool WalSyncer::Flush() {
  if (walPath_.empty()) return true;  // nothing on disk to make sure of
  // The WAL is made anew only when every connection has closed it; a
  // descriptor on an older file would flush nothing of the new one.
  struct stat now {};
  if (::stat(walPath_.c_str(), &now) != 0) {
    // No WAL at all: it was checkpointed into the database, synced, and removed.
    if (errno == ENOENT) return true;
    engine::LogError("WAL sync: ", walPath_, ": ", std::strerror(errno));
    return false;
  }
  if (fd_ >= 0 && (now.st_ino != inode_ || now.st_dev != device_)) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) {
    fd_ = ::open(walPath_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened {};
    if (fd_ < 0 || ::fstat(fd_, &opened) != 0) {
      engine::LogError("WAL sync: cannot open ", walPath_, ": ", std::strerror(errno));
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      return false;
    }
    inode_ = opened.st_ino;
    device_ = opened.st_dev;
  }
  if (sync_(fd_) == 0) return true;
  engine::LogError("WAL sync: fdatasync ", walPath_, ": ", std::strerror(errno));
  return false;
}

}  // namespace raid_server
