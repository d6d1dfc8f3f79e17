// A bounded, seeded fuzz run of the answer parsers: real answers of the game
// server, cut, spliced, nested and retyped the way a hostile or broken server
// would send them. Parsing must never throw, and a record read from such text
// must write itself out again and read back the same, with no string longer
// than a record keeps. The same seed gives the same run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/records.h"

namespace {

using namespace Zenfold;

// Sample answers with every kind of field filled, as the server writes them.
std::vector<std::string> SampleAnswers() {
  std::vector<std::string> out;
  GetEquipListApiResponse equip;
  WeaponResponseData weapon;
  weapon.weaponId = 1001;
  weapon.name = "木の剣";
  weapon.equipped = true;
  equip.weapons = {weapon, weapon};
  ArmorResponseData armor;
  armor.armorId = 2003;
  armor.name = "炎の冠";
  equip.armors = {armor};
  out.push_back(ToJsonText(equip));

  GetEndRaidListApiResponse ended;
  GetEndRaidListApiResponse::EndRaidResponseData raid;
  raid.raidId = 7;
  raid.name = "灼熱の竜 討伐戦";
  raid.rank = 1;
  raid.hp = 500;
  raid.enemyHp = 1000;
  raid.resourceId = "101";
  for (int i = 0; i < 6; ++i) raid.history.push_back({1 + i % 3, 10 * i, 1 + i % 3});
  RewardResponseData reward;
  reward.rank = 1;
  reward.name = "炎の剣";
  raid.rewards = {reward};
  ended.raids = {raid};
  out.push_back(ToJsonText(ended));

  GetRewardApiResponse got;
  out.push_back(ToJsonText(got));
  LoginApiResponse login;
  login.userName = "ゆうしゃ";
  out.push_back(ToJsonText(login));
  out.push_back(R"({"result":1,"code":2001,"message":"その名前は使われています"})");
  return out;
}

// One hostile change of `text`.
std::string Mutate(std::string text, std::mt19937& rng) {
  auto pick = [&rng](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  static const std::vector<std::string> kPieces = {
      "null", "true", "[]", "{}", "\"\"", "-1", "2147483648", "-2147483649", "1e308", "-1e999", "0.5",
      "\"\xff\xfe\"", "\"\xc3\"", "\"\\ud800\"", "[[[[[[[[", "]]]]", "{\"a\":", ",", ":", "\"", "\\", "\x00"};
  switch (pick(7)) {
    case 0:  // cut short
      text.resize(pick(text.size() + 1));
      break;
    case 1:  // a byte replaced
      if (!text.empty()) text[pick(text.size())] = static_cast<char>(pick(256));
      break;
    case 2:  // a hostile piece inserted
      text.insert(pick(text.size() + 1), kPieces[pick(kPieces.size())]);
      break;
    case 3: {  // a value replaced by a hostile one
      const std::size_t colon = text.find(':', pick(text.size() + 1));
      if (colon != std::string::npos) {
        const std::size_t end = text.find_first_of(",}", colon);
        text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1, kPieces[pick(kPieces.size())]);
      }
      break;
    }
    case 4: {  // deep nesting around the whole answer
      const std::size_t depth = 1 + pick(200);
      text = std::string(depth, '[') + text + std::string(pick(depth + 1), ']');
      break;
    }
    case 5: {  // a chunk copied elsewhere
      const std::size_t from = pick(text.size() + 1), length = pick(text.size() - from + 1);
      text.insert(pick(text.size() + 1), text.substr(from, length));
      break;
    }
    default: {  // a long string
      const std::size_t quote = text.find('"', pick(text.size() + 1));
      if (quote != std::string::npos) text.insert(quote + 1, std::string(2000 + pick(4000), 'x'));
      break;
    }
  }
  return text;
}

void ExpectStringsBounded(const nlohmann::json& value, const std::string& where) {
  if (value.is_string()) {
    EXPECT_LE(value.get_ref<const std::string&>().size(), kMaxStringBytes) << where;
  } else if (value.is_structured()) {
    for (const auto& child : value) ExpectStringsBounded(child, where);
  }
}

// Parses `text` as `T`; a record that was read must write out, read back the
// same and hold only bounded strings.
template <class T>
void CheckRecord(const std::string& text, const char* what) {
  T record;
  bool parsed = false;
  ASSERT_NO_THROW(parsed = ParseRecord(text, record)) << what;
  if (!parsed) return;
  std::string written;
  ASSERT_NO_THROW(written = ToJsonText(record)) << what;
  T again;
  ASSERT_TRUE(ParseRecord(written, again)) << what << ": its own text did not read back";
  EXPECT_EQ(ToJsonText(again), written) << what;
  const nlohmann::json tree = nlohmann::json::parse(written, nullptr, false);
  ASSERT_FALSE(tree.is_discarded()) << what;
  ExpectStringsBounded(tree, what);
}

TEST(RecordsFuzzTest, HostileAnswersNeverThrowAndWhatIsReadStaysWhole) {
  std::mt19937 rng(20261224);
  const std::vector<std::string> samples = SampleAnswers();
  int parsedAnswers = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = samples[static_cast<std::size_t>(round) % samples.size()];
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < changes; ++i) text = Mutate(std::move(text), rng);
    CheckRecord<GetEquipListApiResponse>(text, "equipment list");
    CheckRecord<GetEndRaidListApiResponse>(text, "ended raids");
    CheckRecord<GetRewardApiResponse>(text, "reward");
    CheckRecord<LoginApiResponse>(text, "login");
    CheckRecord<GetRaidListApiResponse>(text, "raid list");
    Json any;
    bool read = false;
    ASSERT_NO_THROW(read = ParseJsonText(text, any));
    parsedAnswers += read;
    if (HasFatalFailure()) return;
  }
  // The run must reach the record walk, not only the parser's refusals.
  EXPECT_GT(parsedAnswers, 300) << "of 4000";
}

}  // namespace
