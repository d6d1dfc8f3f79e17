// The real headless client plays UI scripts against the real game server: a
// new player signs up, reaches the equipment screen, and equips, enhances and
// looks at materials there, or joins, looks at and cancels raids on a short
// raid schedule. The server's request log shows which APIs were sent.
// Pictures land in <build>/screens/e2e_*.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/server_api.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;

int CountLines(const std::string& text, const std::string& what) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) ++n;
  return n;
}

class ClientScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_NO_THROW(server_.emplace(ServerArgs()));
  }
  void TearDown() override { server_.reset(); }
  // Runs a prelude (the sign-up by default; none when empty) and then the
  // named script; the client's exit code. Runs share the client's data folder.
  int Play(const std::string& name, const std::string& prelude = "home_prelude") {
    const fs::path scripts = fs::path(RAID_TEST_FIXTURES).parent_path() / "scripts";
    const fs::path shots = fs::path(RAID_BINARY_DIR) / "screens";
    fs::create_directories(shots);
    // The script lies beside the pictures it takes.
    const fs::path script = shots / ("." + name + "_" + std::to_string(::getpid()) + ".txt");
    {
      std::ofstream out(script);
      if (!prelude.empty()) out << testsupport::ReadFile(scripts / (prelude + ".txt")) << "\n";
      out << testsupport::ReadFile(scripts / (name + ".txt"));
    }
    const testsupport::RunResult run =
        testsupport::RunClientScript(script.string(), dir_ / "client", ClientDomain(), 120, ClientArgs());
    output_ = run.out + run.err;
    fs::remove(script);
    return run.exitCode;
  }
  std::string ServerLog() const { return server_->Log(); }
  const testsupport::TempDir& DataDir() const { return dir_; }
  // Signs in over HTTP as a second device of the player the client signed up
  // would; the session cookie, empty when that fails.
  std::string LoginOverHttp() const {
    const nlohmann::json prefs =
        nlohmann::json::parse(testsupport::ReadFile(dir_ / "client/prefs.json"), nullptr, false);
    if (!prefs.is_object()) return {};
    const testsupport::Reply login = testsupport::Api(server_->Port())
                                         .Call(Zenfold::ApiId::login,
                                               {{"uniqueId", prefs.value("uuid", "")}, {"userId", prefs.value("userId", "")}});
    return login.status == 200 ? login.setCookie.substr(0, login.setCookie.find(';')) : std::string();
  }
  // Joins the open raid that starts last; its id, or null when none could be joined.
  nlohmann::json JoinLatestRaidOverHttp() const {
    const std::string cookie = LoginOverHttp();
    if (cookie.empty()) return nullptr;
    const testsupport::Api api(server_->Port());
    const testsupport::Reply list = api.Call(Zenfold::ApiId::getRaidList, {}, cookie);
    if (list.status != 200 || !list.body.contains("raids") || list.body.at("raids").empty()) return nullptr;
    const nlohmann::json raidId = list.body.at("raids").back().at("raidId");
    const bool joined = api.Call(Zenfold::ApiId::participateRaid, {{"raidId", raidId}}, cookie).status == 200;
    return joined ? raidId : nlohmann::json();
  }
  // Waits, for at most `limit`, until the player's joined raid has been fought.
  bool WaitForAnEndedRaidOverHttp(std::chrono::seconds limit) const {
    const std::string cookie = LoginOverHttp();
    if (cookie.empty()) return false;
    const testsupport::Api api(server_->Port());
    return testsupport::RepeatUntil(
        [&] {
          const testsupport::Reply ended = api.Call(Zenfold::ApiId::getEndRaidList, {}, cookie);
          return ended.status == 200 && ended.body.contains("raids") && !ended.body.at("raids").empty();
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }, limit);
  }
  // Extra raid_server options (its raid schedule); none by default.
  virtual std::vector<std::string> ServerArgs() const { return {}; }
  // The client's --api-domain, and options added to its command line.
  virtual std::string ClientDomain() const { return server_->ApiDomain(); }
  virtual std::vector<std::string> ClientArgs() const { return {}; }

  std::string output_;

 private:
  testsupport::TempDir dir_{"raid_items_e2e"};
  std::optional<testsupport::ServerProcess> server_;
};

