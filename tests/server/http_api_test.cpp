// The server over real HTTP: accounts and sessions, equipment and
// enhancement, raids from joining to rewards, concurrency, maintenance and
// crash safety. Each suite runs its own raid_server on a temporary database:
// an SQLite file, or for the "postgres." copies a PostgreSQL database that two
// servers share, the racing calls spread over both.
#include <gtest/gtest.h>

#include <latch>

#include <array>
#include <atomic>
#include <cctype>
#include <map>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include <sys/wait.h>

#include "support/pg_cluster.h"
#include "support/server_api.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "outside_read.h"

namespace raid_test {
namespace {

using testsupport::Api;
using testsupport::ApiPath;
using testsupport::Json;
using testsupport::Player;
using testsupport::RegisterAndLogin;
using testsupport::Reply;
using testsupport::ServerProcess;
using testsupport::TempDir;
using Zenfold::ApiId;

std::string ReadSource(const std::string& relative) {
  return testsupport::ReadFile(std::string(RAID_SOURCE_DIR) + "/" + relative);
}

// The shipped data with a few changes that make outcomes certain:
// - boss 101 cannot hurt anyone and falls to a few blows, and it is the only raid;
// - its rank-1 reward is the starter weapon 1001 (a duplicate) plus new armour 2003;
// - weapon 1002 and helmet 2002 enhance once for one material, so "at maximum" is reachable.
void WriteTestData(const TempDir& dir) {
  // The shipped files are parsed and edited, not written anew, so the tests keep following the
  // shipped starter kit and item ids.
  Json master = Json::parse(ReadSource("assets/Master/MasterParams.json"));
  for (Json& boss : master["_bossDatas"]) {
    // With attack 0 no participant falls, so every history runs until the boss is felled, and the
    // 300 hp are what the battle test sums the blows against.
    if (boss["_id"] == 101) boss["_baseParam"] = {{"_atk", 0}, {"_def", 0}, {"_speed", 200}, {"_hp", 300}};
  }
  Json rules = Json::parse(ReadSource("server/data/game_rules.json"));
  rules["enhancement"].push_back({{"itemId", 1002}, {"enhanceMax", 1}, {"growth", {{"_atk", 5}}},
                                  {"materials", {{{"materialId", 3001}, {"num", 1}}}}});
  rules["enhancement"].push_back({{"itemId", 2002}, {"enhanceMax", 1}, {"growth", {{"_def", 3}}},
                                  {"materials", {{{"materialId", 3002}, {"num", 1}}}}});
  // Replaces the whole raid list. Rank 1 has two rows, so a raid shows four reward rows for three
  // ranks.
  rules["raids"] = Json::array({{{"bossId", 101},
                                 {"name", "テスト討伐戦"},
                                 {"attribute", 1},
                                 {"level", 1},
                                 {"rewards",
                                  {{{"rank", 1}, {"type", 1}, {"itemId", 1001}, {"num", 1}},
                                   {{"rank", 1}, {"type", 2}, {"itemId", 2003}, {"num", 1}},
                                   {{"rank", 2}, {"type", 3}, {"itemId", 3004}, {"num", 2}},
                                   {{"rank", 3}, {"type", 3}, {"itemId", 3001}, {"num", 1}}}}}});
  // A failed ASSERT leaves only this function; the caller carries on and then starts a server
  // without its data.
  ASSERT_TRUE(dir.Write("master.json", master.dump()));
  ASSERT_TRUE(dir.Write("rules.json", rules.dump()));
}

// The reward of the test raid's rank 1 to a new player: the starter sword
// (owned, so it arrives as materials) and the new helmet.
void ExpectTheRankOneTier(const Reply& got) {
  // ASSERT needs a function returning void, and it stops only this one. Callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_EQ(got.status, 200) << got.body.dump();
  ASSERT_EQ(got.body["rewardItems"].size(), 2u);
  EXPECT_EQ(got.body["rewardItems"][0]["itemId"], 1001);
  EXPECT_EQ(got.body["rewardItems"][1]["itemId"], 2003);
  ASSERT_EQ(got.body["convertItems"].size(), 1u);
  EXPECT_EQ(got.body["convertItems"][0]["beforeConvertMaterialName"], "木の剣");
  EXPECT_EQ(got.body["convertItems"][0]["afterConvertMaterialName"], "古代の欠片");
  // The key is spelt without the second t in the reply itself, so the spelling here has to match
  // it.
  EXPECT_EQ(got.body["convertItems"][0]["converMaterialNum"], 3);
}

// The database of the test folder `dir`: its SQLite file, or one PostgreSQL
// database per folder in the test process's cluster.
std::string DbOf(const TempDir& dir) {
  // Servers started on one folder share a database, because a folder's first call creates it and
  // later calls return the same name. The map has no lock, so this belongs on the test's own
  // thread.
  if (!testsupport::PostgresUnderTest()) return dir / "game.db";
  static std::map<std::string, std::string> databases;
  auto [it, added] = databases.try_emplace(dir.path());
  if (added) it->second = testsupport::SharedPgCluster().NewDatabase();
  return it->second;
}

// The first column of the first row of `sql` on the database of `dir`.
std::string Scalar(const TempDir& dir, const std::string& sql) {
  // On SQLite this opens the file from outside the server, which holds the file alone while it
  // runs. Call it there only after the server has stopped.
  if (testsupport::PostgresUnderTest()) return testsupport::PgCluster::Query(DbOf(dir), sql);
  return ReadFromOutside(DbOf(dir), sql);
}

// The value of --db must stay second, because the PostgreSQL test overwrites args[1]. The raid
// timings are short so that a raid can be joined, fought and collected within the tests' waits,
// while enough raids are open at once for JoinAndCancelRules, which needs two.
std::vector<std::string> ServerArgs(const TempDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--db",         DbOf(dir),          "--master",       dir / "master.json",
                                   "--rules",      dir / "rules.json", "--raid-every",   "2",
                                   "--raid-lead",  "6",                "--battle-delay", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Runs call(i) on n threads at once and returns the replies in the order of i. The vector has its
// full size before any thread starts and each thread writes only its own element, so no lock is
// needed. The call itself must be fit to run on several threads.
template <class Call>
std::vector<Reply> AllAtOnce(int n, Call call) {
  std::vector<Reply> replies(n);
  std::vector<std::thread> threads;
  std::latch start(n);  // every thread sends once all of them are ready
  for (int i = 0; i < n; ++i) {
    // The index is captured by value because the loop changes it while the threads run. The rest
    // is captured by reference, which holds because all threads are joined before the function
    // returns.
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      replies[i] = call(i);
    });
  }
  for (auto& t : threads) t.join();
  return replies;
}

// The servers run for a whole suite, so its tests share one database and one raid schedule. Tests
// stay apart by registering their own players under fresh names, and must not count on being alone
// in a raid. The suites declared as aliases of this class each run the setup and teardown for
// themselves, on a new folder.
class ServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a PostgreSQL cluster no server is started, and SetUp then skips each test.
    if (testsupport::PostgresUnderTest() && testsupport::SharedPgCluster().Missing()) return;
    dir_ = new TempDir;
    WriteTestData(*dir_);
    servers_.push_back(new ServerProcess(ServerArgs(*dir_)));
    // The second server gets the same arguments and therefore the same database.
    if (testsupport::PostgresUnderTest()) servers_.push_back(new ServerProcess(ServerArgs(*dir_)));
  }
  static void TearDownTestSuite() {
    // The servers must be gone before the folder that holds their database and data files is
    // deleted. Both steps do nothing when the setup returned early.
    for (ServerProcess* server : servers_) delete server;
    servers_.clear();
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    SKIP_WITHOUT_THE_STORE();
    ASSERT_FALSE(servers_.empty());
  }
  // The counter never goes back, even between suites, so a name is not used twice in one run. The
  // names are this short because the server takes at most 6 UTF-16 units, which allows for up to
  // p99999.
  static std::string NewName() { return "p" + std::to_string(++names_); }
  // The first server, or with `i` one of the servers in turn.
  Api api(int i = 0) const { return Api(servers_[static_cast<std::size_t>(i) % servers_.size()]->Port()); }

  Json EquipList(const Player& p) const {
    Reply r = api().Call(ApiId::getEquipList, {}, p.cookie);
    EXPECT_EQ(r.status, 200);
    return r.body;
  }
  // Returns a pointer into the list, or null if no entry has the id. The list must outlive the
  // pointer: with a temporary list, use the result in the same expression, as the tests do.
  static const Json* FindBy(const Json& list, const char* key, int id) {
    for (const Json& item : list) {
      if (item.value(key, -1) == id) return &item;
    }
    return nullptr;
  }
  // A material without a row counts as 0, so a player who never had it and one who has used it up
  // look the same.
  int MaterialNum(const Player& p, int materialId) const {
    Reply r = api().Call(ApiId::getItemList, {}, p.cookie);
    EXPECT_EQ(r.status, 200);
    const Json* item = FindBy(r.body["items"], "itemId", materialId);
    if (item) {
      EXPECT_EQ(item->value("type", 0), 3);
    }
    return item ? item->value("num", 0) : 0;
  }

  // Raw pointers, so that the setup and teardown decide when the folder and the processes begin
  // and end, not the static objects' own lifetime.
  static inline TempDir* dir_ = nullptr;
  static inline std::vector<ServerProcess*> servers_;  // two on PostgreSQL, sharing its database
  static inline int names_ = 0;
};

