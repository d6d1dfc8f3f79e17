// A small JSON client of raid_server over real HTTP, driven by the shipped API
// catalogue (assets/Master/MasterParams.json): each API is sent with the method
// and path the catalogue gives it, the way the game client sends it.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/records/api_catalogue.h"

namespace testsupport {

using Json = nlohmann::json;

struct Reply {
  int status = 0;  // 0: no response
  Json body;       // discarded (is_discarded()) when the body is not JSON
  std::string setCookie;
  int Code() const { return body.value("code", 0); }
};

// The path of an API from the shipped catalogue, under the base path.
std::string ApiPath(Zenfold::ApiId id);
// Whether the catalogue sends the API as GET.
bool IsGet(Zenfold::ApiId id);

class Api {
 public:
  explicit Api(int port) : port_(port) {}
  // Over HTTPS, trusting only the certificate(s) of `caFile` (PEM).
  Api(int port, std::string caFile) : port_(port), caFile_(std::move(caFile)) {}
  // Calls an API the way the catalogue says: GET with cookie, or POST with the JSON body.
  Reply Call(Zenfold::ApiId id, const Json& body = Json::object(), const std::string& cookie = {}) const;
  Reply Raw(const std::string& method, const std::string& path, const std::string& body,
            const std::string& contentType, const std::string& cookie) const;

 private:
  int port_;
  std::string caFile_;  // empty: plain HTTP
};

struct Player {
  std::string name;
  std::string uniqueId;
  std::string userId;
  std::string cookie;  // "JSESSIONID=..."
};

// Registers a new player from a new device and logs it in; fails the current
// test on any error.
Player RegisterAndLogin(const Api& api, const std::string& name);

// Joins the soonest open raid that still takes entries, asking again while the
// schedule has opened none; its raidId, or 0 when `limit` passed first.
int JoinSoonestRaid(const Api& api, const std::string& cookie, std::chrono::milliseconds limit);
// The player's ended-raid record of `raidId` once the raid has been fought;
// null when `limit` passed first.
Json WaitForEndedRaid(const Api& api, const std::string& cookie, int raidId, std::chrono::milliseconds limit);

}  // namespace testsupport
