/*
 * Turns raid records and start times into display texts. For the remaining time,
 * ParseLocalDateTime reads the start text into seconds since the epoch, the current time is
 * subtracted, and RemainTimeText words the difference; the other texts fill their format directly
 * from the record. No state is kept between calls, but parsing depends on the local time zone
 * through mktime.
 */
#include "screens/raid_common/raid_format.h"

#include <cctype>

#include "data/master/master_enums.h"
#include "util/text_format.h"

namespace Molvex {

namespace {

// Reads exactly `digits` digits at `at`; advances past them.
bool ReadNumber(std::string_view text, size_t& at, size_t digits, int& out) {
  // Checked for the whole run of digits first, so a text that is too short is never read past its
  // end. On failure `at` stays where it was.
  if (at + digits > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = text[at + i];
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = out * 10 + (c - '0');
  }
  at += digits;
  return true;
}

bool ReadChar(std::string_view text, size_t& at, std::string_view allowed) {
  if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

std::string Format(const char* format, std::initializer_list<std::int64_t> values) {
  std::vector<std::string> args;
  for (std::int64_t v : values) args.push_back(std::to_string(v));
  return Zenfold::FormatText(format, args);
}

}  // namespace

std::optional<std::time_t> RaidFormat::ParseLocalDateTime(std::string_view text) {
  size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadNumber(text, at, 4, year)) return std::nullopt;
  // At the end of the text the zero character stands in and fails the separator test below.
  const char separator = at < text.size() ? text[at] : '\0';
  if (separator != '/' && separator != '-') return std::nullopt;
  ++at;
  // One separator throughout: "2024/05-01" is no date.
  const std::string_view same(&separator, 1);
  if (!ReadNumber(text, at, 2, month) || !ReadChar(text, at, same) || !ReadNumber(text, at, 2, day) ||
      !ReadChar(text, at, " T") || !ReadNumber(text, at, 2, hour) || !ReadChar(text, at, ":") ||
      !ReadNumber(text, at, 2, minute))
    return std::nullopt;
  // Seconds are optional: "18:30" reads as 18:30:00, but a colon with no two digits after it is
  // rejected.
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!ReadNumber(text, at, 2, second)) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // Day 31 passes here for every month. 2024/04/31 is caught after mktime, which turns it into 1
  // May, so the day no longer matches.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;

  std::tm local{};
  // tm counts years from 1900 and months from 0: May 2024 is stored as 124 and 4.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // whatever the zone's rule is on that day
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime carries a day past the month's end into the next month: such a date does not exist.
  if (local.tm_mday != day || local.tm_mon != month - 1) return std::nullopt;
  return t;
}

std::string RaidFormat::RemainTimeText(std::int64_t spanSeconds) {
  // Integer division truncates towards zero, so a passed start gives negative
  // parts, as the span's own components are.
  const std::int64_t m = spanSeconds / 60 % 60 + 1;
  const std::int64_t h = spanSeconds / 3600;
  // 600 seconds give m = 11 in the plain format, 599 give m = 10 in red. 5400 give h = 1 and m =
  // 31. A start passed by two hours has h = -2 and also lands here, with m = 1.
  if (h <= 0) return Format(m > 10 ? kMinutesLeftFormat : kFewMinutesLeftFormat, {m});
  return Format(kHoursLeftFormat, {h, m});
}

std::string RaidFormat::RemainTimeText(const std::string& startDateTime, std::time_t now) {
  const std::optional<std::time_t> start = ParseLocalDateTime(startDateTime);
  if (!start) return {};
  return RemainTimeText(static_cast<std::int64_t>(*start) - static_cast<std::int64_t>(now));
}

std::string RaidFormat::RewardNum(std::int32_t num) { return Format(kRewardNumFormat, {num}); }

std::string RaidFormat::EnemyText(const Zenfold::RaidResponseData& raid) {
  return Zenfold::FormatText(kEnemyFormat, {raid.enemyName, std::to_string(raid.enemyLevel)});
}

std::string RaidFormat::EnemyDetailText(const Zenfold::RaidResponseData& raid) {
  const auto& names = Zenfold::ProjectDefine::AttrName;
  // The negative case is tested before the cast, which would turn it into a huge index.
  const bool known = raid.enemyAttr >= 0 && static_cast<size_t>(raid.enemyAttr) < names.size();
  return Zenfold::FormatText(kEnemyDetailFormat,
                             {raid.enemyName, std::to_string(raid.enemyLevel), known ? names[raid.enemyAttr] : ""});
}

std::string RaidFormat::StartTimeText(const Zenfold::RaidResponseData& raid) {
  return Zenfold::FormatText(kStartTimeFormat, {raid.startDateTime});
}

}  // namespace Molvex