// ---------------------------------------------------------------- accounts

using AccountTest = ServerSuite;

// Length is counted in UTF-16 units, with 6 as the limit: six kana fit, and so do three dragons at
// 2 units each, while seven digits or four dragons do not. Names made only of blanks, the wide
// U+3000 included, and names with a control character are refused. Code 1001 is an invalid name,
// 2001 one already taken.
TEST_F(AccountTest, RegisterChecksTheName) {
  struct Case {
    std::string name;
    int status;
    int code;
  };
  const Case cases[] = {
      {"", 400, 1001},          {"   ", 400, 1001}, {"\u3000", 400, 1001}, {"1234567", 400, 1001},
      {"a\tb", 400, 1001},      {"🐉🐉🐉🐉", 400, 1001}, {"あいうえおか", 200, 0}, {"🐉🐉🐉", 200, 0},
      {"あいうえおか", 400, 2001},  // taken by the case above
  };
  for (const Case& c : cases) {
    Reply r = api().Call(ApiId::registeruser, {{"uniqueId", "dev-names"}, {"userName", c.name}});
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.Code(), c.code) << c.name;
    if (c.status != 200) {
      EXPECT_EQ(r.body.value("result", 0), 1);
      EXPECT_FALSE(r.body.value("message", "").empty());
    }
  }
}

TEST_F(AccountTest, UserIdsAreRandom128BitHex) {
  Player a = RegisterAndLogin(api(), NewName());
  Player b = RegisterAndLogin(api(), NewName());
  std::regex hex("[0-9a-f]{32}");
  EXPECT_TRUE(std::regex_match(a.userId, hex)) << a.userId;
  EXPECT_TRUE(std::regex_match(b.userId, hex)) << b.userId;
  EXPECT_NE(a.userId, b.userId);
}

TEST_F(AccountTest, LoginNeedsTheMatchingPairAndSetsASessionCookie) {
  Player a = RegisterAndLogin(api(), NewName());
  Player b = RegisterAndLogin(api(), NewName());
  // Each half of the pair is wrong in turn or left empty. The second case pairs b's id with a's
  // device, so it is wrong even if b's id already ended in 0.
  const std::pair<std::string, std::string> wrong[] = {
      {b.uniqueId, a.userId}, {a.uniqueId, b.userId.substr(0, 31) + "0"}, {a.uniqueId, ""}, {"", a.userId}};
  for (const auto& [uniqueId, userId] : wrong) {
    Reply r = api().Call(ApiId::login, {{"uniqueId", uniqueId}, {"userId", userId}});
    EXPECT_EQ(r.Code(), 1002) << uniqueId << " / " << userId;
    // Only the range is checked; the client goes by the code.
    EXPECT_GE(r.status, 400);
    EXPECT_TRUE(r.setCookie.empty());
  }
  Reply ok = api().Call(ApiId::login, {{"uniqueId", a.uniqueId}, {"userId", a.userId}});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body.value("userName", ""), a.name);
  // The token names the player and its login; the secret after them is 256 random bits.
  EXPECT_TRUE(std::regex_match(
      ok.setCookie, std::regex("JSESSIONID=[1-9][0-9]*\\.[1-9][0-9]*\\.[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict")))
      << ok.setCookie;
  // A second login opens a second session; the first stays valid.
  EXPECT_EQ(api().Call(ApiId::getEquipList, {}, a.cookie).status, 200);
}

TEST_F(AccountTest, LoginAcceptsTheFormPostToo) {
  Player a = RegisterAndLogin(api(), NewName());
  Reply r = api().Raw("POST", ApiPath(ApiId::login), "uniqueId=" + a.uniqueId + "&userId=" + a.userId,
                      "application/x-www-form-urlencoded", {});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body.value("userName", ""), a.name);
  EXPECT_NE(r.setCookie.find("JSESSIONID="), std::string::npos);
}

