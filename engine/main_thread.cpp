/*
 * Gathers posted callables in one mutex-guarded list, which Pump and Clear empty by swapping it
 * with a local one. The lock is held just for the swap, so an item being run or destroyed may call
 * Post without deadlock.
 */
#include "engine/main_thread.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
  // Calling an empty std::function would throw in Pump.
  if (!work) return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(work));
}

std::size_t MainThreadQueue::Pump() {
  Queue& q = TheQueue();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.items);
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      LogError("main-thread work ended by an exception: ", e.what());
    } catch (...) {
      LogError("main-thread work ended by an unknown exception");
    }
  }
  // Items that threw are counted too.
  return batch.size();
}

void MainThreadQueue::Clear() {
  Queue& q = TheQueue();
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.items);
  }
  // Destroyed outside the lock: captured state may post again from a destructor.
}

std::size_t MainThreadQueue::PendingCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.items.size();
}

}  // namespace engine
