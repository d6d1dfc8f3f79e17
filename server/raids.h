// Raid records and the raid life cycle shared by the handlers and the scheduler.
#pragma once

#include <cstdint>
#include <string>

#include "net/records/response_records.h"
#include "server/game_data.h"
#include "server/storage.h"

namespace raid_server {

// "yyyy/MM/dd HH:mm:ss" in local time: the client parses it and sorts by the text.
std::string FormatDateTime(std::int64_t unixSeconds);

// Opens the raids that start within the lead time (one every `raidEvery`
// seconds, on multiples of it) and fights those whose battle time has come.
// Idempotent; returns the number of raids fought.
int RunRaidSchedule(Connection& db, const GameData& data, std::int64_t now, std::int64_t raidEvery,
                    std::int64_t raidLead, std::int64_t battleDelay);

}  // namespace raid_server