TEST_F(ClientScriptTest, EquipAnotherWeaponThenTheWornOneAgain) {
  ASSERT_EQ(Play("equip_weapon"), 0) << output_;
  // Once for the change; choosing the worn weapon sends nothing.
  EXPECT_EQ(CountLines(ServerLog(), "/equip/weapon "), 1);
}

TEST_F(ClientScriptTest, EnhanceWithEnoughThenWithTooFewMaterialsAndTheSlotFollows) {
  ASSERT_EQ(Play("enhance"), 0) << output_;
  // The second press found too few materials and sent nothing.
  EXPECT_EQ(CountLines(ServerLog(), "/enhance/weapon "), 1);
}

TEST_F(ClientScriptTest, MaterialListFromTheHeader) {
  ASSERT_EQ(Play("material_list"), 0) << output_;
  EXPECT_EQ(CountLines(ServerLog(), "/enhance/"), 0);
  EXPECT_EQ(CountLines(ServerLog(), "/equip/weapon "), 0);
}

TEST_F(ClientScriptTest, OptionSwitchesAreStoredAndTheCreditsLeadBackHome) {
  ASSERT_EQ(Play("option_round_trip"), 0) << output_;
}

TEST_F(ClientScriptTest, TapsShowTheTouchSparkleAndTheScreensStillTakeTheirTaps) {
  ASSERT_EQ(Play("touch_effect"), 0) << output_;
}

TEST_F(ClientScriptTest, RankingOpensEmptyAndClosesToTheEquipmentScreen) {
  ASSERT_EQ(Play("ranking"), 0) << output_;
}

TEST_F(ClientScriptTest, TheDebugPanelGoesBackToTheTitleFromTheEquipmentScreen) {
  ASSERT_EQ(Play("debug_back_to_title"), 0) << output_;
  // The stored identity signed in again: one registration, two logins.
  EXPECT_EQ(CountLines(ServerLog(), "/user/register 200"), 1);
  EXPECT_EQ(CountLines(ServerLog(), "/user/login 200"), 2);
}

TEST_F(ClientScriptTest, AfterDeletingTheLocalSaveDataTheNextStartRegistersAnew) {
  ASSERT_EQ(Play("debug_delete_save"), 0) << output_;
  const nlohmann::json prefs =
      nlohmann::json::parse(testsupport::ReadFile(DataDir() / "client/prefs.json"), nullptr, false);
  EXPECT_EQ(prefs, nlohmann::json::object()) << "every key is gone from the stored preferences";
  ASSERT_EQ(Play("debug_after_delete", ""), 0) << output_;
  EXPECT_EQ(CountLines(ServerLog(), "/user/register 200"), 2);
}

// The server over HTTPS with a certificate made for the run; the client is
// given the full https:// address and trusts that certificate alone.
class TlsClientScriptTest : public ClientScriptTest {
 protected:
  std::vector<std::string> ServerArgs() const override {
    const auto made = testsupport::MakeSelfSignedCertificate();
    EXPECT_TRUE(certDir_.Write("cert.pem", made.certPem) && certDir_.Write("key.pem", made.keyPem));
    return {"--tls-cert", certDir_ / "cert.pem", "--tls-key", certDir_ / "key.pem"};
  }
  std::string ClientDomain() const override { return "https://" + ClientScriptTest::ClientDomain(); }
  std::vector<std::string> ClientArgs() const override { return {"--api-ca-file", certDir_ / "cert.pem"}; }

 private:
  testsupport::TempDir certDir_{"raid_tls_client"};
};

TEST_F(TlsClientScriptTest, ANewPlayerSignsUpAndPlaysOverHttps) {
  ASSERT_EQ(Play("material_list"), 0) << output_;
  EXPECT_EQ(CountLines(ServerLog(), "/user/register 200"), 1);
  EXPECT_EQ(CountLines(ServerLog(), "/user/login 200"), 1);
}

