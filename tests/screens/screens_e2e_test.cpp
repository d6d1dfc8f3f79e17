// End to end: the real raid_server on a free port with a temporary database,
// and the real headless raid_client playing the UI scripts of scripts/ against
// it (title, registration, login, home, a raid's result and rewards). Scripts use {PLACEHOLDERS} that each
// test fills in; their screenshots go to <build>/screenshots/screens/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include <atomic>

#include "support/loopback.h"
#include "support/process.h"
#include "support/server_api.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using testsupport::Json;
using testsupport::ReadFile;
using testsupport::WriteFile;
using testsupport::Reply;
using testsupport::RunResult;
using testsupport::ServerProcess;
using testsupport::TempDir;
using Zenfold::ApiId;
namespace fs = std::filesystem;

const std::string kScripts = std::string(RAID_SCREENS_SOURCE_DIR) + "/scripts";
const std::string kShots = std::string(RAID_BINARY_DIR) + "/screenshots/screens";
constexpr const char* kBasePath = "/vtx-api-0.0.1-SNAPSHOT";

// Exactly six characters (the longest name allowed) and one more.
const std::string kName = "勇者アレクス";
const std::string kLongName = "あいうえおかき";

// The server's side, asked directly over HTTP: what a new player starts with.
struct Probe {
  explicit Probe(int port) : api(port) {}
  testsupport::Api api;

  // Registers and signs in a player; returns the session cookie.
  std::string NewPlayer(const std::string& name) { return testsupport::RegisterAndLogin(api, name).cookie; }

  // The five header totals of a new player's worn equipment, by the rules the
  // header shows: HP of the armour, ATK/DEF/SPD of weapon and armour, CRI of the weapon.
  std::map<std::string, int> StarterTotals() {
    const Reply list = api.Call(ApiId::getEquipList, {}, NewPlayer("見本"));
    EXPECT_EQ(list.status, 200);
    std::map<std::string, int> totals{{"HP", 0}, {"ATK", 0}, {"DEF", 0}, {"SPD", 0}, {"CRI", 0}};
    if (list.status == 0) return totals;
    const Json& body = list.body;
    int wornWeapons = 0, wornArmour = 0;
    for (const Json& w : body.at("weapons")) {
      if (!w.value("equipped", false)) continue;
      ++wornWeapons;
      totals["ATK"] += w.value("attack", 0);
      totals["DEF"] += w.value("defense", 0);
      totals["SPD"] += w.value("speed", 0);
      totals["CRI"] += w.value("criticalRate", 0);
    }
    for (const Json& a : body.at("armors")) {
      if (!a.value("equipped", false)) continue;
      ++wornArmour;
      totals["HP"] += a.value("hp", 0);
      totals["ATK"] += a.value("attack", 0);
      totals["DEF"] += a.value("defense", 0);
      totals["SPD"] += a.value("speed", 0);
    }
    EXPECT_EQ(wornWeapons, 1);
    EXPECT_EQ(wornArmour, 4);
    return totals;
  }

  // What the server answers when a taken name is registered again.
  std::string TakenNameMessage(const std::string& name) {
    const Reply reg = api.Call(ApiId::registeruser, {{"uniqueId", "probe-again-" + name}, {"userName", name}});
    EXPECT_EQ(reg.status, 400);
    if (reg.status == 0) return {};
    EXPECT_EQ(reg.Code(), 2001);
    return reg.body.value("message", "");
  }
};

