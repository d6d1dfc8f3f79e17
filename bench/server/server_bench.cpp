// The API handlers in-process, through the router, on a database in /dev/shm
// (where there is one) so that the figures are the server's own work rather
// than the disk's fsync: the session check, the storage statements and the
// JSON of a read (getEquipList, getRaidList) and of a write (equipArmor, login).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "net/records/api_catalogue.h"
#include "server/api_call.h"
#include "server/game_data.h"
#include "server/raids.h"
#include "server/router.h"

namespace {

using namespace raid_server;
using Zenfold::ApiId;

class Server {
 public:
  Server()
      : dir_(TempDir()),
        data_(GameData::Load(RAID_SOURCE_DIR "/assets/Master/MasterParams.json",
                             RAID_SOURCE_DIR "/server/data/game_rules.json")),
        db_((dir_ / "bench.db").string()),
        state_{config_, data_, db_, "notice"},
        router_(state_) {
    {
      auto lease = db_.Acquire();
      RunRaidSchedule(*lease, data_, static_cast<std::int64_t>(std::time(nullptr)), config_.raidEvery,
                      config_.raidLead, config_.battleDelay);
    }
    ApiReply reg = Call(ApiId::registeruser, R"({"uniqueId":"bench-device","userName":"bench"})");
    loginBody_ = nlohmann::json{{"uniqueId", "bench-device"},
                                {"userId", nlohmann::json::parse(reg.body).at("userId")}}
                     .dump();
    ApiReply login = Call(ApiId::login, loginBody_);
    cookie_ = login.setCookie.substr(0, login.setCookie.find(';'));
  }
  ~Server() { std::filesystem::remove_all(dir_); }

  // One call; a reply that is not a success stops the benchmark.
  ApiReply Call(ApiId id, std::string body = {}) {
    const Zenfold::ApiMasterData* api = data_.Master().GetApiData(static_cast<std::int32_t>(id));
    ApiRequest request;
    request.method = api->_httpMethod == Zenfold::HttpNethod::GET ? "GET" : "POST";
    request.target = std::string(kBasePath) + api->_apiName;
    request.contentType = "application/json";
    request.cookie = cookie_;
    request.body = std::move(body);
    ApiReply reply = router_.Handle(request);
    if (reply.status != 200) throw std::runtime_error(std::string(Zenfold::ApiIdName(id)) + ": " + reply.body);
    return reply;
  }
  const std::string& LoginBody() const { return loginBody_; }

 private:
  static std::filesystem::path TempDir() {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
    auto dir = base / ("raid_bench_server_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }

  std::filesystem::path dir_;
  ServerConfig config_;
  GameData data_;
  Database db_;
  ServerState state_;
  Router router_;
  std::string loginBody_;
  std::string cookie_;
};

Server& TheServer() {
  static Server server;
  return server;
}

void BM_GetEquipList(benchmark::State& state) {
  Server& server = TheServer();
  for (auto _ : state) benchmark::DoNotOptimize(server.Call(ApiId::getEquipList));
}
BENCHMARK(BM_GetEquipList);

void BM_GetRaidList(benchmark::State& state) {
  Server& server = TheServer();
  for (auto _ : state) benchmark::DoNotOptimize(server.Call(ApiId::getRaidList));
}
BENCHMARK(BM_GetRaidList);

// Two helmets of the starter kit take turns in their slot.
void BM_EquipArmor(benchmark::State& state) {
  Server& server = TheServer();
  bool first = false;
  for (auto _ : state) {
    first = !first;
    benchmark::DoNotOptimize(server.Call(ApiId::equipArmor, first ? R"({"armorId":2001})" : R"({"armorId":2002})"));
  }
}
BENCHMARK(BM_EquipArmor);

void BM_Login(benchmark::State& state) {
  Server& server = TheServer();
  for (auto _ : state) benchmark::DoNotOptimize(server.Call(ApiId::login, server.LoginBody()));
}
BENCHMARK(BM_Login);

}  // namespace
