// The game server's error codes, carried in the `code` of an error record.
#pragma once

#include <cstdint>

namespace Zenfold {

enum class ServerResponceErrorCode : std::int64_t {
  ValidationError = 1001,
  SessionError = 1002,
  TooManyRequests = 1003,  // 429: too many attempts; the message says when to try again
  ServerBusy = 1004,       // 503: the server cannot take the request now; try again shortly
  ExistUserName = 2001,
  WeaponStrengthErrorNotHave = 3001,
  WeaponStrengthErrorNotHaveMat = 3002,
  WeaponStrengthErrorMax = 3003,
  ArmorStrengthErrorNotHave = 4001,
  ArmorStrengthErrorNotHaveMat = 4002,
  ArmorStrengthErrorMax = 4003,
  UnExpectedError1 = 999001,
  UnExpectedError2 = 999002,
  UnExpectedError3 = 999003,
  Maintenance = 999004,
};

// True for the codes after which the game goes back to the title: the session
// error, the unexpected errors and maintenance. False for every other value,
// also for codes that are not in the list.
bool IsTurnOnTitle(std::int64_t code);
inline bool IsTurnOnTitle(ServerResponceErrorCode code) { return IsTurnOnTitle(static_cast<std::int64_t>(code)); }

}  // namespace Zenfold
