// The API handlers in-process, through the router, on a database in /dev/shm
// (where there is one) so that the figures are the server's own work rather
// than the disk's fsync: the session check, the storage statements and the
// JSON of a read (getEquipList, getRaidList) and of a write (equipArmor, login);
// and the raid endpoints with a raid of 1,000 participants whose boss holds out
// to the tick cap (histories of thousands of entries): the battle itself,
// getRaidList, getEndRaidList and getReward.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <malloc.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "net/records/api_catalogue.h"
#include "server/api_call.h"
#include "server/game_data.h"
#include "server/raids.h"
#include "server/router.h"
#include "server/storage.h"

namespace {

using namespace raid_server;
using Zenfold::ApiId;

class Server {
 public:
  Server()
      : dir_(TempDir()),
        data_(LoadData(dir_)),
        db_((dir_ / "bench.db").string()),
        state_{config_, data_, db_, "notice", {1000000, 1000000}},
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
  ApiReply Call(ApiId id, std::string body = {}) { return CallAs(cookie_, id, std::move(body)); }
  ApiReply CallAs(const std::string& cookie, ApiId id, std::string body = {}) {
    const Zenfold::ApiMasterData* api = data_.Master().GetApiData(static_cast<std::int32_t>(id));
    ApiRequest request;
    request.method = api->_httpMethod == Zenfold::HttpNethod::GET ? "GET" : "POST";
    request.target = std::string(kBasePath) + api->_apiName;
    request.contentType = "application/json";
    request.cookie = cookie;
    request.body = std::move(body);
    ApiReply reply = router_.Handle(request);
    if (reply.status != 200) throw std::runtime_error(std::string(Zenfold::ApiIdName(id)) + ": " + reply.body);
    return reply;
  }
  const std::string& LoginBody() const { return loginBody_; }
  Database& Db() { return db_; }
  const GameData& Data() const { return data_; }
  const ServerConfig& Config() const { return config_; }

  // Registers a player and logs it in; answers its session cookie.
  std::string NewPlayer(const std::string& name) {
    ApiReply reg = CallAs({}, ApiId::registeruser, R"({"uniqueId":"dev-)" + name + R"(","userName":")" + name + "\"}");
    std::string body = nlohmann::json{{"uniqueId", "dev-" + name},
                                      {"userId", nlohmann::json::parse(reg.body).at("userId")}}
                           .dump();
    ApiReply login = CallAs({}, ApiId::login, body);
    return login.setCookie.substr(0, login.setCookie.find(';'));
  }

 private:
  // The shipped data, but the bosses do no harm and hold out (and the tick cap
  // is such) that a raid of 1,000 lasts to the cap with about 2,000 history
  // entries for each participant.
  static GameData LoadData(const std::filesystem::path& dir) {
    nlohmann::json master = ReadJson(RAID_SOURCE_DIR "/assets/Master/MasterParams.json");
    for (nlohmann::json& boss : master.at("_bossDatas")) {
      boss.at("_baseParam")["_atk"] = 0;
      boss.at("_baseParam")["_hp"] = 2000000000;
    }
    nlohmann::json rules = ReadJson(RAID_SOURCE_DIR "/server/data/game_rules.json");
    rules.at("battle")["tickCap"] = 25000;
    std::ofstream(dir / "master.json") << master.dump();
    std::ofstream(dir / "rules.json") << rules.dump();
    return GameData::Load((dir / "master.json").string(), (dir / "rules.json").string());
  }
  static nlohmann::json ReadJson(const char* path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
  }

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

// As raid_server does at start-up: freed memory stays in the process.
const bool kKeepFreedMemory = [] {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return true;
}();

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

// A raid of kParticipants players, fought once (see LoadData).
constexpr int kParticipants = 1000;

struct FoughtRaid {
  std::vector<std::string> cookies;
  std::int32_t raidId = 0;
  double battleSeconds = 0;
  double historyEntries = 0;  // per participant, on average
};

FoughtRaid& TheRaid() {
  static FoughtRaid raid = [] {
    Server& server = TheServer();
    FoughtRaid out;
    for (int i = 0; i < kParticipants; ++i) out.cookies.push_back(server.NewPlayer("r" + std::to_string(i)));
    nlohmann::json raids = nlohmann::json::parse(server.CallAs(out.cookies[0], ApiId::getRaidList).body).at("raids");
    out.raidId = raids.at(0).at("raidId").get<std::int32_t>();
    const std::string join = R"({"raidId":)" + std::to_string(out.raidId) + "}";
    for (const std::string& cookie : out.cookies) server.CallAs(cookie, ApiId::participateRaid, join);
    auto lease = server.Db().Acquire();
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    {
      WriteTransaction tx(*lease);
      lease->Prepare("UPDATE raids SET start_at = ?1 - 10, battle_at = ?1 - 1 WHERE id = ?2")
          .Bind(1, now)
          .Bind(2, std::int64_t{out.raidId})
          .Run();
      tx.Commit();
    }
    const auto started = std::chrono::steady_clock::now();
    RunRaidSchedule(*lease, server.Data(), now, server.Config().raidEvery, server.Config().raidLead,
                    server.Config().battleDelay);
    out.battleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    nlohmann::json ended = nlohmann::json::parse(server.CallAs(out.cookies[0], ApiId::getEndRaidList).body);
    out.historyEntries = static_cast<double>(ended.at("raids").at(0).at("history").size());
    return out;
  }();
  return raid;
}

// The battle's time is measured once while the raid is set up.
void BM_RaidBattle1000(benchmark::State& state) {
  FoughtRaid& raid = TheRaid();
  for (auto _ : state) {
  }
  state.counters["battle_ms"] = raid.battleSeconds * 1000;
  state.counters["history"] = raid.historyEntries;
}
BENCHMARK(BM_RaidBattle1000)->Iterations(1);

void BM_GetEndRaidList1000(benchmark::State& state) {
  FoughtRaid& raid = TheRaid();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TheServer().CallAs(raid.cookies[next], ApiId::getEndRaidList));
    next = (next + 1) % raid.cookies.size();
  }
  state.counters["history"] = raid.historyEntries;
}
BENCHMARK(BM_GetEndRaidList1000);

void BM_GetRaidList1000(benchmark::State& state) {
  FoughtRaid& raid = TheRaid();
  for (auto _ : state) benchmark::DoNotOptimize(TheServer().CallAs(raid.cookies[0], ApiId::getRaidList));
}
BENCHMARK(BM_GetRaidList1000);

// Each participant collects once.
void BM_GetReward1000(benchmark::State& state) {
  FoughtRaid& raid = TheRaid();
  const std::string body = R"({"raidId":)" + std::to_string(raid.raidId) + "}";
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TheServer().CallAs(raid.cookies[next++], ApiId::getReward, body));
}
BENCHMARK(BM_GetReward1000)->Iterations(kParticipants);

}  // namespace
