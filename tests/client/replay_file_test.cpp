// What `--replay FILE` accepts: one ended-raid record or a getEndRaidList
// answer (its first raid); everything else is refused with a reason.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client/replay_file.h"
#include "support/temp_dir.h"

namespace {

using client::LoadReplayFile;
using client::ParseReplayText;

TEST(ReplayFile, ARecordOrTheFirstRaidOfAnEndedRaidList) {
  const std::string record = R"({"raidId": 3, "name": "R", "resourceId": "102", "hp": 50, "enemyHp": 90,
                                 "history": [{"type": 1, "param": 90, "action": 3}]})";
  std::string error;
  auto one = ParseReplayText(record, error);
  ASSERT_TRUE(one) << error;
  EXPECT_EQ(one->raidId, 3);
  EXPECT_EQ(one->resourceId, "102");
  ASSERT_EQ(one->history.size(), 1u);
  EXPECT_EQ(one->history[0].param, 90);

  auto list = ParseReplayText(R"({"result": 0, "raids": [)" + record + R"(, {"raidId": 4, "history": []}]})", error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->raidId, 3);
}

TEST(ReplayFile, TextWithoutAnEndedRaidIsRefusedWithAReason) {
  const char* cases[] = {
      "",
      "{ not json",
      "[1, 2]",
      R"({"raidId": 3})",                     // no history: not an ended raid
      R"({"raids": []})",                     // an empty list
      R"({"raids": {"raidId": 3}})",          // raids that are no list
      R"({"raidId": 3, "history": {"a": 1}})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseReplayText(text, error));
    EXPECT_FALSE(error.empty());
  }
  // Nested far deeper than any answer: refused before it is parsed.
  std::string error;
  const std::string deep = R"({"raidId": 3, "history": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(ParseReplayText(deep, error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST(ReplayFile, MissingAndOversizedFilesAreRefusedBeforeParsing) {
  testsupport::TempDir dir("raid_replay_file");
  std::string error;
  EXPECT_FALSE(LoadReplayFile(dir / "missing.json", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);

  const std::string big = dir / "big.json";
  {
    std::ofstream out(big, std::ios::binary);
    out << R"({"history": [], "name": ")";
    out << std::string(client::kMaxReplayFileBytes, 'x') << "\"}";
  }
  error.clear();
  EXPECT_FALSE(LoadReplayFile(big, error));
  EXPECT_NE(error.find("larger than"), std::string::npos);
}

}  // namespace