// Script texts escape line breaks as \n and \r.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// The API paths the server logged, in order ("POST /vtx-api-0.0.1-SNAPSHOT/user/login 200 ..." -> "/user/login").
std::vector<std::string> RequestedApis(const std::string& log) {
  std::vector<std::string> apis;
  const std::regex line(std::string("(GET|POST) ") + kBasePath + "(/[^ ?]*)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    apis.push_back((*it)[2]);
  return apis;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ScreensEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(testsupport::ClientBinary())) << testsupport::ClientBinary();
    ASSERT_TRUE(fs::exists(testsupport::ServerBinary())) << testsupport::ServerBinary();
    ASSERT_FALSE(work.path().empty());
    fs::create_directories(kShots);
    server = std::make_unique<ServerProcess>(ServerArgs());
  }
  // More raid_server options (a short raid schedule, a rules file).
  virtual std::vector<std::string> ServerArgs() { return {}; }

  // Plays scripts/<name> with the placeholders filled in, in the data folder `dataDir`.
  RunResult Play(const std::string& name, const std::string& dataDir, std::map<std::string, std::string> values = {}) {
    std::string text = ReadFile(kScripts + "/" + name);
    EXPECT_FALSE(text.empty()) << "no script " << name;
    values.emplace("SHOTS", kShots);
    values.emplace("NAME", kName);
    values.emplace("LONG_NAME", kLongName);
    for (const auto& [key, value] : values)
      for (size_t at; (at = text.find("{" + key + "}")) != std::string::npos;) text.replace(at, key.size() + 2, value);
    EXPECT_TRUE(work.Write(name, text));
    return testsupport::RunClientScript(work / name, dataDir, server->ApiDomain(), 150, {"--log-scenes"});
  }

  static void ExpectPassed(const RunResult& run, const std::string& what) {
    EXPECT_EQ(run.exitCode, 0) << what << "\nstdout:\n" << run.out << "\nstderr:\n" << run.err;
  }

  // The APIs requested after the first `from` ones, once at least `count` more
  // have been logged: the server writes a request's line after answering it.
  std::vector<std::string> ApisSince(size_t from, size_t count) {
    std::vector<std::string> apis;
    testsupport::RepeatUntil([&] { return (apis = RequestedApis(server->Log())).size() >= from + count; },
                             [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, std::chrono::seconds(10));
    apis.erase(apis.begin(), apis.begin() + static_cast<long>(std::min(from, apis.size())));
    return apis;
  }

  static Json Prefs(const std::string& dataDir) {
    const std::string text = ReadFile(dataDir + "/prefs.json");
    return text.empty() ? Json::object() : Json::parse(text);
  }

  TempDir work{"raid_screens_e2e"};
  std::unique_ptr<ServerProcess> server;
};

TEST_F(ScreensEndToEnd, ANewPlayerIsToldTheNameRulesBeforeAnythingIsSent) {
  const std::string data = work / "data";
  RunResult run = Play("register_name_rules.ui", data);
  ExpectPassed(run, "the name rules");
  EXPECT_NE(run.out.find("scene: RegisterUser"), std::string::npos);
  EXPECT_TRUE(RequestedApis(server->Log()).empty()) << server->Log();
  const Json prefs = Prefs(data);
  EXPECT_FALSE(prefs.contains("uuid"));
  EXPECT_FALSE(prefs.contains("userId"));
}

TEST_F(ScreensEndToEnd, RegistrationThenLoginThenTheServerGoneDuringLogin) {
  const std::map<std::string, int> totals = Probe(server->Port()).StarterTotals();
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : totals) values[key] = std::to_string(value);
  const std::string data = work / "data";
  // The probe's own requests: register, login, equipment list.
  const size_t probeRequests = 3;
  ApisSince(0, probeRequests);

  // 1. Fresh data folder: registration, home, tutorial.
  RunResult first = Play("register.ui", data, values);
  ExpectPassed(first, "registration");
  EXPECT_NE(first.out.find("scene: Title\nscene: RegisterUser\nscene: CharaTop\nscene: CharaEquip"), std::string::npos)
      << first.out;
  EXPECT_EQ(ApisSince(probeRequests, 5), (std::vector<std::string>{"/user/register", "/user/login", "/equip/list", "/item/list",
                                            "/notification/text"}));

  // Both keys are stored (and on disk); the device id is the installation's
  // own and appears in no output.
  const Json prefs = Prefs(data);
  ASSERT_TRUE(prefs.contains("uuid") && prefs.contains("userId")) << prefs.dump();
  const std::string uuid = prefs["uuid"].get<std::string>();
  EXPECT_FALSE(uuid.empty());
  EXPECT_FALSE(prefs["userId"].get<std::string>().empty());
  EXPECT_EQ(prefs.value("tutorial", 0), 1);
  EXPECT_NE(ReadFile(data + "/device_id").find(uuid), std::string::npos);
  EXPECT_EQ(first.out.find(uuid), std::string::npos);
  EXPECT_EQ(first.err.find(uuid), std::string::npos);

  // 2. Same data folder: straight in with the stored identity, no tutorial.
  const size_t before = probeRequests + 5;
  RunResult second = Play("login.ui", data, values);
  ExpectPassed(second, "the second start");
  EXPECT_EQ(second.out.find("scene: RegisterUser"), std::string::npos) << second.out;
  EXPECT_EQ(ApisSince(before, 6), (std::vector<std::string>{"/user/login", "/equip/list", "/item/list", "/raid/battle-list",
                                            "/raid/end-list", "/notification/text"}));
  EXPECT_EQ(second.out.find(uuid), std::string::npos);
  EXPECT_EQ(second.err.find(uuid), std::string::npos);

  // 3. The server is gone: the network failure, then back through the
  // ignition scene to the title; the identity is kept for the next try.
  ASSERT_TRUE(server->Stop());
  RunResult third = Play("login_server_down.ui", data, values);
  ExpectPassed(third, "the login without a server");
  EXPECT_EQ(Count(third.out, "scene: Ignition"), 2) << third.out;
  EXPECT_EQ(Count(third.out, "scene: Title"), 2) << third.out;
  EXPECT_EQ(third.out.find("scene: CharaTop"), std::string::npos);
  EXPECT_EQ(Prefs(data).value("uuid", ""), uuid);
  EXPECT_EQ(Prefs(data).value("userId", ""), prefs["userId"].get<std::string>());
}