TEST_F(AccountTest, EverySessionApiRefusesAMissingOrUnknownCookie) {
  const ApiId apis[] = {ApiId::getEquipList,   ApiId::equipWeapon,     ApiId::equipArmor,  ApiId::enhanceWeapon,
                        ApiId::enhanceArmor,   ApiId::getItemList,     ApiId::getRaidList, ApiId::participateRaid,
                        ApiId::getBattleRaidList, ApiId::getEndRaidList, ApiId::getReward, ApiId::getNotificatonText,
                        ApiId::cancelRaid};
  // No cookie, an empty value, 64 hex digits without the token's dots, and a cookie whose name
  // merely begins with the right one.
  const std::string cookies[] = {"", "JSESSIONID=", "JSESSIONID=" + std::string(64, 'a'), "other=1; JSESSIONIDX=2"};
  for (ApiId id : apis) {
    for (const std::string& cookie : cookies) {
      // The body carries all the ids these calls read, so a refusal comes from the session and not
      // from a missing field.
      Reply r = api().Call(id, {{"weaponId", 1001}, {"armorId", 2001}, {"raidId", 1}}, cookie);
      EXPECT_EQ(r.status, 401) << Zenfold::ApiIdName(id) << " [" << cookie << "]";
      EXPECT_EQ(r.Code(), 1002) << Zenfold::ApiIdName(id);
    }
  }
}

// Each altered token differs from a real one in a single respect. The numbers must be spelt
// exactly as issued: a leading zero keeps the value but is refused.
TEST_F(AccountTest, AlteredOrMalformedTokensAreRefused) {
  Player a = RegisterAndLogin(api(), NewName());
  Player b = RegisterAndLogin(api(), NewName());
  const std::string prefix = "JSESSIONID=";
  // Splits a cookie into the player number, the login number and the secret, which are joined by
  // dots.
  auto parts = [&](const Player& p) {
    std::string token = p.cookie.substr(prefix.size());
    std::size_t first = token.find('.'), second = token.find('.', first + 1);
    return std::array<std::string, 3>{token.substr(0, first), token.substr(first + 1, second - first - 1),
                                      token.substr(second + 1)};
  };
  auto [player, seq, secret] = parts(a);
  const std::string bPlayer = parts(b)[0];
  std::string flipped = secret;
  // The digit is always changed to a different one, whichever it was.
  flipped[10] = flipped[10] == '0' ? '1' : '0';
  std::string upper = secret;
  // Upper-case hex stands for the same bytes, so this checks that the secret's spelling counts as
  // well. The cast keeps toupper within the values it is defined for.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string tokens[] = {
      player + "." + seq + "." + flipped,         // one digit of the secret
      bPlayer + "." + seq + "." + secret,         // another player's id
      player + "." + seq + "1." + secret,         // another login
      "0" + player + "." + seq + "." + secret,    // the same numbers, spelt otherwise
      player + ".0" + seq + "." + secret,
      player + "." + seq + "." + upper,
      player + "." + seq + "." + secret + "0",    // too long a secret
      player + "." + seq + "." + secret.substr(1),
      player + "." + seq + "." + secret + ".1",
      player + "." + secret,
      "-" + player + "." + seq + "." + secret,
      "99999999999999999999." + seq + "." + secret,  // past 64 bits
      player + seq + secret,
  };
  for (const std::string& token : tokens) {
    EXPECT_EQ(api().Call(ApiId::getEquipList, {}, prefix + token).status, 401) << token;
  }
  // The refused attempts must not have ended the real session.
  EXPECT_EQ(api().Call(ApiId::getEquipList, {}, a.cookie).status, 200) << "the real token still works";
}

// With the login made on registering, 13 sessions are opened and five stay. Which of the twelve
// survive depends on the order in which the server took them, so only their number is checked.
TEST_F(AccountTest, ConcurrentLoginsOfOnePlayerAllSucceedAndKeepTheNewestFive) {
  Player a = RegisterAndLogin(api(), NewName());
  auto replies = AllAtOnce(12, [&](int i) {
    return api(i).Call(ApiId::login, {{"uniqueId", a.uniqueId}, {"userId", a.userId}});
  });
  int valid = 0;
  for (const Reply& r : replies) {
    ASSERT_EQ(r.status, 200) << r.body.dump();
    // The cookies are tried after all logins have finished, when no later login can push a session
    // out. Each is tried on the first server, although with two servers half were opened on the
    // second.
    valid += api().Call(ApiId::getNotificatonText, {}, r.setCookie.substr(0, r.setCookie.find(';'))).status == 200;
  }
  EXPECT_EQ(valid, 5);
  // The rows, where the store may be read while its servers run: an SQLite
  // file is held by its server alone (its key, player and slot, keeps five).
  if (testsupport::PostgresUnderTest()) {
    EXPECT_EQ(Scalar(*dir_, "SELECT count(*) FROM sessions WHERE player_id = (SELECT id FROM players WHERE name = '" +
                                a.name + "')"),
              "5");
  }
}

TEST_F(AccountTest, ASessionActsOnlyOnItsOwnPlayer) {
  Player a = RegisterAndLogin(api(), NewName());
  Player b = RegisterAndLogin(api(), NewName());
  // The cookie among others in the header still names the session.
  std::string aCookie = "theme=dark; " + a.cookie + "; lang=ja";
  // Costs player a 3 of the 4 starter pieces of material 3001. The last two checks rely on it: b
  // still has 4 and a has 1.
  ASSERT_EQ(api().Call(ApiId::enhanceWeapon, {{"weaponId", 1001}}, aCookie).status, 200);
  ASSERT_EQ(api().Call(ApiId::equipWeapon, {{"weaponId", 1002}}, a.cookie).status, 200);
  Json aList = EquipList(a), bList = EquipList(b);
  EXPECT_EQ((*FindBy(aList["weapons"], "weaponId", 1001))["enhancement"], 1);
  EXPECT_EQ((*FindBy(bList["weapons"], "weaponId", 1001))["enhancement"], 0);
  EXPECT_EQ((*FindBy(bList["weapons"], "weaponId", 1001))["equipped"], true);
  EXPECT_EQ(MaterialNum(b, 3001), 4);
  EXPECT_EQ(MaterialNum(a, 3001), 1);
}

TEST_F(AccountTest, BadBodiesAndUnknownPathsAreInvalidRequests) {
  Player a = RegisterAndLogin(api(), NewName());
  const std::string bodies[] = {"", "{", "[1]", "\"x\"", "{\"weaponId\":1001"};
  for (const std::string& body : bodies) {
    // Raw sends the text as it stands, which is needed here because the bodies are not JSON
    // objects.
    Reply r = api().Raw("POST", ApiPath(ApiId::enhanceWeapon), body, "application/json", a.cookie);
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_EQ(r.Code(), 1001) << body;
  }
  // Registering needs no session, so this shows the same answer to a broken body without a cookie.
  Reply reg = api().Raw("POST", ApiPath(ApiId::registeruser), "{oops", "application/json", {});
  EXPECT_EQ(reg.Code(), 1001);
  Reply missing = api().Raw("GET", "/vtx-api-0.0.1-SNAPSHOT/no/such/api", {}, {}, a.cookie);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body.value("result", 0), 1);
  // A JSON POST route called as GET is not that API.
  EXPECT_EQ(api().Raw("GET", ApiPath(ApiId::enhanceWeapon), {}, {}, a.cookie).status, 404);
  // A body of 200000 bytes has to be refused, but which status it gets is left open.
  Reply huge = api().Raw("POST", ApiPath(ApiId::registeruser), std::string(200000, ' '), "application/json", {});
  EXPECT_GE(huge.status, 400);
}

