// Counting events per key over a sliding window, for the limits on logins and
// registrations. Kept in memory: a restart forgets the counts, which costs an
// attacker nothing he could not get by waiting, and keeps every check off the
// database (of servers sharing PostgreSQL, see AccountLimit).
//
// [Contract]
// - Thread-safe; every call takes the time from the caller (unix seconds).
// - Memory is bounded: keys whose events have all aged out are dropped, and
//   when `maxKeys` is reached the oldest-used keys go first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "server/storage.h"

namespace raid_server {

class RateLimiter {
 public:
  // At most `limit` events per key within any `window` seconds.
  RateLimiter(int limit, std::int64_t window, std::size_t maxKeys = 100000);

  // 0 when another event of `key` is allowed now; otherwise the seconds until it is.
  int RetryAfter(const std::string& key, std::int64_t now);
  void Add(const std::string& key, std::int64_t now);
  // Adds the event unless the key is at its limit (answers RetryAfter's
  // wait then), checked and counted at once.
  int AddUnlessFull(const std::string& key, std::int64_t now);
  void Clear(const std::string& key);

 private:
  int RetryAfterLocked(const std::string& key, std::int64_t now);
  void AddLocked(const std::string& key, std::int64_t now);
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

// Whether the account limits are counted in the database rather than in
// memory: servers that share a PostgreSQL database count in its limit_events
// table, so that N servers do not allow N times the attempts. One server on an
// SQLite file counts in memory.
inline bool LimitsCountedInDatabase(Dialect dialect) { return dialect == Dialect::Postgres; }

// One limit of the account APIs, counted where LimitsCountedInDatabase says.
class AccountLimit {
 public:
  AccountLimit(std::string name, int limit, std::int64_t window);

  // 0 when another event of `key` is allowed now; otherwise the seconds until it is.
  int RetryAfter(Connection& db, const std::string& key, std::int64_t now);
  // Counted at once and for good: on PostgreSQL outside any transaction of
  // the caller's (the one of a failed login is rolled back).
  void Add(Database& db, const std::string& key, std::int64_t now);
  // Adds the event unless the key is at its limit, and answers the wait then;
  // where counted in the database, adds it (checked by the caller before).
  int AddUnlessFull(Database& db, const std::string& key, std::int64_t now);
  // In the caller's transaction, on PostgreSQL.
  void Clear(Connection& db, const std::string& key);

 private:
  const std::string name_;
  const int limit_;
  const std::int64_t window_;
  RateLimiter memory_;
};

// The windows of the account limits, in seconds.
inline constexpr std::int64_t kLoginFailureWindow = 600;
inline constexpr std::int64_t kRegistrationWindow = 3600;
// The longest of them: older events decide nothing.
inline constexpr std::int64_t kLongestLimitWindow = std::max(kLoginFailureWindow, kRegistrationWindow);

// The limits of the account APIs, shared by every worker.
struct AccountGuards {
  AccountLimit loginFailuresPerAccount{"login-account", 5, kLoginFailureWindow};
  AccountLimit loginFailuresPerAddress{"login-address", 10, kLoginFailureWindow};
  AccountLimit registrationsPerDevice;
  AccountLimit registrationsPerAddress;

  AccountGuards(int perDevice, int perAddress)
      : registrationsPerDevice("register-device", perDevice, kRegistrationWindow),
        registrationsPerAddress("register-address", perAddress, kRegistrationWindow) {}
};

}  // namespace raid_server
