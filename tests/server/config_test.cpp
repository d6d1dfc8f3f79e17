/*
 * Checks how the server's command line becomes its configuration: the defaults, the field each
 * given flag fills, and the command lines that are refused. Parse builds an argument array as main
 * would receive it and hands it to ParseFlags. The result carries a config, or else an exit code
 * and a text to print.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/config.h"

namespace raid_server {
namespace {

// Takes the strings by value because argv points into them. The program name has to be inserted
// before the pointers are taken, since inserting moves the strings.
ParseResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "raid_server");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseFlags(static_cast<int>(argv.size()), argv.data());
}

TEST(ServerFlagsTest, DefaultsAndEveryFlag) {
  auto defaults = Parse({});
  ASSERT_TRUE(defaults.config);
  EXPECT_EQ(defaults.config->port, 38080);
  EXPECT_EQ(defaults.config->bind, "127.0.0.1");
  EXPECT_FALSE(defaults.config->dbPath.empty());
  EXPECT_FALSE(defaults.config->maintenance);
  EXPECT_FALSE(defaults.config->dbShared);

  // Zero is a valid value for --port and --battle-delay, while --raid-every refuses it in the next
  // test.
  auto set = Parse({"--port", "0", "--bind", "0.0.0.0", "--db", "/tmp/x.db", "--db-shared", "--raid-every", "5", "--raid-lead", "9",
                    "--battle-delay", "0", "--maintenance", "--notice", "n.txt", "--threads", "2",
                    "--max-connections", "100", "--max-per-address", "7", "--header-timeout", "3", "--body-timeout",
                    "4", "--idle-timeout", "6", "--write-wait", "250",
                    "--register-per-device", "1", "--register-per-address", "9",
                    "--sessions-per-player", "2", "--tls-cert", "c.pem", "--tls-key", "k.pem"});
  ASSERT_TRUE(set.config);
  EXPECT_EQ(set.config->port, 0);
  EXPECT_EQ(set.config->bind, "0.0.0.0");
  EXPECT_EQ(set.config->dbPath, "/tmp/x.db");
  EXPECT_TRUE(set.config->dbShared);
  EXPECT_EQ(set.config->raidEvery, 5);
  EXPECT_EQ(set.config->raidLead, 9);
  EXPECT_EQ(set.config->battleDelay, 0);
  EXPECT_TRUE(set.config->maintenance);
  EXPECT_EQ(set.config->noticeFile, "n.txt");
  EXPECT_EQ(set.config->threads, 2);
  EXPECT_EQ(set.config->maxConnections, 100);
  EXPECT_EQ(set.config->maxPerAddress, 7);
  EXPECT_EQ(set.config->headerTimeout, 3);
  EXPECT_EQ(set.config->bodyTimeout, 4);
  EXPECT_EQ(set.config->idleTimeout, 6);
  EXPECT_EQ(set.config->writeWaitMs, 250);
  EXPECT_EQ(set.config->registerPerDevice, 1);
  EXPECT_EQ(set.config->registerPerAddress, 9);
  EXPECT_EQ(set.config->sessionsPerPlayer, 2);
  EXPECT_EQ(set.config->tlsCert, "c.pem");
  EXPECT_EQ(set.config->tlsKey, "k.pem");
  EXPECT_TRUE(defaults.config->tlsCert.empty());
}

// The list covers missing values, numbers out of range (65536 is one above the highest port),
// trailing characters as in "12a", an unknown flag, and a TLS certificate or key given without the
// other. An empty certificate name counts as missing too.
TEST(ServerFlagsTest, BadFlagsFailWithUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port"}, {"--port", "65536"}, {"--port", "-1"}, {"--port", "12a"}, {"--raid-every", "0"},
      {"--threads", "0"}, {"--bogus"}, {"--db"}, {"--max-connections", "0"}, {"--max-per-address", "x"},
      {"--header-timeout", "0"}, {"--idle-timeout"}, {"--write-wait", "60001"},
      {"--register-per-device", "0"}, {"--sessions-per-player", "0"},
      {"--tls-cert", "c.pem"}, {"--tls-key", "k.pem"}, {"--tls-cert"}, {"--tls-cert", "", "--tls-key", "k.pem"}};
  for (const auto& args : bad) {
    auto r = Parse(args);
    EXPECT_FALSE(r.config) << args[0];
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.output.find("usage:"), std::string::npos);
  }
  // Help gives no config either, but exits with 0, so a caller has to read exitCode and not take a
  // missing config for an error.
  auto help = Parse({"--help"});
  EXPECT_FALSE(help.config);
  EXPECT_EQ(help.exitCode, 0);
}

}  // namespace
}  // namespace raid_server