TEST_F(AccountTest, NoticeHasAFriendlyDefault) {
  Player a = RegisterAndLogin(api(), NewName());
  Reply r = api().Call(ApiId::getNotificatonText, {}, a.cookie);
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.body.value("notificationText", "").empty());
}

// ---------------------------------------------------------------- equipment

using EquipmentTest = ServerSuite;

TEST_F(EquipmentTest, StarterKitIsEquippedOnePiecePerSlot) {
  Player a = RegisterAndLogin(api(), NewName());
  Json list = EquipList(a);
  ASSERT_GE(list["weapons"].size(), 2u);
  int equippedWeapons = 0;
  for (const Json& w : list["weapons"]) equippedWeapons += w["equipped"].get<bool>();
  EXPECT_EQ(equippedWeapons, 1);
  std::map<int, int> equippedPerSlot, perSlot;
  for (const Json& armor : list["armors"]) {
    ++perSlot[armor["type"].get<int>()];
    if (armor["equipped"].get<bool>()) ++equippedPerSlot[armor["type"].get<int>()];
  }
  // Comparing the whole map checks two things at once: each of the slots 1 to 4 has exactly one
  // worn piece, and no other slot has any.
  EXPECT_EQ(equippedPerSlot, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  const Json* sword = FindBy(list["weapons"], "weaponId", 1001);
  ASSERT_NE(sword, nullptr);
  ASSERT_EQ((*sword)["materials"].size(), 1u);
  EXPECT_EQ((*sword)["materials"][0]["materialId"], 3001);
  // The cost of the first level. EnhancementErrorCodesAndExactConsumption sees it rise to 5 after
  // one enhancement.
  EXPECT_EQ((*sword)["materials"][0]["materialNum"], 3);
  EXPECT_EQ((*FindBy(list["weapons"], "weaponId", 1003))["enhanceMax"], 0);
  EXPECT_TRUE((*FindBy(list["weapons"], "weaponId", 1003))["materials"].empty());
}

TEST_F(EquipmentTest, EquippingMovesTheMarkWithinTheSlotOnly) {
  Player a = RegisterAndLogin(api(), NewName());
  ASSERT_EQ(api().Call(ApiId::equipWeapon, {{"weaponId", 1002}}, a.cookie).status, 200);
  ASSERT_EQ(api().Call(ApiId::equipArmor, {{"armorId", 2002}}, a.cookie).status, 200);
  Json list = EquipList(a);
  EXPECT_EQ((*FindBy(list["weapons"], "weaponId", 1002))["equipped"], true);
  EXPECT_EQ((*FindBy(list["weapons"], "weaponId", 1001))["equipped"], false);
  EXPECT_EQ((*FindBy(list["armors"], "armorId", 2002))["equipped"], true);
  EXPECT_EQ((*FindBy(list["armors"], "armorId", 2001))["equipped"], false);
  // These pieces sit in the other three slots, so the change of helmet must leave them worn.
  for (int other : {2101, 2201, 2301}) EXPECT_EQ((*FindBy(list["armors"], "armorId", other))["equipped"], true);
  // Equipping the worn piece again changes nothing.
  ASSERT_EQ(api().Call(ApiId::equipArmor, {{"armorId", 2002}}, a.cookie).status, 200);
  // Compares the whole list, so the order of the entries must stay the same as well.
  EXPECT_EQ(EquipList(a), list);
}

// A list read before a change never hides it: each change shows in the next list.
TEST_F(EquipmentTest, EveryChangeShowsInTheListReadAfterIt) {
  Player a = RegisterAndLogin(api(), NewName());
  struct Change {
    ApiId api;
    const char* field;
    int id;
    const char* list;
    const char* key;
    Json expected;
  };
  // The order counts only for the materials: the two enhancements use one piece of 3001 and one of
  // 3002, which the starter kit covers.
  const Change changes[] = {{ApiId::equipWeapon, "weaponId", 1002, "weapons", "equipped", true},
                            {ApiId::equipArmor, "armorId", 2002, "armors", "equipped", true},
                            {ApiId::enhanceWeapon, "weaponId", 1002, "weapons", "enhancement", 1},
                            {ApiId::enhanceArmor, "armorId", 2002, "armors", "enhancement", 1}};
  for (const Change& change : changes) {
    SCOPED_TRACE(Zenfold::ApiIdName(change.api));
    // Reads the list just before the change, which gives the server the chance to remember it, and
    // makes sure that the value still differs, so the check after the change cannot pass by
    // itself.
    ASSERT_NE((*FindBy(EquipList(a)[change.list], change.field, change.id))[change.key], change.expected);
    ASSERT_EQ(api().Call(change.api, {{change.field, change.id}}, a.cookie).status, 200);
    EXPECT_EQ((*FindBy(EquipList(a)[change.list], change.field, change.id))[change.key], change.expected);
  }
}

TEST_F(EquipmentTest, EquippingWhatIsNotOwnedIsRefused) {
  Player a = RegisterAndLogin(api(), NewName());
  Json before = EquipList(a);
  // 1004 and 2003 are not in the starter kit, 99999 is no item, "1002" is an owned weapon's id
  // sent as text, and 1001 is owned but is no armour.
  const std::pair<ApiId, Json> cases[] = {{ApiId::equipWeapon, {{"weaponId", 1004}}},
                                          {ApiId::equipWeapon, {{"weaponId", 99999}}},
                                          {ApiId::equipWeapon, {{"weaponId", "1002"}}},
                                          {ApiId::equipArmor, {{"armorId", 2003}}},
                                          {ApiId::equipArmor, {{"armorId", 1001}}}};
  for (const auto& [id, body] : cases) {
    Reply r = api().Call(id, body, a.cookie);
    EXPECT_EQ(r.status, 400) << body.dump();
    EXPECT_EQ(r.Code(), 1001) << body.dump();
  }
  // A refused request must not have taken off the piece that was worn before.
  EXPECT_EQ(EquipList(a), before);
}

TEST_F(EquipmentTest, EnhancementErrorCodesAndExactConsumption) {
  Player a = RegisterAndLogin(api(), NewName());
  // The steps run in order and share one stock of materials, so moving a step changes the codes of
  // those after it.
  struct Step {
    ApiId api;
    const char* key;
    int id;
    int status;
    int code;
  };
  // Starter materials: 3001 x4, 3002 x1. 1001 costs 3001 x3 then x5; 1002 and 2002 cost one
  // material and stop at level 1; 2001 costs 3002 x2; 1003 cannot be enhanced.
  const Step steps[] = {
      {ApiId::enhanceWeapon, "weaponId", 1004, 400, 3001}, {ApiId::enhanceWeapon, "weaponId", 424242, 400, 3001},
      {ApiId::enhanceWeapon, "weaponId", 1003, 400, 3003}, {ApiId::enhanceWeapon, "weaponId", 1001, 200, 0},
      {ApiId::enhanceWeapon, "weaponId", 1001, 400, 3002}, {ApiId::enhanceWeapon, "weaponId", 1002, 200, 0},
      {ApiId::enhanceWeapon, "weaponId", 1002, 400, 3003}, {ApiId::enhanceArmor, "armorId", 2003, 400, 4001},
      {ApiId::enhanceArmor, "armorId", 2001, 400, 4002},   {ApiId::enhanceArmor, "armorId", 2002, 200, 0},
      {ApiId::enhanceArmor, "armorId", 2002, 400, 4003},   {ApiId::enhanceArmor, "armorId", 1001, 400, 4001},
  };
  // Codes 3001, 3002 and 3003 mean not owned, too few materials and at the maximum for weapons;
  // 4001 to 4003 mean the same for armour. After weapon 1002 has used the last piece of material
  // 3001, enhancing it again still answers 3003: at the maximum the stock no longer matters.
  for (const Step& s : steps) {
    Reply r = api().Call(s.api, {{s.key, s.id}}, a.cookie);
    EXPECT_EQ(r.status, s.status) << Zenfold::ApiIdName(s.api) << " " << s.id << " " << r.body.dump();
    EXPECT_EQ(r.Code(), s.code) << Zenfold::ApiIdName(s.api) << " " << s.id;
    if (s.status == 200) {
      EXPECT_EQ(r.body.value("isSuccess", false), true);
    }
  }
  Json list = EquipList(a);
  const Json& sword = *FindBy(list["weapons"], "weaponId", 1001);
  EXPECT_EQ(sword["enhancement"], 1);
  EXPECT_EQ(sword["attack"], 24);  // 20 + one level of growth 4
  EXPECT_EQ(sword["materials"][0]["materialNum"], 5);
  EXPECT_EQ((*FindBy(list["weapons"], "weaponId", 1002))["enhancement"], 1);
  EXPECT_TRUE((*FindBy(list["weapons"], "weaponId", 1002))["materials"].empty());
  EXPECT_EQ((*FindBy(list["armors"], "armorId", 2002))["enhancement"], 1);
  EXPECT_EQ((*FindBy(list["armors"], "armorId", 2001))["enhancement"], 0);
  EXPECT_EQ(MaterialNum(a, 3001), 0);  // 4 - 3 - 1
  EXPECT_EQ(MaterialNum(a, 3002), 0);  // 1 - 1
}

// The player has 4 pieces and the first level costs 3, so one call goes through. The other seven
// find 1 piece against a cost of 5 and must answer with too few materials, not a conflict or a
// server error. On PostgreSQL the calls alternate between two servers, so a lock inside one
// process would not be enough.
TEST_F(EquipmentTest, ConcurrentEnhancementsApplyOnce) {
  Player a = RegisterAndLogin(api(), NewName());
  auto replies =
      AllAtOnce(8, [&](int i) { return api(i).Call(ApiId::enhanceWeapon, {{"weaponId", 1001}}, a.cookie); });
  int applied = 0;
  for (const Reply& r : replies) {
    if (r.status == 200) {
      ++applied;
    } else {
      EXPECT_EQ(r.Code(), 3002);
    }
  }
  EXPECT_EQ(applied, 1);
  EXPECT_EQ((*FindBy(EquipList(a)["weapons"], "weaponId", 1001))["enhancement"], 1);
  EXPECT_EQ(MaterialNum(a, 3001), 1);
}

// ---------------------------------------------------------------- raids

class RaidTest : public ServerSuite {
 protected:
  // The open raid that starts last, so there is time before its start.
  Json LatestOpenRaid(const Player& p) const {
    Reply r = api().Call(ApiId::getRaidList, {}, p.cookie);
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.body["raids"].empty());
    // The list is sorted by start time, which OpenRaidsAreSortedAndDescribed checks, so the last
    // entry leaves the most time to join.
    return r.body["raids"].empty() ? Json::object() : r.body["raids"].back();
  }
  Json WaitForEndedRaid(const Player& p, int raidId) const {
    Json ended = testsupport::WaitForEndedRaid(api(), p.cookie, raidId, std::chrono::seconds(20));
    // A wait that times out gives null. It is reported here and turned into an empty object, so
    // callers stop by checking empty().
    if (!ended.is_null()) return ended;
    ADD_FAILURE() << "raid " << raidId << " did not end";
    return Json::object();
  }
};

