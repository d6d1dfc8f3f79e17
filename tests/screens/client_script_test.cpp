// The real headless client plays UI scripts against the real game server: a
// new player signs up, reaches the equipment screen, and equips, enhances and
// looks at materials there. The server's request log shows which APIs were
// sent. Pictures land in <build>/screens/e2e_*.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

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
    ASSERT_NO_THROW(server_.emplace());
  }
  void TearDown() override { server_.reset(); }
  // Runs the sign-up prelude and then the named script; the client's exit code.
  int Play(const std::string& name) {
    const fs::path scripts = fs::path(RAID_TEST_FIXTURES).parent_path() / "scripts";
    const fs::path shots = fs::path(RAID_BINARY_DIR) / "screens";
    fs::create_directories(shots);
    // The script lies beside the pictures it takes.
    const fs::path script = shots / ("." + name + "_" + std::to_string(::getpid()) + ".txt");
    {
      std::ofstream out(script);
      out << testsupport::ReadFile(scripts / "home_prelude.txt") << "\n"
          << testsupport::ReadFile(scripts / (name + ".txt"));
    }
    const testsupport::RunResult run =
        testsupport::RunClientScript(script.string(), dir_ / "client", server_->ApiDomain(), 120);
    output_ = run.out + run.err;
    fs::remove(script);
    return run.exitCode;
  }
  std::string ServerLog() const { return server_->Log(); }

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

TEST_F(ClientScriptTest, EnhanceWithEnoughThenWithTooFewMaterials) {
  ASSERT_EQ(Play("enhance"), 0) << output_;
  // The second press found too few materials and sent nothing.
  EXPECT_EQ(CountLines(ServerLog(), "/enhance/weapon "), 1);
}

TEST_F(ClientScriptTest, MaterialListFromTheHeader) {
  ASSERT_EQ(Play("material_list"), 0) << output_;
  EXPECT_EQ(CountLines(ServerLog(), "/enhance/"), 0);
  EXPECT_EQ(CountLines(ServerLog(), "/equip/weapon "), 0);
}

}  // namespace
