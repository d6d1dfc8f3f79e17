#include "server/rate_limit.h"

#include <algorithm>

namespace raid_server {

RateLimiter::RateLimiter(int limit, std::int64_t window, std::size_t maxKeys)
    : limit_(limit), window_(window), maxKeys_(maxKeys) {}

void RateLimiter::Expire(std::deque<std::int64_t>& events, std::int64_t now) const {
  while (!events.empty() && events.front() <= now - window_) events.pop_front();
}

int RateLimiter::RetryAfter(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end()) return 0;
  Expire(it->second, now);
  if (static_cast<int>(it->second.size()) < limit_) return 0;
  // Allowed again once enough of the oldest events have aged out.
  std::int64_t freeAt = it->second[it->second.size() - static_cast<std::size_t>(limit_)] + window_;
  return static_cast<int>(std::max<std::int64_t>(1, freeAt - now));
}

void RateLimiter::Add(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (events_.size() >= maxKeys_ && !events_.count(key)) {
    for (auto it = events_.begin(); it != events_.end();) {
      Expire(it->second, now);
      it = it->second.empty() ? events_.erase(it) : std::next(it);
    }
    if (events_.size() >= maxKeys_) {
      // Still full of live keys: forget the one whose latest event is oldest.
      auto oldest = std::min_element(events_.begin(), events_.end(),
                                     [](const auto& a, const auto& b) { return a.second.back() < b.second.back(); });
      events_.erase(oldest);
    }
  }
  auto& events = events_[key];
  Expire(events, now);
  events.push_back(now);
  // Only the latest `limit_` events decide anything.
  while (static_cast<int>(events.size()) > limit_) events.pop_front();
}

void RateLimiter::Clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  events_.erase(key);
}

}  // namespace raid_server
