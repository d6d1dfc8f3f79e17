// The ended raid that `raid_client --replay FILE` plays: one ended-raid record
// as the server sends it, or a whole getEndRaidList answer (its first raid).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/records/response_records.h"

namespace client {

using EndRaidRecord = Zenfold::GetEndRaidListApiResponse::EndRaidResponseData;

// A replay file larger than this is refused before it is read: a raid's record
// with thousands of history entries is well below a megabyte.
inline constexpr std::uintmax_t kMaxReplayFileBytes = 16u << 20;

// The raid of a replay file's text; nothing (with `error`) when the text is no
// JSON, holds no ended raid, or its fields have the wrong types.
std::optional<EndRaidRecord> ParseReplayText(std::string_view text, std::string& error);
// Reads (size bounded) and parses a replay file.
std::optional<EndRaidRecord> LoadReplayFile(const std::string& path, std::string& error);

}  // namespace client
