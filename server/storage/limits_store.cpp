/*
 * Keeps timestamped limiter events in limit_events, one row per event under a limiter and key.
 * Reads take times strictly after a bound and deletes take times up to and including it, so one
 * cutoff value splits the rows with no overlap or gap.
 */
#include "server/storage/limits_store.h"

namespace raid_server::limits_store {

std::vector<std::int64_t> NewestEvents(Connection& db, std::string_view limiter, std::string_view key,
                                       std::int64_t after, int count) {
  Statement& q = db.Prepare(
      "SELECT happened_at FROM limit_events WHERE limiter = ? AND event_key = ? AND happened_at > ? "
      "ORDER BY happened_at DESC LIMIT ?");
  q.Bind(1, limiter).Bind(2, key).Bind(3, after).Bind(4, std::int64_t{count});
  std::vector<std::int64_t> times;
  while (q.Step()) times.push_back(q.Int(0));
  return times;
}

void AddEvent(Connection& db, std::string_view limiter, std::string_view key, std::int64_t at,
              std::int64_t forgetUpTo) {
  // Only this limiter and key are pruned: with `forgetUpTo` 100, its event at 100 goes and one at
  // 101 stays. Old rows of other keys wait for DropEventsUpTo.
  db.Prepare("DELETE FROM limit_events WHERE limiter = ? AND event_key = ? AND happened_at <= ?")
      .Bind(1, limiter)
      .Bind(2, key)
      .Bind(3, forgetUpTo)
      .Run();
  db.Prepare("INSERT INTO limit_events (limiter, event_key, happened_at) VALUES (?, ?, ?)")
      .Bind(1, limiter)
      .Bind(2, key)
      .Bind(3, at)
      .Run();
}

void ClearEvents(Connection& db, std::string_view limiter, std::string_view key) {
  db.Prepare("DELETE FROM limit_events WHERE limiter = ? AND event_key = ?").Bind(1, limiter).Bind(2, key).Run();
}

int DropEventsUpTo(Connection& db, std::int64_t upTo) {
  db.Prepare("DELETE FROM limit_events WHERE happened_at <= ?").Bind(1, upTo).Run();
  // Read straight after the DELETE, because the next statement on this connection replaces the
  // count.
  return db.Changes();
}

}  // namespace raid_server::limits_store
