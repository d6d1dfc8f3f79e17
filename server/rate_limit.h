// Counting events per key over a sliding window, for the limits on logins and
// registrations. Kept in memory: a restart forgets the counts, which costs an
// attacker nothing he could not get by waiting, and keeps every check off the
// database.
//
// [Contract]
// - Thread-safe; every call takes the time from the caller (unix seconds).
// - Memory is bounded: keys whose events have all aged out are dropped, and
//   when `maxKeys` is reached the oldest-used keys go first.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace raid_server {

class RateLimiter {
 public:
  // At most `limit` events per key within any `window` seconds.
  RateLimiter(int limit, std::int64_t window, std::size_t maxKeys = 100000);

  // 0 when another event of `key` is allowed now; otherwise the seconds until it is.
  int RetryAfter(const std::string& key, std::int64_t now);
  void Add(const std::string& key, std::int64_t now);
  void Clear(const std::string& key);

 private:
  struct Entry {
    std::deque<std::int64_t> events;
    std::list<std::string>::iterator use;  // its place in byUse_
  };
  void Expire(std::deque<std::int64_t>& events, std::int64_t now) const;

  const int limit_;
  const std::int64_t window_;
  const std::size_t maxKeys_;
  std::mutex mutex_;
  std::map<std::string, Entry> events_;
  // The keys by their latest event, oldest first: the ones to drop when full
  // are at the front, so a full table costs no scan of every key.
  std::list<std::string> byUse_;
};

// The limits of the account APIs, shared by every worker.
struct AccountGuards {
  RateLimiter loginFailuresPerAccount{5, 600};
  RateLimiter loginFailuresPerAddress{10, 600};
  RateLimiter registrationsPerDevice;
  RateLimiter registrationsPerAddress;

  AccountGuards(int perDevice, int perAddress)
      : registrationsPerDevice(perDevice, 3600), registrationsPerAddress(perAddress, 3600) {}
};

}  // namespace raid_server
