// The account limits' events where several servers share them: the
// limit_events table (PostgreSQL; one server on an SQLite file counts in memory).
//
// [Contract]
// - No function opens a transaction: each runs in the caller's, or alone.
// - Keys are the limiter's own ("account:<device id>", an address); no secret.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "server/storage.h"

namespace raid_server::limits_store {

// The times of the newest `count` events of the key later than `after`, newest first.
std::vector<std::int64_t> NewestEvents(Connection& db, std::string_view limiter, std::string_view key,
                                       std::int64_t after, int count);
// Records an event and drops the key's events at or before `forgetUpTo`.
void AddEvent(Connection& db, std::string_view limiter, std::string_view key, std::int64_t at,
              std::int64_t forgetUpTo);
void ClearEvents(Connection& db, std::string_view limiter, std::string_view key);
// Deletes every event at or before `upTo`; answers how many went.
int DropEventsUpTo(Connection& db, std::int64_t upTo);

}  // namespace raid_server::limits_store