TEST_F(ScreensEndToEnd, TheKeyboardTypesDecidesAndGoesBackWherePopupsAllowIt) {
  const std::string data = work / "data";
  RunResult run = Play("register_keys.ui", data);
  ExpectPassed(run, "registration by keyboard");
  EXPECT_TRUE(Prefs(data).contains("userId")) << "Return registered the name";
}

TEST_F(ScreensEndToEnd, ATakenNameShowsTheServersMessageAndTheInputStays) {
  Probe probe(server->Port());
  probe.NewPlayer(kName);
  const std::string message = probe.TakenNameMessage(kName);
  ASSERT_FALSE(message.empty());
  const std::string data = work / "data";
  RunResult run = Play("register_taken_name.ui", data, {{"TAKEN_MESSAGE", Escaped(message)}});
  ExpectPassed(run, "the taken name");
  EXPECT_EQ(run.out.find("scene: CharaTop"), std::string::npos);
  const Json prefs = Prefs(data);
  EXPECT_FALSE(prefs.contains("uuid"));
  EXPECT_FALSE(prefs.contains("userId"));
}

TEST_F(ScreensEndToEnd, AnUnwritableDataFolderStopsRegistrationBeforeTheServerIsAsked) {
  // Beneath a plain file no folder can be made, whoever the test runs as.
  ASSERT_TRUE(work.Write("occupied", "a file, not a folder"));
  const std::string data = work / "occupied/data";
  const size_t before = RequestedApis(server->Log()).size();
  RunResult run = Play("register_unsavable.ui", data);
  ExpectPassed(run, "registration with an unwritable data folder");
  EXPECT_EQ(RequestedApis(server->Log()).size(), before) << "no account the device could not keep: " << server->Log();
  EXPECT_EQ(run.out.find("scene: CharaTop"), std::string::npos);
}

// The folder can be written when registration starts but no longer when the
// server's answer arrives (a fake server takes it away meanwhile): the player
// is told, and the game does not go on to sign in with an identity it lost.
TEST_F(ScreensEndToEnd, AnIdentityThatCannotBeSavedAfterRegistrationStopsTheGame) {
  const std::string data = work / "data";
  std::atomic<int> logins{0};
  httplib::Server fake;
  const std::string base = "/vtx-api-0.0.1-SNAPSHOT";
  fake.Post(base + "/user/register", [&](const httplib::Request&, httplib::Response& res) {
    std::error_code ec;
    fs::rename(data, data + ".gone", ec);
    WriteFile(data, "a file where the folder was");
    res.set_content(R"({"result":0,"code":0,"message":"","userId":"777"})", "application/json");
  });
  fake.Post(base + "/user/login", [&](const httplib::Request&, httplib::Response& res) {
    ++logins;
    res.set_content(R"({"result":0,"code":0,"message":"","userName":"x"})", "application/json");
  });
  std::thread thread;
  const int port = testsupport::ServeOnLoopback(fake, thread);
  ASSERT_GT(port, 0);
  std::string text = ReadFile(kScripts + "/register_unsavable.ui");
  for (size_t at; (at = text.find("{NAME}")) != std::string::npos;) text.replace(at, 6, kName);
  for (size_t at; (at = text.find("{SHOTS}")) != std::string::npos;) text.replace(at, 7, kShots);
  ASSERT_TRUE(work.Write("unsavable_after.ui", text));
  RunResult run = testsupport::RunClientScript(work / "unsavable_after.ui", data,
                                               "127.0.0.1:" + std::to_string(port) + base, 60, {"--log-scenes"});
  testsupport::StopServing(fake, thread);
  ExpectPassed(run, "an identity that cannot be saved");
  EXPECT_EQ(logins.load(), 0) << "no sign-in after the identity was lost";
  EXPECT_EQ(run.out.find("scene: CharaTop"), std::string::npos);
}

