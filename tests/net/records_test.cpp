/*
 * Checks how records turn into JSON text and back. The write tests compare the text from
 * ToJsonText with exact strings or with the JSON library's own output. The read tests feed
 * ParseRecord and ParseRecordInto partial, mistyped, malformed, too deep or too long text, then
 * look at the returned flag and the record. Round trips join the two: a filled record is written,
 * read into a fresh one and compared. The last tests cover reward sorting, the error codes that
 * lead to the title and the API names.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/http.h"
#include "net/records.h"

// Seeing records must not compile the JSON library: the record headers need
// only its forward declarations (net/records/json_fields.h, [Light]).
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "net/records.h includes <nlohmann/json.hpp>"
#endif

namespace Zenfold {
namespace {

using EndRaid = GetEndRaidListApiResponse::EndRaidResponseData;
using History = GetEndRaidListApiResponse::RaidHistoryResponseData;

// The fields set here get values other than their defaults, so a lost key shows up in the text.
// The write test spells this weapon out in full and must change along with it.
WeaponResponseData SampleWeapon() {
  WeaponResponseData w;
  w.name = "炎の剣";
  w.enhancement = 2;
  w.enhanceMax = 5;
  w.hp = 1;
  w.attack = 50;
  w.defense = 3;
  w.speed = 4;
  w.attribute = 1;
  w.equipped = true;
  w.resourceId = "iconC001";
  w.materials.push_back({7, 3, "鉄鉱石", "iconF010", "硬い鉱石", "iconF010"});
  w.weaponId = 1001;
  w.criticalRate = 15;
  return w;
}

TEST(RecordWriteTest, RequestIsCompactAndKeepsEveryFieldEvenWhenEmpty) {
  LoginApiRequest login;
  login.uniqueId = "dev-1";
  EXPECT_EQ(ToJsonText(login), R"({"uniqueId":"dev-1","userId":""})");
  EXPECT_EQ(ToJsonText(GetRewardApiRequest{{}, }), R"({"raidId":0})");
  EXPECT_EQ(ToJsonText(GetEquipListApiRequest{}), "{}");
}

// Whole strings are compared, so field order is part of what is fixed here. A weapon's shared
// fields, name to materials, come before weaponId and criticalRate, and a response begins with
// result, code and message.
TEST(RecordWriteTest, BaseFieldsComeFirstThenOwnFieldsInListedOrder) {
  WeaponResponseData w = SampleWeapon();
  EXPECT_EQ(ToJsonText(w),
            R"({"name":"炎の剣","enhancement":2,"enhanceMax":5,"hp":1,"attack":50,"defense":3,"speed":4,)"
            R"("attribute":1,"equipped":true,"resourceId":"iconC001","materials":[{"materialId":7,"materialNum":3,)"
            R"("materialName":"鉄鉱石","materialResourceId":"iconF010","materialDescription":"硬い鉱石",)"
            R"("resourceId":"iconF010"}],"weaponId":1001,"criticalRate":15})");

  RegisterUserApiResponse reg;
  reg.userId = "abc";
  EXPECT_EQ(ToJsonText(reg), R"({"result":0,"code":0,"message":"","userId":"abc"})");

  EndRaid raid;
  raid.raidId = 3;
  std::string text = ToJsonText(raid);
  // Raid fields, then the ended raid's own fields.
  EXPECT_LT(text.find("\"rewards\""), text.find("\"isSuccess\""));
  EXPECT_LT(text.find("\"isSuccess\""), text.find("\"hp\""));
  EXPECT_LT(text.find("\"weapon\""), text.find("\"armors\""));
  EXPECT_LT(text.find("\"armors\""), text.find("\"history\""));
  // rfind with start position 0 can match only at the very beginning, so this is a starts-with
  // check. The comma keeps a raidId such as 30 from matching.
  EXPECT_EQ(text.rfind("{\"raidId\":3,", 0), 0u);
}

TEST(RecordWriteTest, EnumFieldIsWrittenAsItsNumber) {
  ApiMasterData row{5, "/enhance/weapon", HttpNethod::POST_FORM};
  EXPECT_EQ(ToJsonText(row), R"({"_id":5,"_apiName":"/enhance/weapon","_httpMethod":2})");
}

TEST(RecordRoundTripTest, EndRaidListSurvivesWriteAndRead) {
  GetEndRaidListApiResponse in;
  EndRaid raid;
  raid.raidId = 12;
  raid.name = "灼熱の竜討伐";
  raid.enemyId = 101;
  raid.enemyName = "炎竜ヴァルグ";
  raid.enemyAttr = 1;
  raid.enemyLevel = 30;
  raid.enemyHp = 50000;
  raid.startDateTime = "2024/05/01 12:30:00";
  raid.rank = 2;
  raid.resourceId = "101";
  raid.rewards.push_back({1001, "炎の剣", 1, 1, 1, "説明", "iconC001", 1});
  raid.isSuccess = true;
  raid.hp = 420;
  raid.weapon = SampleWeapon();
  ArmorResponseData armor;
  armor.armorId = 2001;
  armor.type = 3;
  armor.name = "革の鎧";
  raid.armors.push_back(armor);
  raid.history = {{1, 70, 1}, {2, 12, 2}, {3, 900, 3}};
  in.raids.push_back(raid);
  in.history.push_back({});
  in.history.back().type = 1;

  GetEndRaidListApiResponse out;
  ASSERT_TRUE(ParseRecord(ToJsonText(in), out));
  // Comparing texts covers the written fields at once, nested lists included. A field missing from
  // both texts would not show, so the checks below read some values directly from the parsed
  // record.
  EXPECT_EQ(ToJsonText(out), ToJsonText(in));
  ASSERT_EQ(out.raids.size(), 1u);
  const EndRaid& r = out.raids[0];
  EXPECT_EQ(r.enemyName, "炎竜ヴァルグ");
  EXPECT_EQ(r.weapon.materials.at(0).materialName, "鉄鉱石");
  EXPECT_EQ(r.armors.at(0).type, 3);
  ASSERT_EQ(r.history.size(), 3u);
  EXPECT_EQ(r.history[2].param, 900);
  EXPECT_EQ(r.history[2].action, 3);
}

TEST(RecordReadTest, AbsentKeysLeaveDefaults) {
  WeaponResponseData w;
  ASSERT_TRUE(ParseRecord(R"({"weaponId":4})", w));
  EXPECT_EQ(w.weaponId, 4);
  EXPECT_EQ(w.name, "");
  EXPECT_FALSE(w.equipped);
  EXPECT_TRUE(w.materials.empty());

  EndRaid raid;
  ASSERT_TRUE(ParseRecord("{}", raid));
  EXPECT_EQ(raid.weapon.weaponId, 0);
  EXPECT_TRUE(raid.history.empty());
}

// Unlike ParseRecord, which starts from a default record, ParseRecordInto updates the one it is
// given. Here code goes from 7 to 3, while userName keeps its earlier value because the text has
// no such key.
TEST(RecordReadTest, ParseRecordIntoKeepsWhatTheTextLacksAndIgnoresNonObjects) {
  LoginApiResponse login;
  login.userName = "まえ";
  login.code = 7;
  ASSERT_TRUE(ParseRecordInto(R"({"code":3,"message":"m"})", login));
  EXPECT_EQ(login.code, 3);
  EXPECT_EQ(login.message, "m");
  EXPECT_EQ(login.userName, "まえ");
  // An array is valid JSON but not an object, and the next text is cut off. Both return false and
  // leave the record as it was, so code is still 3 from the successful read.
  EXPECT_FALSE(ParseRecordInto("[1,2]", login));
  EXPECT_FALSE(ParseRecordInto("{\"code\":", login));
  EXPECT_EQ(login.code, 3);
  EXPECT_EQ(login.userName, "まえ");
}

// A failure body carries only result, code and message. The data of a successful answer is then
// just absent keys, so a caller can parse into the response type it expected and look at code.
TEST(RecordReadTest, FailureBodyParsesIntoAnyResponse) {
  const char* body = R"({"result":1,"code":2001,"message":"その名前は使われています"})";
  GetEquipListApiResponse equip;
  ASSERT_TRUE(ParseRecord(body, equip));
  EXPECT_EQ(equip.result, 1);
  EXPECT_EQ(equip.code, 2001);
  EXPECT_EQ(equip.message, "その名前は使われています");
  GetRewardApiResponse reward;
  ASSERT_TRUE(ParseRecord(body, reward));
  EXPECT_EQ(reward.code, 2001);
}

TEST(RecordReadTest, UnknownKeysAreIgnored) {
  LoginApiResponse login;
  ASSERT_TRUE(ParseRecord(R"({"extra":{"deep":[1,2]},"userName":"たろう","code":0,"zzz":null})", login));
  EXPECT_EQ(login.userName, "たろう");
}

// One malformed text. The name becomes the suffix of the test name, so googletest needs it unique
// and made of letters, digits and underscores.
struct MalformedCase {
  const char* name;
  const char* text;
};

class MalformedJsonTest : public ::testing::TestWithParam<MalformedCase> {};

// ParseRecord resets the output even when it fails, so the three raids put in beforehand must be
// gone. ParseRecordInto instead leaves the record alone on failure.
TEST_P(MalformedJsonTest, ReportsFailureAndLeavesUsableDefaultRecord) {
  GetEndRaidListApiResponse out;
  out.raids.resize(3);  // stale content must not survive a failed parse
  EXPECT_FALSE(ParseRecord(GetParam().text, out));
  EXPECT_TRUE(out.raids.empty());
  EXPECT_EQ(out.result, 0);
}

// The texts fail for different reasons. The array and the number are valid JSON but not objects.
// In trailing, a complete object is followed by an x, and its result of 1 must not reach the
// record. The bytes FF and FE cannot occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedJsonTest,
                         ::testing::Values(MalformedCase{"empty", ""}, MalformedCase{"truncated", R"({"raids":[)"},
                                           MalformedCase{"array", "[1,2,3]"}, MalformedCase{"number", "42"},
                                           MalformedCase{"html", "<html>502 Bad Gateway</html>"},
                                           MalformedCase{"trailing", R"({"result":1} x)"},
                                           MalformedCase{"bad_utf8", "{\"message\":\"\xff\xfe\"}"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(RecordReadTest, NestingBeyondTheLimitIsRefusedBeforeParsing) {
  GetEndRaidListApiResponse out;
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  const std::string quoted = "\"[[[[\\\"{{{{" + std::string(100, '[') + "\"";
  EXPECT_TRUE(ParseRecord(R"({"message":)" + quoted + "}", out));
  // Nine characters after unescaping: four square brackets, one quote, four braces. A depth scan
  // that missed the backslash would end the string at that quote and count the brackets behind it
  // as nesting.
  EXPECT_EQ(out.message.substr(0, 9), "[[[[\"{{{{");
  // The surrounding object counts as one level, so kMaxJsonDepth - 1 arrays inside it reach the
  // limit exactly and pass. One more array goes a level too deep and is refused.
  EXPECT_TRUE(ParseRecord(R"({"rewards":)" + Nested(kMaxJsonDepth - 1) + "}", out)) << "at the limit";
  EXPECT_FALSE(ParseRecord(R"({"rewards":)" + Nested(kMaxJsonDepth) + "}", out)) << "one past it";
  // What a hostile server sends: an endless opening, never closed.
  EXPECT_FALSE(ParseRecord(std::string(1 << 20, '['), out));
}

TEST(RecordReadTest, LongStringsKeepTheirFirstWholeCharactersUpToTheLimit) {
  struct Case { const char* name; std::string text; std::string kept; };
  const std::string kana = "あ";  // three bytes: 1024 is not a multiple, so the cut falls inside one
  std::string manyKana;
  while (manyKana.size() < 4 * kMaxStringBytes) manyKana += kana;
  // The cut must not split a character. With a limit of 1024 bytes, 1024 / 3 * 3 is 1023 in
  // integer arithmetic, so 341 whole kana remain and the odd byte is dropped.
  const Case cases[] = {
      {"ascii at the limit", std::string(kMaxStringBytes, 'a'), std::string(kMaxStringBytes, 'a')},
      {"ascii past it", std::string(1 << 20, 'a'), std::string(kMaxStringBytes, 'a')},
      {"kana past it", manyKana, manyKana.substr(0, kMaxStringBytes / 3 * 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterUserApiRequest in;
    in.userName = c.text;
    RegisterUserApiRequest out;
    ASSERT_TRUE(ParseRecord(ToJsonText(in), out));
    EXPECT_EQ(out.userName, c.kept);
  }
}

// The largest answer the game gets, far below what the transport takes.
TEST(RecordTextTest, TheLargestEndedRaidListFitsTheResponseLimitManyTimesOver) {
  GetEndRaidListApiResponse list;
  EndRaid raid;
  raid.name = "灼熱の竜討伐";
  raid.enemyName = "炎竜ヴァルグ";
  raid.startDateTime = "2024/05/01 12:30:00";
  raid.rewards.push_back({1001, "炎の剣", 1, 1, 1, "説明", "iconC001", 1});
  raid.weapon = SampleWeapon();
  raid.armors.resize(4);
  raid.history.assign(2000, History{3, 123456, 3});
  list.raids.assign(10, raid);
  const std::size_t size = ToJsonText(list).size();
  RecordProperty("ended_raid_list_bytes", static_cast<int>(size));
  // The factor demands that the largest list stay below a quarter of the transport's limit, which
  // leaves room for records to grow.
  EXPECT_LT(size * 4, engine::kHttpMaxResponseBytes) << size;
}

struct WrongTypeCase {
  const char* name;
  const char* text;
};

class WrongTypeTest : public ::testing::TestWithParam<WrongTypeCase> {};

// Every body below is valid JSON with one or more values of the wrong type:
// each such field keeps its default, the well-typed `enhancement` is still read.
TEST_P(WrongTypeTest, WrongTypedFieldIsTreatedAsAbsent) {
  WeaponResponseData w;
  ASSERT_TRUE(ParseRecord(GetParam().text, w));
  EXPECT_EQ(w.weaponId, 0);
  EXPECT_EQ(w.name, "");
  EXPECT_FALSE(w.equipped);
  EXPECT_TRUE(w.materials.empty());
  EXPECT_EQ(w.enhancement, 3);
}

// No value is converted to fit: 7.5 is not cut to 7, true is not 1, and 1 is not true. -2147483649
// is one below the 32-bit minimum; plain narrowing would wrap it to 2147483647 and fail the check
// for 0. null counts as a wrong type too.
INSTANTIATE_TEST_SUITE_P(
    Values, WrongTypeTest,
    ::testing::Values(WrongTypeCase{"int_as_string", R"({"weaponId":"7","enhancement":3})"},
                      WrongTypeCase{"int_as_float", R"({"weaponId":7.5,"enhancement":3})"},
                      WrongTypeCase{"int_out_of_range", R"({"weaponId":4294967296,"enhancement":3})"},
                      WrongTypeCase{"int_below_range", R"({"weaponId":-2147483649,"enhancement":3})"},
                      WrongTypeCase{"int_as_bool", R"({"weaponId":true,"enhancement":3})"},
                      WrongTypeCase{"string_as_number", R"({"name":12,"enhancement":3})"},
                      WrongTypeCase{"bool_as_number", R"({"equipped":1,"enhancement":3})"},
                      WrongTypeCase{"list_as_object", R"({"materials":{"materialId":1},"enhancement":3})"},
                      WrongTypeCase{"null_values", R"({"weaponId":null,"name":null,"materials":null,"enhancement":3})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordReadTest, WrongTypedListElementIsSkippedAndNestedFieldsReadSeparately) {
  EndRaid raid;
  ASSERT_TRUE(ParseRecord(R"({"history":[{"type":1,"param":5,"action":1},"junk",7,{"type":2,"param":"x","action":1}],)"
                          R"("weapon":{"weaponId":"bad","criticalRate":9}})",
                          raid));
  // Four elements become two: the string and the number are dropped, so index 1 is the fourth
  // element of the text. That one stays although its param is a string; only param falls back to
  // 0.
  ASSERT_EQ(raid.history.size(), 2u);
  EXPECT_EQ(raid.history[0].param, 5);
  EXPECT_EQ(raid.history[1].type, 2);
  EXPECT_EQ(raid.history[1].param, 0);
  EXPECT_EQ(raid.weapon.weaponId, 0);
  EXPECT_EQ(raid.weapon.criticalRate, 9);
}

TEST(RecordReadTest, IntegerLimitsAreAccepted) {
  RewardResponseData r;
  ASSERT_TRUE(ParseRecord(R"({"num":2147483647,"rank":-2147483648})", r));
  EXPECT_EQ(r.num, 2147483647);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so -2147483648 would
  // have a wider type.
  EXPECT_EQ(r.rank, -2147483647 - 1);
}

TEST(RecordTextTest, NonAsciiTextIsWrittenAsUtf8AndReadBack) {
  GetNotificaionTextResponse n;
  n.notificationText = "メンテナンスのお知らせ\n\r絵文字🐉も可";
  std::string text = ToJsonText(n);
  EXPECT_NE(text.find("メンテナンスのお知らせ"), std::string::npos);  // raw UTF-8, not \u escapes
  EXPECT_NE(text.find("\\n\\r"), std::string::npos);
  GetNotificaionTextResponse back;
  ASSERT_TRUE(ParseRecord(text, back));
  EXPECT_EQ(back.notificationText, n.notificationText);

  // \u escapes (with a surrogate pair) from other writers read as the same text.
  LoginApiResponse login;
  // The raw string passes the backslashes on to the parser. The pair d83d dc09 must join into one
  // character: 0x10000 + 0x3d * 0x400 + 0x9 is 0x1f409, the dragon.
  ASSERT_TRUE(ParseRecord(R"({"userName":"\u305f\u308d\u3046\ud83d\udc09"})", login));
  EXPECT_EQ(login.userName, "たろう🐉");
}

// The JSON library's dump throws on broken UTF-8 by default, so one bad byte in a name could end
// the write with an exception. The text must also read back, and the reader refuses invalid UTF-8,
// so the byte cannot be copied through unchanged.
TEST(RecordTextTest, InvalidUtf8InAFieldDoesNotThrowOnWrite) {
  LoginApiResponse login;
  login.userName = "ab\xff";
  std::string text;
  EXPECT_NO_THROW(text = ToJsonText(login));
  LoginApiResponse back;
  EXPECT_TRUE(ParseRecord(text, back));
}

// The compact writer works from the fields directly; its bytes must be the
// JSON library's, escapes and the replacement of broken UTF-8 included.
TEST(RecordTextTest, CompactTextIsTheJsonLibrarysTextByteForByte) {
  std::string controls;
  // Appending one by one keeps the zero byte, at which a string built from a C literal would stop.
  // The 32 codes cover both the short escapes and the numeric form.
  for (int c = 0; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
  const std::string names[] = {
      "",
      "plain",
      "quote\" back\\slash /",
      controls + "\x7f",
      "たろう🐉",
      "\xff",                 // not a UTF-8 byte
      "ab\xe3\x81",          // cut short
      "\xc0\xaf",            // overlong
      "x\xed\xa0\x80y",     // a surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "ok\xe3\x81\x82\x80\xe3\x81\x82",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(testing::PrintToString(name));
    LoginApiResponse login;
    login.userName = name;
    // The smallest int catches a number writer that negates the value before writing its digits,
    // because the positive counterpart does not fit an int.
    login.code = -2147483647 - 1;
    EXPECT_EQ(ToJsonText(login), json_fields::WriteRecordText(-1, login));
  }
  GetEndRaidListApiResponse list;
  EndRaid raid;
  raid.name = "灼熱の竜討伐";
  raid.weapon = SampleWeapon();
  raid.armors.resize(2);
  raid.history = {{1, -70, 1}, {2, 2147483647, 2}};
  list.raids = {raid, EndRaid{}};
  EXPECT_EQ(ToJsonText(list), json_fields::WriteRecordText(-1, list));
  EXPECT_EQ(ToJsonText(GetEndRaidListApiResponse{}), json_fields::WriteRecordText(-1, GetEndRaidListApiResponse{}));
}

// The fourth value of each reward is its rank: 10, 1, 4, 1. The two of rank 1 must stay in list
// order, a1 before a2, which an unstable sort does not promise.
TEST(SortedRewardsTest, OrdersByRankAndKeepsOrderOfEqualRanks) {
  RaidResponseData raid;
  raid.rewards = {{1, "c", 3, 10, 1, "", "", 0}, {2, "a1", 3, 1, 1, "", "", 0}, {3, "b", 3, 4, 1, "", "", 0},
                  {4, "a2", 3, 1, 1, "", "", 0}};
  auto sorted = raid.SortedRewards();
  ASSERT_EQ(sorted.size(), 4u);
  EXPECT_EQ(sorted[0].name, "a1");
  EXPECT_EQ(sorted[1].name, "a2");
  EXPECT_EQ(sorted[2].name, "b");
  EXPECT_EQ(sorted[3].name, "c");
  EXPECT_EQ(raid.rewards[0].name, "c");  // the record's own list is unchanged
}

TEST(ErrorCodeTest, TurnOnTitleOnlyForFatalCodes) {
  struct Case {
    std::int64_t code;
    bool toTitle;
  };
  // In this table only 1002 and 999001 to 999004 lead to the title. 999005 lies just past the
  // range and catches a check that accepts everything from 999001 up.
  const Case cases[] = {{1001, false}, {1002, true},    {2001, false},   {3001, false},   {3002, false},
                        {3003, false}, {4001, false},   {4002, false},   {4003, false},   {999001, true},
                        {999002, true}, {999003, true}, {999004, true},  {0, false},      {999005, false},
                        {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(IsTurnOnTitle(c.code), c.toTitle) << c.code;
  EXPECT_TRUE(IsTurnOnTitle(ServerResponceErrorCode::Maintenance));
}

TEST(ApiIdTest, NamesMatchCatalogueKeys) {
  EXPECT_STREQ(ApiIdName(ApiId::registeruser), "registeruser");
  EXPECT_STREQ(ApiIdName(ApiId::getNotificatonText), "getNotificatonText");
  EXPECT_STREQ(ApiIdName(ApiId::cancelRaid), "cancelRaid");
  // A number that is not an ApiId gives an empty string, not a null pointer, which EXPECT_STREQ
  // would tell apart.
  EXPECT_STREQ(ApiIdName(static_cast<ApiId>(17)), "");
}

}  // namespace
}  // namespace Zenfold
