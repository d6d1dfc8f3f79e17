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

#include "support/process.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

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
        testsupport::RunClientScript(script.string(), dir_ / "client", server_->ApiDomain(), 120);
    output_ = run.out + run.err;
    fs::remove(script);
    return run.exitCode;
  }
  std::string ServerLog() const { return server_->Log(); }
  // Extra raid_server options (its raid schedule); none by default.
  virtual std::vector<std::string> ServerArgs() const { return {}; }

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

// Raids on a schedule of minutes: the nearest starts within ten minutes, the
// farthest in about an hour, so nothing starts while the script plays.
class RaidScriptTest : public ClientScriptTest {
 protected:
  std::vector<std::string> ServerArgs() const override {
    return {"--raid-every", "600", "--raid-lead", "4200", "--battle-delay", "2"};
  }
};

// A raid every five seconds, fought a second after its start.
class ShortRaidScheduleTest : public ClientScriptTest {
 protected:
  std::vector<std::string> ServerArgs() const override {
    return {"--raid-every", "5", "--raid-lead", "30", "--battle-delay", "1"};
  }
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

TEST_F(ShortRaidScheduleTest, AJoinedRaidThatHasEndedIsMarkedAndOffered) {
  ASSERT_EQ(Play("raid_join_soon"), 0) << output_;
  // The joined raid starts within ten seconds and is fought a second later;
  // the client is not running meanwhile.
  std::this_thread::sleep_for(std::chrono::seconds(13));
  ASSERT_EQ(Play("raid_battle_ended", ""), 0) << output_;
  EXPECT_EQ(CountLines(ServerLog(), "/raid/participate 200"), 1);
}

}  // namespace
