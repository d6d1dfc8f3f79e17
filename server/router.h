// Maps an HTTP request to its API by the catalogue's paths and methods, checks
// maintenance and the session, runs the handler and turns every failure into
// an error record. Runs on an I/O thread (reads) or the writer (WriteBatcher).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "net/records/api_catalogue.h"
#include "server/api_call.h"

namespace raid_server {

inline constexpr const char* kBasePath = "/vtx-api-0.0.1-SNAPSHOT";

// Retry-After of a busy answer, in seconds: a write lock held longer than the
// write wait, or a queue that long, is rare and short.
inline constexpr int kBusyRetryAfter = 2;

// The reply of a failed call: its status, Retry-After and error record.
ApiReply ErrorReply(const ApiError& error);

class Router {
 public:
  // Routes every catalogue row that has a handler; throws if a called API has no row.
  explicit Router(ServerState& state);

  // On a connection of the database's pool; a call that raced another
  // (StorageConflict) is run again, up to 8 times in all.
  ApiReply Handle(const ApiRequest& request);
  // On `db`, which may hold a BatchTransaction the call's writes join; run once.
  ApiReply Handle(const ApiRequest& request, Connection& db);
  // Whether the request's API may write (and so goes to the writer); unknown
  // paths, the list APIs and a login where the sessions are held in memory do not. One that may write has its
  // preparation, if its API has one, run here on the calling thread.
  bool PrepareWrite(ApiRequest& request) const;

 private:
  struct Route {
    Zenfold::ApiId id;
    ApiHandler handler;
    ApiPreparation prepare;
    bool needsSession;
    bool readOnly;
    bool sessionsOnly;
    std::string method;
  };
  const Route* Find(const std::string& method, const std::string& target) const;
  ApiReply Run(const ApiRequest& request, const Route* route, Connection* db);

  ServerState& state_;
  // By path (each API has one method), looked up without a copy of the target.
  std::map<std::string, Route, std::less<>> routes_;
};

}  // namespace raid_server
