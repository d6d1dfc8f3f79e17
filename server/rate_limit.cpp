/*
 * Counts events per key over a sliding window and answers how many seconds a full key has to wait.
 * RateLimiter keeps the times in memory, where events_ and byUse_ hold the same keys and change
 * together under mutex_. AccountLimit picks its place on every call from the dialect of the
 * database: its own RateLimiter, or rows read and written through limits_store. Times are expected
 * to be added in rising order, since both expiry and eviction look only at the front.
 */
#include "server/rate_limit.h"

#include <algorithm>

#include "engine/log.h"
#include "server/storage/limits_store.h"

namespace raid_server {

RateLimiter::RateLimiter(int limit, std::int64_t window, std::size_t maxKeys)
    : limit_(limit), window_(window), maxKeys_(maxKeys) {}

// An event stops counting exactly `window_` seconds after it: with a window of 600, one at 1000 is
// dropped at 1600.
void RateLimiter::Expire(std::deque<std::int64_t>& events, std::int64_t now) const {
  while (!events.empty() && events.front() <= now - window_) events.pop_front();
}

int RateLimiter::RetryAfter(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  return RetryAfterLocked(key, now);
}

void RateLimiter::Add(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  AddLocked(key, now);
}

int RateLimiter::AddUnlessFull(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (int wait = RetryAfterLocked(key, now)) return wait;
  AddLocked(key, now);
  return 0;
}

// Expects mutex_ to be held. std::mutex is not recursive, so AddUnlessFull has to use this and
// AddLocked rather than the public methods.
int RateLimiter::RetryAfterLocked(const std::string& key, std::int64_t now) {
  auto it = events_.find(key);
  if (it == events_.end()) return 0;
  std::deque<std::int64_t>& events = it->second.events;
  Expire(events, now);
  // With limit 5, window 600 and events at 100, 110, 120, 130 and 140, a call at 200 picks index
  // 0, gets freeAt 700 and answers 500.
  if (static_cast<int>(events.size()) < limit_) return 0;
  // Allowed again once enough of the oldest events have aged out.
  std::int64_t freeAt = events[events.size() - static_cast<std::size_t>(limit_)] + window_;
  return static_cast<int>(std::max<std::int64_t>(1, freeAt - now));
}

void RateLimiter::AddLocked(const std::string& key, std::int64_t now) {
  auto it = events_.find(key);
  if (it != events_.end()) {
    // Splicing moves the node without invalidating its iterator, so the entry's `use` stays right.
    byUse_.splice(byUse_.end(), byUse_, it->second.use);
  } else {
    if (events_.size() >= maxKeys_) {
      // Keys whose events have all aged out go first, then (still full of
      // live keys) the one whose latest event is oldest.
      auto dropFront = [this] {
        // The map entry goes first, because its key is read from the list node that pop_front
        // destroys.
        events_.erase(byUse_.front());
        byUse_.pop_front();
      };
      // Stops at the first key with a live event: the keys behind it were used later, so they are
      // live too.
      while (!byUse_.empty()) {
        std::deque<std::int64_t>& oldest = events_.find(byUse_.front())->second.events;
        Expire(oldest, now);
        if (!oldest.empty()) break;
        dropFront();
      }
      if (events_.size() >= maxKeys_ && !byUse_.empty()) dropFront();
    }
    it = events_.emplace(key, Entry{}).first;
    it->second.use = byUse_.insert(byUse_.end(), key);
  }
  std::deque<std::int64_t>& events = it->second.events;
  Expire(events, now);
  events.push_back(now);
  // Only the latest `limit_` events decide anything.
  while (static_cast<int>(events.size()) > limit_) events.pop_front();
}

void RateLimiter::Clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end()) return;
  // `use` lives in the map entry, so the list node is erased while that entry still exists.
  byUse_.erase(it->second.use);
  events_.erase(it);
}

AccountLimit::AccountLimit(std::string name, int limit, std::int64_t window)
    : name_(std::move(name)), limit_(limit), window_(window), memory_(limit, window) {}

int AccountLimit::RetryAfter(Connection& db, const std::string& key, std::int64_t now) {
  if (!LimitsCountedInDatabase(db.Kind())) return memory_.RetryAfter(key, now);
  // Asks for at most `limit_` times inside the window; fewer than that means there is room for
  // another event.
  const std::vector<std::int64_t> newest = limits_store::NewestEvents(db, name_, key, now - window_, limit_);
  if (static_cast<int>(newest.size()) < limit_) return 0;
  // Allowed again once the oldest of the `limit_` newest has aged out.
  return static_cast<int>(std::max<std::int64_t>(1, newest.back() + window_ - now));
}

void AccountLimit::Add(Database& db, const std::string& key, std::int64_t now) {
  if (!LimitsCountedInDatabase(db.Kind())) return memory_.Add(key, now);
  // A storage failure is logged and swallowed here, so the caller's request goes on although its
  // event is missing from the count.
  try {
    auto lease = db.Acquire();
    limits_store::AddEvent(*lease, name_, key, now, now - window_);
  } catch (const StorageError& error) {
    engine::LogWarning("account limit ", name_, ": not counted: ", error.what());
  }
}

int AccountLimit::AddUnlessFull(Database& db, const std::string& key, std::int64_t now) {
  if (!LimitsCountedInDatabase(db.Kind())) return memory_.AddUnlessFull(key, now);
  // Shared by servers, a check and a count cannot be one step: the caller
  // checked inside its transaction, and the event counts.
  Add(db, key, now);
  return 0;
}

void AccountLimit::Clear(Connection& db, const std::string& key) {
  if (!LimitsCountedInDatabase(db.Kind())) return memory_.Clear(key);
  limits_store::ClearEvents(db, name_, key);
}

}  // namespace raid_server