TEST_F(ScreensEndToEnd, HalfAnIdentityMeansRegistrationWithoutAnyServerCall) {
  const std::vector<std::string> stores = {R"({"uuid": "a-device"})", R"({"userId": "a-user"})"};
  for (size_t i = 0; i < stores.size(); ++i) {
    SCOPED_TRACE(stores[i]);
    const std::string data = work / ("data" + std::to_string(i));
    ASSERT_TRUE(work.Write("data" + std::to_string(i) + "/prefs.json", stores[i]));
    const size_t before = RequestedApis(server->Log()).size();
    RunResult run = Play("one_key_stored.ui", data);
    ExpectPassed(run, "registration with one key stored");
    EXPECT_EQ(RequestedApis(server->Log()).size(), before) << server->Log();
  }
}

// ---------------------------------------------------------------- raids: the result and its rewards

// The raid button's status check tells the player the battle is over and, on
// OK, opens the battle result.
const std::string kOpenResultByCheck =
    "wait-ui Ui_Popup 20\n"
    "expect-text Ui_Popup.uiDetailText バトルが終了しました!!\\n\\r結果を表示します\n"
    "tap Ui_Popup.okTransform\n"
    "wait-scene BattleResult 20\n"
    "wait-ui Ui_BattleResult 10";

// A player known to the server and stored in a client's data folder, whose
// raid has been fought; the server runs a raid every 2 s.
class RaidResultEndToEnd : public ScreensEndToEnd {
 protected:
  std::vector<std::string> ServerArgs() override {
    std::vector<std::string> args = {"--raid-every", "2", "--raid-lead", "6", "--battle-delay", "1"};
    if (!rules.empty()) {
      EXPECT_TRUE(WriteFile(work / "rules.json", rules.dump()));
      args.insert(args.end(), {"--rules", work / "rules.json"});
    }
    return args;
  }

  // Registers and signs in a player over HTTP and stores its identity in
  // `dataDir` as the client keeps it (tutorial seen); the session cookie.
  static std::string KnownPlayer(Probe& probe, const std::string& name, const std::string& dataDir) {
    const testsupport::Player player = testsupport::RegisterAndLogin(probe.api, name);
    if (player.cookie.empty()) return {};
    EXPECT_TRUE(WriteFile(dataDir + "/prefs.json",
                          Json{{"uuid", player.uniqueId}, {"userId", player.userId}, {"tutorial", 1}}.dump()));
    return player.cookie;
  }

  // Joins the soonest raid that still takes entries, as scripts/curl-demo does,
  // and waits until it has been fought: its ended-raid record, or null.
  static Json PlayARaid(Probe& probe, const std::string& cookie) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto left = [&] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    };
    const int joined = testsupport::JoinSoonestRaid(probe.api, cookie, left());
    if (joined == 0) {
      ADD_FAILURE() << "no raid could be joined";
      return nullptr;
    }
    Json ended = testsupport::WaitForEndedRaid(probe.api, cookie, joined, left());
    if (ended.is_null()) ADD_FAILURE() << "raid " << joined << " did not end";
    return ended;
  }

  Json rules;              // a rules file for the server; the shipped one when null
};

