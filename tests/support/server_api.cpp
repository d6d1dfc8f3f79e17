#include "support/server_api.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "data/master/master_params.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace testsupport {

namespace {

// Parsed once, on first use, and kept for the process. If the initializer throws, the static stays
// uninitialized and the next call tries again.
const Zenfold::MasterParams& Catalogue() {
  static const Zenfold::MasterParams master = [] {
    auto parsed = Zenfold::MasterParams::FromText(ReadFile(std::string(RAID_SOURCE_DIR) + "/assets/Master/MasterParams.json"));
    if (!parsed) throw std::runtime_error("master data unreadable");
    return *parsed;
  }();
  return master;
}

// The "raids" of a list answer; none when the call failed.
Json RaidsOf(const Reply& reply) {
  // Anything but a good answer becomes an empty array, so the polling loops see no raids and ask
  // again.
  return reply.status == 200 && reply.body.is_object() && reply.body.contains("raids") ? reply.body.at("raids")
                                                                                         : Json::array();
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

}  // namespace

std::string ApiPath(Zenfold::ApiId id) {
  const auto* row = Catalogue().GetApiData(static_cast<int>(id));
  // An id without a row gives a path ending in "/missing" instead of a null access.
  return std::string("/vtx-api-0.0.1-SNAPSHOT") + (row ? row->_apiName : "/missing");
}

bool IsGet(Zenfold::ApiId id) {
  const auto* row = Catalogue().GetApiData(static_cast<int>(id));
  // An id without a row counts as not GET, so Call sends it as a POST.
  return row && row->_httpMethod == Zenfold::HttpNethod::GET;
}

Reply Api::Raw(const std::string& method, const std::string& path, const std::string& body,
               const std::string& contentType, const std::string& cookie) const {
  // The CA file alone decides between HTTP and HTTPS.
  const std::string scheme = caFile_.empty() ? "http://" : "https://";
  httplib::Client client(scheme + "127.0.0.1:" + std::to_string(port_));
  if (!caFile_.empty()) {
    client.set_ca_cert_path(caFile_.c_str());
    client.enable_server_certificate_verification(true);
  }
  client.set_read_timeout(30, 0);
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  httplib::Result result = method == "GET" ? client.Get(path.c_str(), headers)
                                           : client.Post(path.c_str(), headers, body, contentType.c_str());
  Reply reply;
  // No response at all: status stays 0 and the body is null, not discarded.
  if (!result) return reply;
  reply.status = result->status;
  // With exceptions turned off, text that is not JSON gives a discarded value instead of a throw.
  reply.body = Json::parse(result->body, nullptr, false);
  reply.setCookie = result->get_header_value("Set-Cookie");
  return reply;
}

Reply Api::Call(Zenfold::ApiId id, const Json& body, const std::string& cookie) const {
  // A GET carries only the cookie; a body given by the caller is dropped.
  if (IsGet(id)) return Raw("GET", ApiPath(id), {}, {}, cookie);
  return Raw("POST", ApiPath(id), body.dump(), "application/json", cookie);
}

Player RegisterAndLogin(const Api& api, const std::string& name) {
  Player player;
  player.name = name;
  static int device = 0;
  // The pid keeps test processes that run at the same time apart, the counter the players within
  // one: process 4321 makes device-4321-1, then device-4321-2.
  player.uniqueId = "device-" + std::to_string(::getpid()) + "-" + std::to_string(++device);
  Reply reg = api.Call(Zenfold::ApiId::registeruser, {{"uniqueId", player.uniqueId}, {"userName", name}});
  EXPECT_EQ(reg.status, 200) << reg.body.dump();
  player.userId = reg.body.value("userId", "");
  Reply login = api.Call(Zenfold::ApiId::login, {{"uniqueId", player.uniqueId}, {"userId", player.userId}});
  EXPECT_EQ(login.status, 200) << login.body.dump();
  // Keeps only the name and value: "JSESSIONID=abc; Path=/" becomes "JSESSIONID=abc". Without a
  // semicolon find gives npos and the whole text stays.
  auto end = login.setCookie.find(';');
  player.cookie = login.setCookie.substr(0, end);
  return player;
}

int JoinSoonestRaid(const Api& api, const std::string& cookie, std::chrono::milliseconds limit) {
  int raidId = 0;
  RepeatUntil(
      [&] {
        for (const Json& raid : RaidsOf(api.Call(Zenfold::ApiId::getRaidList, {}, cookie))) {
          // A listed raid may still refuse the player, so each is tried in list order until one
          // answers 200; if none does, the list is fetched afresh after the pause.
          if (api.Call(Zenfold::ApiId::participateRaid, {{"raidId", raid.at("raidId")}}, cookie).status == 200) {
            raidId = raid.at("raidId").get<int>();
            return true;
          }
        }
        return false;
      },
      Pause, limit);
  return raidId;
}

Json WaitForEndedRaid(const Api& api, const std::string& cookie, int raidId, std::chrono::milliseconds limit) {
  Json ended;
  RepeatUntil(
      [&] {
        // A record without a raidId counts as 0 and so does not match a real id. ended stays null
        // until a match is found, which is both the loop's condition and the result on a time-out.
        for (const Json& raid : RaidsOf(api.Call(Zenfold::ApiId::getEndRaidList, {}, cookie)))
          if (raid.value("raidId", 0) == raidId) ended = raid;
        return !ended.is_null();
      },
      Pause, limit);
  return ended;
}

}  // namespace testsupport