TEST_F(RaidTest, OpenRaidsAreSortedAndDescribed) {
  Player a = RegisterAndLogin(api(), NewName());
  Reply r = api().Call(ApiId::getRaidList, {}, a.cookie);
  ASSERT_EQ(r.status, 200);
  ASSERT_FALSE(r.body["raids"].empty());
  std::string previous;
  std::regex format(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})");
  for (const Json& raid : r.body["raids"]) {
    std::string start = raid["startDateTime"];
    EXPECT_TRUE(std::regex_match(start, format)) << start;
    // The date format has a fixed width with the largest unit first, so comparing the strings
    // compares the times. The strict comparison also means that no two open raids start in the
    // same second.
    EXPECT_LT(previous, start);
    previous = start;
    EXPECT_EQ(raid["resourceId"], std::to_string(raid["enemyId"].get<int>()));
    EXPECT_EQ(raid["enemyName"], "炎竜イグニス");
    EXPECT_EQ(raid["enemyHp"], 300);
    // One row per reward, not per rank: rank 1 has two.
    EXPECT_EQ(raid["rewards"].size(), 4u);
    EXPECT_EQ(raid["rewards"].back()["rank"], 3);
    EXPECT_EQ(raid["rewards"][0]["name"], "木の剣");
  }
}

TEST_F(RaidTest, JoinAndCancelRules) {
  Player a = RegisterAndLogin(api(), NewName());
  Reply list = api().Call(ApiId::getRaidList, {}, a.cookie);
  ASSERT_GE(list.body["raids"].size(), 2u);
  // The two raids that start last, so that neither begins while the test is still joining and
  // cancelling.
  int first = list.body["raids"][list.body["raids"].size() - 2]["raidId"];
  int last = list.body["raids"].back()["raidId"];

  EXPECT_EQ(api().Call(ApiId::participateRaid, {{"raidId", 999999}}, a.cookie).Code(), 1001);
  EXPECT_EQ(api().Call(ApiId::cancelRaid, {{"raidId", last}}, a.cookie).Code(), 1001);  // not joined
  ASSERT_EQ(api().Call(ApiId::participateRaid, {{"raidId", last}}, a.cookie).status, 200);
  EXPECT_EQ(api().Call(ApiId::participateRaid, {{"raidId", last}}, a.cookie).Code(), 1001);   // twice
  EXPECT_EQ(api().Call(ApiId::participateRaid, {{"raidId", first}}, a.cookie).Code(), 1001);  // one at a time
  // The refused attempts must leave exactly the one raid that was joined first.
  Reply joined = api().Call(ApiId::getBattleRaidList, {}, a.cookie);
  ASSERT_EQ(joined.body["raids"].size(), 1u);
  EXPECT_EQ(joined.body["raids"][0]["raidId"], last);

  ASSERT_EQ(api().Call(ApiId::cancelRaid, {{"raidId", last}}, a.cookie).status, 200);
  EXPECT_TRUE(api().Call(ApiId::getBattleRaidList, {}, a.cookie).body["raids"].empty());
  // A second cancel is refused like one without an entry. The cancelled entry no longer blocks the
  // player either, as joining the other raid then succeeds.
  EXPECT_EQ(api().Call(ApiId::cancelRaid, {{"raidId", last}}, a.cookie).Code(), 1001);
  EXPECT_EQ(api().Call(ApiId::participateRaid, {{"raidId", first}}, a.cookie).status, 200);
}