// The shipped rules with one raid (boss 101), whose rank-1 rewards are the
// starter kit's wooden sword (owned: it arrives as materials), a new helmet
// and a material.
class RaidRewardEndToEnd : public RaidResultEndToEnd {
 protected:
  RaidRewardEndToEnd() {
    rules = Json::parse(ReadFile(std::string(RAID_SCREENS_SOURCE_DIR) + "/../../server/data/game_rules.json"));
    rules["raids"] = Json::array({{{"bossId", 101},
                                   {"name", "灼熱の竜 討伐戦"},
                                   {"attribute", 1},
                                   {"level", 5},
                                   {"rewards",
                                    {{{"rank", 1}, {"type", 1}, {"itemId", 1001}, {"num", 1}},
                                     {{"rank", 1}, {"type", 2}, {"itemId", 2003}, {"num", 1}},
                                     {{"rank", 1}, {"type", 3}, {"itemId", 3004}, {"num", 2}},
                                     {{"rank", 2}, {"type", 3}, {"itemId", 3001}, {"num", 3}},
                                     {{"rank", 11}, {"type", 3}, {"itemId", 3002}, {"num", 2}}}}}});
  }
};

TEST_F(RaidResultEndToEnd, AnEndedRaidShowsItsResultAndItsReplayPlaysToTheEndAndReturnsToIt) {
  Probe probe(server->Port());
  const std::string data = work / "data";
  const std::string cookie = KnownPlayer(probe, "結果見る", data);
  const Json raid = PlayARaid(probe, cookie);
  ASSERT_FALSE(raid.is_null());
  ASSERT_EQ(raid["rank"], 1);  // the only participant
  const size_t before = RequestedApis(server->Log()).size();

  RunResult run =
      Play("raid_result_replay.ui", data, {{"OPEN_RESULT", kOpenResultByCheck}, {"RAID_NAME", raid["name"].get<std::string>()}});
  ExpectPassed(run, "the result and the replay");
  const size_t replay = run.out.find("scene: BattleReplay");
  ASSERT_NE(replay, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("scene: BattleResult", replay), std::string::npos) << run.out;
  // Looking at the result and watching the replay collect nothing.
  for (const std::string& api : ApisSince(before, 0)) EXPECT_NE(api, "/raid/reward");
}

TEST_F(RaidRewardEndToEnd, CollectingTellsEachRewardAndTheOwnedWeaponArrivesAsMaterials) {
  Probe probe(server->Port());
  const std::string data = work / "data";
  const std::string cookie = KnownPlayer(probe, "報酬受取", data);
  const Json raid = PlayARaid(probe, cookie);
  ASSERT_FALSE(raid.is_null());
  ASSERT_EQ(raid["rank"], 1);
  const size_t before = RequestedApis(server->Log()).size();

  RunResult run = Play("raid_result_reward.ui", data, {{"OPEN_RESULT", kOpenResultByCheck}});
  ExpectPassed(run, "collecting the rewards");
  EXPECT_NE(run.out.find("scene: CharaEquip"), std::string::npos) << run.out;
  // Collected once, then the items and the ended raids reloaded, in this order.
  const std::vector<std::string> apis = ApisSince(before, 0);
  EXPECT_EQ(std::count(apis.begin(), apis.end(), "/raid/reward"), 1);
  const auto reward = std::find(apis.begin(), apis.end(), "/raid/reward");
  ASSERT_NE(reward, apis.end());
  EXPECT_EQ(std::vector<std::string>(reward, apis.end()),
            (std::vector<std::string>{"/raid/reward", "/equip/list", "/item/list", "/raid/end-list"}));

  // On the server: one wooden sword still, the helmet, and the sword's materials.
  const Reply equip = probe.api.Call(ApiId::getEquipList, {}, cookie);
  const Reply items = probe.api.Call(ApiId::getItemList, {}, cookie);
  ASSERT_EQ(equip.status, 200);
  ASSERT_EQ(items.status, 200);
  const Json& owned = equip.body;
  const Json& materials = items.body;
  int swords = 0, helmets = 0, fragments = 0;
  for (const Json& w : owned.at("weapons")) swords += w.at("weaponId") == 1001;
  for (const Json& a : owned.at("armors")) helmets += a.at("armorId") == 2003;
  for (const Json& i : materials.at("items"))
    if (i.at("itemId") == 3005) fragments = i.at("num");
  EXPECT_EQ(swords, 1);
  EXPECT_EQ(helmets, 1);
  EXPECT_EQ(fragments, 3);
}

}  // namespace
