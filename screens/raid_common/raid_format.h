// The texts of the raid screens (boss plates, raid detail, the raid status
// messages) and the remaining-time rule, kept free of scene objects so that
// every rule can be checked on plain records. The screens only apply them.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "net/records/response_records.h"

namespace Molvex {

class RaidFormat {
 public:
  // ---- boss plate
  static constexpr const char* kRewardNumFormat = "{0}個";
  static constexpr const char* kEnemyFormat = "{0} Lv.{1}";
  static constexpr const char* kStartTimeFormat = "開始時刻 : {0}";
  static constexpr const char* kMinutesLeftFormat = "(あと{0}分)";
  static constexpr const char* kFewMinutesLeftFormat = "<color=#FF4D4D>(あと{0}分)</color>";
  static constexpr const char* kHoursLeftFormat = "(あと{0}時間{1}分)";

  // ---- raid detail
  static constexpr const char* kQuestNameFormat = "{0}";
  static constexpr const char* kEnemyDetailFormat = "{0} Lv.{1} 属性:{2}";

  // ---- messages of joining, waiting and cancelling
  static constexpr const char* kJoinQuestion = "{0} に参加しますか";
  static constexpr const char* kJoinDone = "参加を受け付けました";
  static constexpr const char* kWaitingForResult = "現在{0}に受付完了しています。\n\r結果が出るまでしばらくお待ち下さい";
  static constexpr const char* kBattleEnded = "バトルが終了しました!!\n\r結果を表示します";
  static constexpr const char* kCancelQuestion = "{0} の参加をキャンセルしますか?";
  static constexpr const char* kCancelDone = "{0} をキャンセルしました";

  // A local date and time as the server writes it ("2024/05/01 18:30:00"; "-"
  // between the date's parts, "T" before the time and a time without seconds
  // are read too) as seconds since the epoch. Nothing for any other text, or a
  // date that does not exist (month 13, 31 April).
  static std::optional<std::time_t> ParseLocalDateTime(std::string_view text);

  // The time left until a start `spanSeconds` away (negative once it has
  // passed): m = the span's minutes part (-59..59, seconds dropped) + 1 and
  // h = its whole hours. Minutes only while h <= 0, in red from 10 minutes
  // down; hours and minutes otherwise.
  static std::string RemainTimeText(std::int64_t spanSeconds);
  // The same for a start text, at `now`; empty when the text cannot be read,
  // so such a plate shows no remaining time.
  static std::string RemainTimeText(const std::string& startDateTime, std::time_t now);

  // "{0}個" with the count.
  static std::string RewardNum(std::int32_t num);
  // "{0} Lv.{1}": the boss on a plate.
  static std::string EnemyText(const Zenfold::RaidResponseData& raid);
  // "{0} Lv.{1} 属性:{2}": the boss in the detail, with the attribute's name;
  // an attribute outside 0..6 has no name and shows nothing after the colon.
  static std::string EnemyDetailText(const Zenfold::RaidResponseData& raid);
  // "開始時刻 : {0}" with the start text exactly as received.
  static std::string StartTimeText(const Zenfold::RaidResponseData& raid);
};

}  // namespace Molvex