// Follows one raid for two players from joining to collecting. Either may come first, so the test
// checks the two ranks as a set and then works with the winner and the second place, whoever they
// are.
TEST_F(RaidTest, BattleRanksRewardsOnceAndConvertsDuplicates) {
  Player a = RegisterAndLogin(api(), NewName());
  Player b = RegisterAndLogin(api(), NewName());
  Json raid = LatestOpenRaid(a);
  int raidId = raid["raidId"];
  ASSERT_EQ(api().Call(ApiId::participateRaid, {{"raidId", raidId}}, a.cookie).status, 200);
  ASSERT_EQ(api().Call(ApiId::participateRaid, {{"raidId", raidId}}, b.cookie).status, 200);
  // Taken before the battle, to be compared with the equipment kept in the result.
  Json aEquip = EquipList(a);

  Json aEnded = WaitForEndedRaid(a, raidId);
  Json bEnded = WaitForEndedRaid(b, raidId);
  ASSERT_FALSE(aEnded.empty());
  ASSERT_FALSE(bEnded.empty());
  // Started raids leave the open list and, once fought, the joined list.
  EXPECT_EQ(FindBy(api().Call(ApiId::getRaidList, {}, a.cookie).body["raids"], "raidId", raidId), nullptr);
  EXPECT_TRUE(api().Call(ApiId::getBattleRaidList, {}, a.cookie).body["raids"].empty());
  EXPECT_EQ(api().Call(ApiId::cancelRaid, {{"raidId", raidId}}, a.cookie).Code(), 1001);

  // Ranks 1 and 2 must both occur, which also shows that the two did not share a place.
  EXPECT_EQ(std::set<int>({aEnded["rank"].get<int>(), bEnded["rank"].get<int>()}), (std::set<int>{1, 2}));
  for (const Json* ended : {&aEnded, &bEnded}) {
    const Json& e = *ended;
    EXPECT_TRUE(e["isSuccess"].get<bool>());
    EXPECT_EQ(e["enemyHp"], 300);
    EXPECT_EQ(e["resourceId"], "101");
    EXPECT_EQ(e["armors"].size(), 4u);
    int armourHp = 0;
    for (const Json& piece : e["armors"]) armourHp += piece["hp"].get<int>();
    // A participant's hit points are the sum over the four armour pieces; nothing else adds to
    // them.
    EXPECT_EQ(e["hp"], armourHp);
    EXPECT_EQ(e["rewards"].size(), 4u);
    // The result's plates read each row's range up to the next row's rank.
    for (size_t i = 1; i < e["rewards"].size(); ++i) EXPECT_LE(e["rewards"][i - 1]["rank"], e["rewards"][i]["rank"]);
    // The boss's HP is shared: own and others' hits add up to at least its HP, and the last hit fells it.
    int own = 0, others = 0;
    // Type 1 is the player's own blow, 2 the boss's and 3 another participant's. The boss's blows
    // add nothing to either sum.
    for (const Json& h : e["history"]) {
      int type = h["type"], action = h["action"];
      EXPECT_TRUE(type >= 1 && type <= 3);
      EXPECT_TRUE(action >= 1 && action <= 3);
      (type == 1 ? own : type == 3 ? others : own) += type == 2 ? 0 : h["param"].get<int>();
    }
    EXPECT_GT(own, 0);
    EXPECT_GT(others, 0);
    EXPECT_GE(own + others, 300);
    // The boss has no attack, so both players see the battle to its end and both views close with
    // the felling blow.
    EXPECT_EQ(e["history"].back()["action"], 3);
    EXPECT_NE(e["history"].back()["type"], 2);
  }
  // The result must show the weapon exactly as the equipment list did, with its enhancement and
  // next cost.
  EXPECT_EQ(aEnded["weapon"], *FindBy(aEquip["weapons"], "weaponId", 1001));

  const Player& winner = aEnded["rank"] == 1 ? a : b;
  const Player& second = aEnded["rank"] == 1 ? b : a;
  // This read also lets the server remember the old list, so the one read after the reward shows
  // whether the new armour appears at once.
  EXPECT_EQ(FindBy(EquipList(winner)["armors"], "armorId", 2003), nullptr);  // read just before the reward
  ASSERT_NO_FATAL_FAILURE(ExpectTheRankOneTier(api().Call(ApiId::getReward, {{"raidId", raidId}}, winner.cookie)));
  EXPECT_EQ(MaterialNum(winner, 3005), 3);
  Json winnerEquip = EquipList(winner);
  EXPECT_NE(FindBy(winnerEquip["armors"], "armorId", 2003), nullptr);
  int swords = 0;
  // The duplicate must become materials and not a second sword.
  for (const Json& w : winnerEquip["weapons"]) swords += w["weaponId"] == 1001;
  EXPECT_EQ(swords, 1);

  Reply again = api().Call(ApiId::getReward, {{"raidId", raidId}}, winner.cookie);
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.Code(), 1001);
  // The refused second collection must not have added another 3 pieces.
  EXPECT_EQ(MaterialNum(winner, 3005), 3);
  // Once collected, the raid leaves the list of ended raids.
  EXPECT_TRUE(api().Call(ApiId::getEndRaidList, {}, winner.cookie).body["raids"].empty());

  // The second place gets its own tier only.
  Reply secondGot = api().Call(ApiId::getReward, {{"raidId", raidId}}, second.cookie);
  ASSERT_EQ(secondGot.status, 200);
  ASSERT_EQ(secondGot.body["rewardItems"].size(), 1u);
  EXPECT_EQ(secondGot.body["rewardItems"][0]["itemId"], 3004);
  EXPECT_TRUE(secondGot.body["convertItems"].empty());
  EXPECT_EQ(MaterialNum(second, 3004), 2);

  // Someone who did not take part cannot collect.
  Player c = RegisterAndLogin(api(), NewName());
  EXPECT_EQ(api().Call(ApiId::getReward, {{"raidId", raidId}}, c.cookie).Code(), 1001);
}

