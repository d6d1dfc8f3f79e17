// What a handler gets for one API call, and the handler table.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/records/json_fields.h"
#include "server/api_error.h"
#include "server/config.h"
#include "server/crypto.h"
#include "server/game_data.h"
#include "server/gear_cache.h"
#include "server/player_directory.h"
#include "server/rate_limit.h"
#include "server/session_book.h"
#include "server/storage.h"

namespace raid_server {

// Writes no caller waits for, run in the writer's next batch.
class LaterWrites {
 public:
  virtual ~LaterWrites() = default;
  // Runs `write` in a write transaction of its own (inside a batch: a
  // savepoint of it), soon, on another thread; a failure is logged.
  virtual void Post(std::function<void(Connection&)> write) = 0;
};

// Shared by every call; fixed after start-up except the database and what is
// kept in memory beside it (thread-safe).
struct ServerState {
  const ServerConfig& config;
  const GameData& data;
  Database& db;
  std::string notice;
  AccountGuards guards{config.registerPerDevice, config.registerPerAddress};
  SessionBook sessions{db.HeldAlone(), config.sessionsPerPlayer};
  // Signs the session tokens of `sessions` (main: from --session-key-file).
  std::string sessionKey = RandomHex(32);
  PlayerDirectory players{db.HeldAlone()};
  GearCache gear{db.HeldAlone()};
  LaterWrites* later = nullptr;  // the writer, once it runs; without one such writes are made at once
};

struct ApiRequest {
  std::string method;  // "GET" or "POST"
  std::string target;  // path as received
  std::string contentType;
  std::string cookie;  // the whole Cookie header
  std::string body;
  std::string address;  // the client's IP address
  // What the route's preparation worked out on the I/O thread before the call
  // queued for the writer (see ApiPreparation); empty when it did not run or failed.
  std::any prepared;
};

struct ApiReply {
  int status = 200;
  std::string body;
  std::string setCookie;  // a whole Set-Cookie value, or empty
  int retryAfter = 0;     // seconds for a Retry-After header; 0: none
};

// The JSON body as a request record; a body that is not a JSON object is an invalid request.
template <class T>
T ParseBody(const ApiRequest& request) {
  T record;
  if (!Zenfold::ParseRecord(request.body, record)) throw errors::Invalid();
  return record;
}

struct ApiCall {
  ServerState& server;
  Connection& db;
  const ApiRequest& request;
  std::int64_t now = 0;       // unix seconds, fixed for the call
  std::int64_t playerId = 0;  // set once the session is checked
  std::int64_t staleLoginSeq = 0;  // the session's login number, when its last-seen time is due
  std::string setCookie;      // set by login
  // The gear cache's stamp from before the call's read snapshot began; unset
  // where what the call reads may not be committed yet (a write, a batch).
  std::optional<std::uint64_t> gearStamp;

  const GameData& data() const { return server.data; }

  template <class T>
  T Body() const {
    return ParseBody<T>(request);
  }
};

// A handler of a list API (GET) runs inside the call's read snapshot, which
// the router opens before the session check; the others open their own
// write transactions (a login where the sessions are held in memory opens
// none, and runs on the I/O thread).
using ApiHandler = std::string (*)(ApiCall&);
// The part of a write API's work that needs no transaction, done before the
// call queues for the writer, whose one thread every write waits on. The
// handler does it itself when it finds nothing prepared, so a preparation
// that throws only leaves the work (and the error) to the handler.
using ApiPreparation = std::any (*)(const ApiRequest&);

// accounts.cpp
std::string RegisterUser(ApiCall& call);
std::string Login(ApiCall& call);
std::any PrepareLogin(const ApiRequest& request);
// Resolves the session cookie to the player, or throws the session error.
void Authenticate(ApiCall& call);
// Records that the checked session was just used, when that is due: in the
// writer's next batch, which the call does not wait for (without a writer: at
// once, if the write lock is free; the next call can do it as well). Outside
// any read transaction.
void TouchSession(ApiCall& call);
// Writes the sessions `book` changed in memory since the last call, in the
// transaction open on `db`; a rollback leaves them to the next call.
void SaveSessions(SessionBook& book, Connection& db);
// Gives players stored before names had look-alike keys theirs; answers how many.
int FillNameKeys(Connection& db);
// Deletes the sessions a cap of `sessionsPerPlayer` leaves no room for (after
// the setting was lowered); answers how many went.
int DropSessionsBeyondCap(Connection& db, int sessionsPerPlayer);
// Deletes every session idle for longer than its lifetime; returns how many.
int ExpireSessions(Connection& db, std::int64_t now);
// Deletes the shared account-limit events too old to decide anything; answers how many went.
int ExpireLimitEvents(Connection& db, std::int64_t now);
std::string GetNotificationText(ApiCall& call);

// equipment.cpp
std::string GetEquipList(ApiCall& call);
std::string EquipWeapon(ApiCall& call);
std::string EquipArmor(ApiCall& call);
std::string EnhanceWeapon(ApiCall& call);
std::string EnhanceArmor(ApiCall& call);
std::string GetItemList(ApiCall& call);

// raids.cpp
std::string GetRaidList(ApiCall& call);
std::string ParticipateRaid(ApiCall& call);
std::string GetBattleRaidList(ApiCall& call);
std::string GetEndRaidList(ApiCall& call);
std::string GetReward(ApiCall& call);
std::string CancelRaid(ApiCall& call);

}  // namespace raid_server