// Raids on a schedule of minutes: the nearest starts within ten minutes, the
// farthest in about an hour, so nothing starts while the script plays.
class RaidScriptTest : public ClientScriptTest {
 protected:
  std::vector<std::string> ServerArgs() const override {
    return {"--raid-every", "600", "--raid-lead", "4200", "--battle-delay", "2"};
  }
};

// A raid every five seconds, fought a second after its start. Every raid is
// the shipped first one with a known table: rank 1 wins a helmet, the rest a
// material, so the messages of a collected reward are known.
class ShortRaidScheduleTest : public ClientScriptTest {
 protected:
  std::vector<std::string> ServerArgs() const override {
    nlohmann::json rules = nlohmann::json::parse(
        testsupport::ReadFile(std::string(RAID_SCREENS_SOURCE_DIR) + "/../../server/data/game_rules.json"));
    nlohmann::json raid = rules.at("raids").at(0);
    raid["rewards"] = nlohmann::json::array({{{"rank", 1}, {"type", 2}, {"itemId", 2003}, {"num", 1}},
                                             {{"rank", 11}, {"type", 3}, {"itemId", 3001}, {"num", 2}}});
    rules["raids"] = nlohmann::json::array({raid});
    EXPECT_TRUE(rulesDir_.Write("rules.json", rules.dump()));
    return {"--raid-every", "5", "--raid-lead", "30", "--battle-delay", "1", "--rules", rulesDir_ / "rules.json"};
  }

 private:
  testsupport::TempDir rulesDir_{"raid_rules"};
};

TEST_F(RaidScriptTest, JoinFromTheBossListThenWaitThenCancelFromTheDetail) {
  ASSERT_EQ(Play("raid_join_cancel"), 0) << output_;
  const std::string log = ServerLog();
  // No on the question sent nothing; the long press sent nothing.
  EXPECT_EQ(CountLines(log, "/raid/participate 200"), 1);
  EXPECT_EQ(CountLines(log, "/raid/cancel 200"), 1);
  // Four raid checks; the two that found the joined raid asked nothing more.
  EXPECT_EQ(CountLines(log, "/raid/list "), 2);
  EXPECT_EQ(CountLines(log, "/raid/end-list "), 2);
  EXPECT_EQ(CountLines(log, "/raid/battle-list "), 4 + 1);  // the checks, and the reload after joining
}

// The whole round through the game's own screens: join from the boss list,
// come back after the battle, see the result and collect the reward.
TEST_F(ShortRaidScheduleTest, AJoinedRaidThatHasEndedIsMarkedOfferedAndCollected) {
  ASSERT_EQ(Play("raid_join_soon"), 0) << output_;
  // The joined raid starts within ten seconds and is fought a second later;
  // the client is not running meanwhile.
  ASSERT_TRUE(WaitForAnEndedRaidOverHttp(std::chrono::seconds(40))) << ServerLog();
  ASSERT_EQ(Play("raid_battle_ended", ""), 0) << output_;
  const std::string log = ServerLog();
  EXPECT_EQ(CountLines(log, "/raid/participate 200"), 1);
  EXPECT_EQ(CountLines(log, "/raid/reward 200"), 1);
}

// A raid still to come is told before an ended one waiting for its result.
TEST_F(ShortRaidScheduleTest, APendingRaidIsToldBeforeAnEndedOne) {
  ASSERT_EQ(Play("raid_join_soon"), 0) << output_;
  ASSERT_TRUE(WaitForAnEndedRaidOverHttp(std::chrono::seconds(40))) << ServerLog();
  // The last raid of the list starts about half a minute from now: still
  // pending while the next script plays.
  ASSERT_FALSE(JoinLatestRaidOverHttp().is_null()) << ServerLog();
  ASSERT_EQ(Play("raid_pending_and_ended", ""), 0) << output_;
  EXPECT_EQ(CountLines(ServerLog(), "/raid/reward "), 0);
}

}  // namespace
