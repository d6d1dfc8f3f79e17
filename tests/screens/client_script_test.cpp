// The real headless client plays UI scripts against the real game server: a
// new player signs up, reaches the equipment screen, and equips, enhances and
// looks at materials there. The server's request log shows which APIs were
// sent. Pictures land in <build>/screens/e2e_*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server_process.h"

namespace {

using screentest::ServerProcess;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
    std::string pattern = (fs::temp_directory_path() / "raid_items_e2e_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_ = dir_ / "server.log";
    ASSERT_TRUE(server_.Start(dir_ / "server.db", log_));
  }
  void TearDown() override {
    server_.Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs the sign-up prelude and then the named script; the client's exit code.
  int Play(const std::string& name) {
    const fs::path scripts = fs::path(RAID_TEST_FIXTURES).parent_path() / "scripts";
    const fs::path shots = fs::path(RAID_BINARY_DIR) / "screens";
    fs::create_directories(shots);
    // The script lies beside the pictures it takes.
    const fs::path script = shots / ("." + name + "_" + std::to_string(::getpid()) + ".txt");
    {
      std::ofstream out(script);
      out << ReadFile(scripts / "home_prelude.txt") << "\n" << ReadFile(scripts / (name + ".txt"));
    }
    const std::string cmd = std::string(RAID_BINARY_DIR) + "/client/raid_client --headless --data-dir " +
                            (dir_ / "client").string() + " --api-domain 127.0.0.1:" + std::to_string(server_.port()) +
                            "/vtx-api-0.0.1-SNAPSHOT --timeout 120 --script " + script.string() + " > " +
                            (dir_ / "client.log").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    output_ = ReadFile(dir_ / "client.log");
    fs::remove(script);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string ServerLog() const { return ReadFile(log_); }

  std::string output_;

 private:
  fs::path dir_, log_;
  ServerProcess server_;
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
