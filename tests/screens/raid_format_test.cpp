// The raid screens' texts and rules on plain records: the time left until a
// raid starts, the start text the client can or cannot read and the boss texts.
#include "screens/raid_common/raid_format.h"

#include <gtest/gtest.h>

using Molvex::RaidFormat;
using Zenfold::RaidResponseData;

namespace {

constexpr std::int64_t kMinute = 60, kHour = 3600;

// The markup around a time that is short or already past; the tests spell it out to check the
// exact text.
const std::string kRedOpen = "<color=#FF4D4D>";
const std::string kRedClose = "</color>";

}  // namespace

TEST(RaidFormat, RemainingTimeBySpan) {
  struct Case {
    const char* what;
    std::int64_t span;
    std::string expected;
  };
  // The minutes shown are the whole minutes within the hour, plus one: 600 s gives 10 + 1 = 11,
  // and 599 s gives 9 + 1 = 10. Red starts below ten minutes and covers negative spans. Division
  // drops towards zero, so -30 s has a minutes part of 0 and shows 1, while -5400 s leaves -30 and
  // shows -29. Hours appear when above zero and are not turned into days: 91800 s gives 25 and 31.
  const Case cases[] = {
      {"exactly 10 minutes: plain, m = 11", 10 * kMinute, "(あと11分)"},
      {"9:59: red, m = 10", 9 * kMinute + 59, kRedOpen + "(あと10分)" + kRedClose},
      {"9:30: seconds dropped, m = 10", 9 * kMinute + 30, kRedOpen + "(あと10分)" + kRedClose},
      {"59:59: still minutes, m = 60", 59 * kMinute + 59, "(あと60分)"},
      {"1:00:00: hours with m = 1", kHour, "(あと1時間1分)"},
      {"25:30: h 25, m 31", 25 * kHour + 30 * kMinute, "(あと25時間31分)"},
      {"two days and 3 minutes: h = 48", 48 * kHour + 3 * kMinute, "(あと48時間4分)"},
      {"two days and 3 minutes 59: h = 48", 48 * kHour + 3 * kMinute + 59, "(あと48時間4分)"},
      {"starting now: red, m = 1", 0, kRedOpen + "(あと1分)" + kRedClose},
      {"3 minutes after the start: red -2", -3 * kMinute, kRedOpen + "(あと-2分)" + kRedClose},
      {"30 seconds after the start: minutes part 0", -30, kRedOpen + "(あと1分)" + kRedClose},
      {"an hour and a half after: h < 0, red", -(kHour + 30 * kMinute), kRedOpen + "(あと-29分)" + kRedClose},
  };
  for (const auto& c : cases) EXPECT_EQ(RaidFormat::RemainTimeText(c.span), c.expected) << c.what;
}

TEST(RaidFormat, StartTextsTheClientReadsAsLocalTime) {
  const std::optional<std::time_t> base = RaidFormat::ParseLocalDateTime("2024/05/01 18:30:00");
  ASSERT_TRUE(base.has_value());
  // Reading the result back with localtime_r keeps the check independent of the machine's time
  // zone.
  std::tm local{};
  localtime_r(&*base, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 mean May 2024.
  EXPECT_EQ(local.tm_year, 124);
  EXPECT_EQ(local.tm_mon, 4);
  EXPECT_EQ(local.tm_mday, 1);
  EXPECT_EQ(local.tm_hour, 18);
  EXPECT_EQ(local.tm_min, 30);

  struct Case {
    const char* text;
    std::optional<std::int64_t> secondsAfterBase;  // nothing: not read
  };
  // The accepted rows give their distance from 18:30:00, so midnight is 5 h 30 min later. Dates
  // out of range must be refused and not carried over, as mktime would do by turning 31 April into
  // 1 May.
  const Case cases[] = {
      {"2024/05/01 18:30:59", 59},
      {"2024/05/01 18:40", 10 * kMinute},  // no seconds
      {"2024-05-01 19:30:00", kHour},
      {"2024-05-01T18:31:00", kMinute},
      {"2024/05/02 00:00:00", 5 * kHour + 30 * kMinute},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"2024/05/01", std::nullopt},           // no time
      {"2024/05/01 18:30:00Z", std::nullopt},  // trailing text
      {"2024/05-01 18:30:00", std::nullopt},   // mixed separators
      {"2024/13/01 18:30:00", std::nullopt},
      {"2024/04/31 18:30:00", std::nullopt},  // 31 April
      {"2024/05/01 24:00:00", std::nullopt},
      {"2024/05/01 18:60:00", std::nullopt},
      {"2024/5/1 18:30:00", std::nullopt},  // two digits each
  };
  for (const auto& c : cases) {
    const std::optional<std::time_t> t = RaidFormat::ParseLocalDateTime(c.text);
    // Must be fatal: the comparison below reads the expected value, which exists just when both
    // sides agree.
    ASSERT_EQ(t.has_value(), c.secondsAfterBase.has_value()) << c.text;
    if (t) {
      EXPECT_EQ(static_cast<std::int64_t>(*t - *base), *c.secondsAfterBase) << c.text;
    }
  }
}

TEST(RaidFormat, RemainingTimeFromTheStartText) {
  // A fixed now keeps the result independent of the clock.
  const std::time_t now = *RaidFormat::ParseLocalDateTime("2024/05/01 18:30:00");
  EXPECT_EQ(RaidFormat::RemainTimeText("2024/05/01 18:40:00", now), "(あと11分)");
  EXPECT_EQ(RaidFormat::RemainTimeText("2024/05/01 18:39:59", now), kRedOpen + "(あと10分)" + kRedClose);
  // The span is 24 h 30 min, so the text keeps 24 hours and shows 30 + 1 minutes.
  EXPECT_EQ(RaidFormat::RemainTimeText("2024/05/02 19:00:00", now), "(あと24時間31分)");
  EXPECT_EQ(RaidFormat::RemainTimeText("2024/05/01 18:27:00", now), kRedOpen + "(あと-2分)" + kRedClose);
  // A start the client cannot read shows no remaining time.
  EXPECT_EQ(RaidFormat::RemainTimeText("まもなく", now), "");
  EXPECT_EQ(RaidFormat::RemainTimeText("", now), "");
}

TEST(RaidFormat, BossTexts) {
  RaidResponseData raid;
  raid.name = "灼熱の竜 討伐戦";
  raid.enemyName = "炎竜イグニス";
  raid.enemyLevel = 5;
  raid.enemyAttr = 1;
  raid.startDateTime = "2024/05/01 18:30:00";
  EXPECT_EQ(RaidFormat::EnemyText(raid), "炎竜イグニス Lv.5");
  EXPECT_EQ(RaidFormat::StartTimeText(raid), "開始時刻 : 2024/05/01 18:30:00");
  EXPECT_EQ(RaidFormat::RewardNum(3), "3個");

  // Numbers outside the known attributes, on either side, give an empty name; the label before it
  // stays.
  const std::pair<int, std::string> attributes[] = {
      {0, "無属性"}, {1, "火属性"}, {4, "土属性"}, {6, "闇属性"}, {7, ""}, {-1, ""}};
  for (const auto& [attr, name] : attributes) {
    raid.enemyAttr = attr;
    EXPECT_EQ(RaidFormat::EnemyDetailText(raid), "炎竜イグニス Lv.5 属性:" + name) << attr;
  }
  // The start time is shown as received, whatever it says.
  raid.startDateTime = "まもなく";
  // The same text that gives no remaining time is still shown here, since this line does not parse
  // it.
  EXPECT_EQ(RaidFormat::StartTimeText(raid), "開始時刻 : まもなく");
}