TEST_F(RaidTest, ConcurrentRewardCollectionGrantsOnce) {
  Player a = RegisterAndLogin(api(), NewName());
  int raidId = LatestOpenRaid(a)["raidId"];
  ASSERT_EQ(api().Call(ApiId::participateRaid, {{"raidId", raidId}}, a.cookie).status, 200);
  EXPECT_EQ(api().Call(ApiId::getReward, {{"raidId", raidId}}, a.cookie).Code(), 1001);  // not fought yet
  ASSERT_FALSE(WaitForEndedRaid(a, raidId).empty());
  auto replies = AllAtOnce(8, [&](int i) { return api(i).Call(ApiId::getReward, {{"raidId", raidId}}, a.cookie); });
  const Reply* granted = nullptr;
  int grants = 0;
  for (const Reply& r : replies) {
    if (r.status == 200) {
      // Points into the replies vector, which is not changed again and lives until the end of the
      // test.
      granted = &r;
      ++grants;
    } else {
      EXPECT_EQ(r.Code(), 1001);
      EXPECT_FALSE(r.body.value("message", "").empty());
    }
  }
  ASSERT_EQ(grants, 1);
  // Other tests' players may share the raid, so the tier is read from the reply;
  // what it lists must have arrived exactly once (a new player owns none of these).
  std::map<int, int> expected;
  // Adds up the materials the reply promises, so the stock can be checked whatever rank the player
  // reached.
  for (const Json& item : granted->body["rewardItems"]) {
    if (item["type"] == 3) expected[item["itemId"]] += item["num"].get<int>();
  }
  // The one conversion here is the duplicate starter sword, which gives 3 pieces of material 3005.
  if (!granted->body["convertItems"].empty()) expected[3005] += 3;
  // An empty map would let the loop below pass without checking anything.
  ASSERT_FALSE(expected.empty());
  for (auto [materialId, num] : expected) {
    if (materialId == 3001) continue;  // also a starter material
    EXPECT_EQ(MaterialNum(a, materialId), num) << materialId;
  }
  int armour = 0;
  for (const Json& piece : EquipList(a)["armors"]) armour += piece["armorId"] == 2003;
  // At most one, because only the rank 1 tier contains this armour.
  EXPECT_LE(armour, 1);
}

// The result screen marks the plate of the player's rank, so collecting grants
// that tier also when the boss was not felled.
TEST(RaidRewardTest, ASurvivingBossStillGivesEachRankItsTier) {
  SKIP_WITHOUT_THE_STORE();
  TempDir dir;
  WriteTestData(dir);
  Json master = Json::parse(ReadSource("assets/Master/MasterParams.json"));
  for (Json& boss : master["_bossDatas"]) {
    // With defence 9999 and 999999 hit points the boss outlasts the battle, and with attack 0 the
    // player survives it too.
    if (boss["_id"] == 101) boss["_baseParam"] = {{"_atk", 0}, {"_def", 9999}, {"_speed", 1}, {"_hp", 999999}};
  }
  // Overwrites the master file that WriteTestData wrote, so it has to happen before the server
  // starts and reads it.
  dir.Write("master.json", master.dump());
  ServerProcess server(ServerArgs(dir));
  Api api(server.Port());
  Player a = RegisterAndLogin(api, "生存");
  // The soonest raid that still takes entries, once the schedule has opened some.
  const int raidId = testsupport::JoinSoonestRaid(api, a.cookie, std::chrono::seconds(5));
  // 0 means that no raid could be joined within the 5 seconds.
  ASSERT_NE(raidId, 0);
  const Json ended = testsupport::WaitForEndedRaid(api, a.cookie, raidId, std::chrono::seconds(20));
  ASSERT_FALSE(ended.is_null()) << "raid " << raidId << " did not end";
  EXPECT_FALSE(ended["isSuccess"].get<bool>());
  // The test has its own server and a single player, so the rank is certain.
  EXPECT_EQ(ended["rank"], 1);

  ASSERT_NO_FATAL_FAILURE(ExpectTheRankOneTier(api.Call(ApiId::getReward, {{"raidId", raidId}}, a.cookie)));
}

// ---------------------------------------------------------------- maintenance, notice, storage

TEST(MaintenanceTest, EveryApiAnswersTheMaintenanceError) {
  TempDir dir;
  WriteTestData(dir);
  ServerProcess server(ServerArgs(dir, {"--maintenance"}));
  Api api(server.Port());
  for (int id = 0; id < Zenfold::kApiIdCount; ++id) {
    auto api_id = static_cast<ApiId>(id);
    if (api_id == ApiId::getUserData || api_id == ApiId::getRewardBoxList) continue;
    // No cookie is sent, so the session APIs show that maintenance is answered before the session
    // is checked; otherwise they would give 401.
    Reply r = api.Call(api_id, {{"uniqueId", "d"}, {"userName", "x"}, {"userId", "u"}});
    EXPECT_EQ(r.status, 503) << Zenfold::ApiIdName(api_id);
    EXPECT_EQ(r.Code(), 999004) << Zenfold::ApiIdName(api_id);
    EXPECT_NE(r.body.value("message", "").find("メンテナンス"), std::string::npos);
  }
}

TEST(NoticeTest, NoticeFileIsServedAsIs) {
  TempDir dir;
  WriteTestData(dir);
  // The unusual line break, \n before \r, is deliberate: the text must arrive unchanged, without
  // its line ends being normalised.
  const std::string text = "本日のお知らせ\n\r新ボス登場！";
  dir.Write("notice.txt", text);
  ServerProcess server(ServerArgs(dir, {"--notice", dir / "notice.txt"}));
  Api api(server.Port());
  Player a = RegisterAndLogin(api, "notice");
  EXPECT_EQ(api.Call(ApiId::getNotificatonText, {}, a.cookie).body.value("notificationText", ""), text);
}

TEST(StorageTest, AcknowledgedChangesSurviveAKill) {
  SKIP_WITHOUT_THE_STORE();
  TempDir dir;
  WriteTestData(dir);
  // Declared outside both blocks, because the cookie from the first server is used on the second.
  Player a;
  {
    ServerProcess server(ServerArgs(dir));
    Api api(server.Port());
    a = RegisterAndLogin(api, "crash");
    ASSERT_EQ(api.Call(ApiId::enhanceWeapon, {{"weaponId", 1001}}, a.cookie).status, 200);
    ASSERT_EQ(api.Call(ApiId::equipArmor, {{"armorId", 2002}}, a.cookie).status, 200);
    // The process gets no chance to shut down in order, so whatever the replies confirmed must
    // already have been stored.
    server.Kill();
  }
  {
    // The same folder gives the same database, so this server starts on what the killed one left
    // behind.
    ServerProcess server(ServerArgs(dir));
    Api api(server.Port());
    // The session is stored too: the old cookie still works after the restart.
    Reply list = api.Call(ApiId::getEquipList, {}, a.cookie);
    ASSERT_EQ(list.status, 200);
    for (const Json& w : list.body["weapons"]) {
      if (w["weaponId"] == 1001) {
        EXPECT_EQ(w["enhancement"], 1);
      }
    }
    for (const Json& piece : list.body["armors"]) {
      if (piece["armorId"] == 2002) {
        EXPECT_EQ(piece["equipped"], true);
      }
    }
    Reply items = api.Call(ApiId::getItemList, {}, a.cookie);
    // The first item is material 3001: 4 from the starter kit less the 3 paid before the kill. A
    // lost enhancement would show 4.
    EXPECT_EQ(items.body["items"][0]["num"], 1);
  }

  // Sessions and user ids are stored only as hashes (read once the server,
  // which holds an SQLite file alone, has stopped).
  auto scalar = [&](const std::string& sql) { return Scalar(dir, sql); };
  if (!testsupport::PostgresUnderTest()) {
    // WAL mode is recorded in the SQLite file itself, so it can still be read after the server has
    // stopped.
    EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
  }
  // Has to be raised together with the schema version.
  EXPECT_EQ(scalar("SELECT version FROM schema_version"), "10");
  std::string token = a.cookie.substr(std::string("JSESSIONID=").size());
  // The secret follows the last dot. Both the whole token and the secret alone are looked for, as
  // either in plain form would open the session.
  std::string secret = token.substr(token.rfind('.') + 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM sessions"), "1");
  EXPECT_EQ(scalar("SELECT count(*) FROM sessions WHERE token_hash IN ('" + token + "', '" + secret + "')"), "0");
  EXPECT_EQ(scalar("SELECT count(*) FROM players WHERE user_key_hash = '" + a.userId + "'"), "0");
  EXPECT_EQ(scalar("SELECT count(*) FROM players"), "1");
}

// ---------------------------------------------------------------- several servers on PostgreSQL

// Waits up to `seconds` for `text` in the server's log.
bool LogShows(const ServerProcess& server, const std::string& text, int seconds) {
  // Looks every 50 ms and returns as soon as the text appears; false means that the time ran out.
  return testsupport::RepeatUntil([&] { return server.Log().find(text) != std::string::npos; },
                                  [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
                                  std::chrono::seconds(seconds));
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Joins the open raid that starts last through `api` and waits until it is fought.
void ExpectARaidFought(const Api& api, const Player& p) {
  // The api given here need not belong to the server that fights the raid. With a shared database,
  // this shows that the entry and the result pass from one server to the other.
  const Reply open = api.Call(ApiId::getRaidList, {}, p.cookie);
  ASSERT_FALSE(open.body["raids"].empty());
  const int raidId = open.body["raids"].back()["raidId"];
  ASSERT_EQ(api.Call(ApiId::participateRaid, {{"raidId", raidId}}, p.cookie).status, 200);
  ASSERT_FALSE(testsupport::WaitForEndedRaid(api, p.cookie, raidId, std::chrono::seconds(15)).is_null())
      << "raid " << raidId << " was not fought";
  EXPECT_EQ(api.Call(ApiId::getReward, {{"raidId", raidId}}, p.cookie).status, 200);
}

// Runs on PostgreSQL whatever store the other suites use, since only there can two servers share a
// database; it is skipped when no cluster is installed.
TEST(PostgresServersTest, ShareSessionsAndHandTheScheduleOnWhenItsHolderIsKilled) {
  testsupport::PgCluster& cluster = testsupport::SharedPgCluster();
  if (cluster.Missing()) GTEST_SKIP() << cluster.Error();
  ASSERT_TRUE(cluster.Running()) << cluster.Error();
  TempDir dir;
  WriteTestData(dir);
  std::vector<std::string> args = ServerArgs(dir);
  args[1] = cluster.NewDatabase();  // the value of --db
  const std::string kHolds = "this process runs the raid schedule";

  ServerProcess first(args);
  // The second server starts only after the first has the schedule, so it is certain which of them
  // to kill later.
  ASSERT_TRUE(LogShows(first, kHolds, 10)) << first.Log();
  ServerProcess second(args);
  Api one(first.Port()), two(second.Port());

  // A session from either server is valid on the other.
  Player a = RegisterAndLogin(one, "共有");
  EXPECT_EQ(two.Call(ApiId::getEquipList, {}, a.cookie).status, 200);
  ASSERT_EQ(two.Call(ApiId::enhanceWeapon, {{"weaponId", 1001}}, a.cookie).status, 200);
  Player b = RegisterAndLogin(two, "二台目");
  EXPECT_EQ(one.Call(ApiId::getItemList, {}, b.cookie).status, 200);
  // The name was registered through the first server, so uniqueness has to hold in the shared
  // database and not in one process.
  EXPECT_EQ(two.Call(ApiId::registeruser, {{"uniqueId", "other"}, {"userName", "共有"}}).Code(), 2001);

  // The first fights the raids joined through the second, which never takes the schedule meanwhile.
  ASSERT_NO_FATAL_FAILURE(ExpectARaidFought(two, a)) << first.Log();
  EXPECT_EQ(second.Log().find(kHolds), std::string::npos) << second.Log();

  // Killed, it leaves the lock to the second, which fights the next raid.
  first.Kill();
  // The wait is longer than for the first start, because the lock must first be released and then
  // be noticed as free.
  EXPECT_TRUE(LogShows(second, kHolds, 30)) << second.Log();
  ASSERT_NO_FATAL_FAILURE(ExpectARaidFought(two, b));
  // The schedule must be taken over once and kept, not taken again and again.
  EXPECT_EQ(Occurrences(second.Log(), kHolds), 1) << second.Log();
  // The enhancement made before the kill must still be there, and must not have been applied
  // twice.
  Reply list = two.Call(ApiId::getEquipList, {}, a.cookie);
  for (const Json& w : list.body["weapons"]) {
    if (w["weaponId"] == 1001) {
      EXPECT_EQ(w["enhancement"], 1);
    }
  }
}

TEST(StartupTest, LogsEachRequestAndStopsCleanlyOnSigterm) {
  TempDir dir;
  WriteTestData(dir);
  ServerProcess server(ServerArgs(dir));
  Api api(server.Port());
  RegisterAndLogin(api, "term");
  // An unknown path without a session, so that the log also has a refused request to show.
  api.Raw("GET", "/nothing", {}, {}, {});
  int status = server.Terminate();
  // Tells an orderly exit from a death by the signal itself, in which case the exit code in the
  // next line would mean nothing.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log = server.Log();
  EXPECT_NE(log.find("POST " + ApiPath(ApiId::registeruser) + " 200"), std::string::npos) << log;
  EXPECT_NE(log.find("POST " + ApiPath(ApiId::login) + " 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /nothing 404"), std::string::npos) << log;
  // Even the cookie's name must not appear, which rules out logged Cookie and Set-Cookie headers.
  EXPECT_EQ(log.find("JSESSIONID"), std::string::npos) << "secrets stay out of the log";
}

TEST(StartupTest, BadDataFileStopsTheServer) {
  TempDir dir;
  WriteTestData(dir);
  dir.Write("rules.json", "{\"raids\": []}");
  // The constructor throws when the server does not come up. A rules file without raids must stop
  // the start and not leave a server running with nothing to offer.
  EXPECT_THROW(ServerProcess server(ServerArgs(dir)), std::runtime_error);
}

}  // namespace
}  // namespace raid_test
