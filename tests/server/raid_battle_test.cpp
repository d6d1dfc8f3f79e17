/*
 * Feeds FightRaid a duel function simple enough to work out on paper and compares what each
 * participant gets back, entry by entry. Make builds the fighters, PlainDuel goes in as the last
 * argument, and ExpectHistory does the comparing. In a history, type 1 is the participant's own
 * blow, 2 the boss's hit on it and 3 the blows of others, while action 3 instead of 1 marks the
 * blow that fells its target. The final test covers the attribute mapping alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "server/raid_battle.h"

namespace raid_server {
namespace {

// A duel with the simulation's tick rules and plain damage (attack minus
// defence, no criticals), so that every expected history can be worked out by hand.
std::vector<HistoryEntry> PlainDuel(const Fighter& user, const Fighter& boss, std::int32_t tickCap) {
  std::vector<HistoryEntry> out;
  std::int32_t userHp = user.hp, bossHp = boss.hp;
  // Ticks count from 1, so an interval of 3 strikes first at tick 3, and the cap tick itself is
  // still fought.
  for (std::int32_t t = 1; t <= tickCap && userHp > 0 && bossHp > 0; ++t) {
    if (t % user.interval == 0) {
      std::int32_t d = std::max(0, user.atk - boss.def);
      bossHp -= d;
      // The full damage is recorded even when it exceeds the HP left: 10 against 4 HP gives {1,
      // 10, 3}.
      out.push_back({1, d, bossHp < 1 ? 3 : 1});
    }
    // The user strikes first in a shared tick, so a boss felled a moment ago must not hit back;
    // the loop condition is only tested at the next tick.
    if (t % boss.interval == 0 && bossHp > 0) {
      std::int32_t d = std::max(0, boss.atk - user.def);
      userHp -= d;
      out.push_back({2, d, userHp < 1 ? 3 : 1});
    }
  }
  return out;
}

Fighter Make(std::int32_t atk, std::int32_t def, std::int32_t hp, std::int32_t interval) {
  Fighter f;
  f.atk = atk;
  f.def = def;
  f.hp = hp;
  f.interval = interval;
  return f;
}

using Entries = std::vector<HistoryEntry>;

void ExpectHistory(const Entries& actual, const Entries& expected) {
  // A size mismatch returns from this helper before the loop can index past the shorter history;
  // the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].type, expected[i].type) << "entry " << i;
    EXPECT_EQ(actual[i].param, expected[i].param) << "entry " << i;
    EXPECT_EQ(actual[i].action, expected[i].action) << "entry " << i;
  }
}

TEST(FightRaidTest, SingleParticipantSeesExactlyItsDuel) {
  Fighter boss = Make(12, 2, 40, 3);
  Fighter user = Make(12, 4, 30, 2);
  RaidResult result = FightRaid(boss, {user}, 1000, &PlainDuel);
  ASSERT_EQ(result.participants.size(), 1u);
  // Each blow does 12 - 2 = 10, so 40 HP are gone at tick 8; the boss hits for 12 - 4 = 8 at ticks
  // 3 and 6, leaving the user 14 of 30.
  ExpectHistory(result.participants[0].history, PlainDuel(user, boss, 1000));
  EXPECT_TRUE(result.bossDefeated);
  EXPECT_EQ(result.participants[0].damage, 40);
}

TEST(FightRaidTest, SharedBossHpAndOthersHitsAsOtherToEnemy) {
  // A strikes at ticks 2, 4, 6; B at 3, 6. Boss HP 50: A's blow at 6 leaves 10, B's fells it.
  Fighter boss = Make(0, 0, 50, 100);
  Fighter a = Make(10, 0, 100, 2);
  Fighter b = Make(10, 0, 100, 3);
  RaidResult result = FightRaid(boss, {a, b}, 1000, &PlainDuel);
  EXPECT_TRUE(result.bossDefeated);
  // These entries fall at ticks 2, 3, 4, 6 and 6. Within tick 6 the order is that of the
  // participant list, so B's blow comes last and carries the felling mark in both histories.
  ExpectHistory(result.participants[0].history, {{1, 10, 1}, {3, 10, 1}, {1, 10, 1}, {1, 10, 1}, {3, 10, 3}});
  ExpectHistory(result.participants[1].history, {{3, 10, 1}, {1, 10, 1}, {3, 10, 1}, {3, 10, 1}, {1, 10, 3}});
  EXPECT_EQ(result.participants[0].damage, 30);
  EXPECT_EQ(result.participants[1].damage, 20);
}

TEST(FightRaidTest, OthersInTheSameTickAreSummedIntoOneEntry) {
  Fighter boss = Make(0, 0, 1000, 100);
  Fighter a = Make(5, 0, 10, 4), b = Make(7, 0, 10, 4), c = Make(9, 0, 10, 4);
  RaidResult result = FightRaid(boss, {a, b, c}, 8, &PlainDuel);
  EXPECT_FALSE(result.bossDefeated);
  // Interval 4 and cap 8 give two rounds. A strikes first and then sees 7 + 9 = 16 as one entry.
  ExpectHistory(result.participants[0].history, {{1, 5, 1}, {3, 16, 1}, {1, 5, 1}, {3, 16, 1}});
  // B strikes between A and C: the others before it and after it are separate runs.
  ExpectHistory(result.participants[1].history, {{3, 5, 1}, {1, 7, 1}, {3, 9, 1}, {3, 5, 1}, {1, 7, 1}, {3, 9, 1}});
  ExpectHistory(result.participants[2].history, {{3, 12, 1}, {1, 9, 1}, {3, 12, 1}, {1, 9, 1}});
}

TEST(FightRaidTest, AFelledParticipantStopsWhileTheOthersFightOn) {
  // The boss hits every 3 ticks for 10: the weak fighter (HP 10) falls at tick 3.
  Fighter boss = Make(10, 0, 60, 3);
  Fighter weak = Make(10, 0, 10, 2);
  Fighter strong = Make(10, 0, 1000, 2);
  RaidResult result = FightRaid(boss, {weak, strong}, 1000, &PlainDuel);
  EXPECT_TRUE(result.bossDefeated);
  // The history ends with the hit that felled it; the strong fighter's blows from tick 4 on do not
  // appear.
  ExpectHistory(result.participants[0].history, {{1, 10, 1}, {3, 10, 1}, {2, 10, 3}});
  const Entries& h = result.participants[1].history;
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.back().type, 1);
  EXPECT_EQ(h.back().action, 3);
  // The weak fighter lands one blow at tick 2 and the strong one five, at ticks 2 to 10: 10 + 50 =
  // 60.
  EXPECT_EQ(result.participants[0].damage + result.participants[1].damage, 60);
}

TEST(FightRaidTest, BossFelledEarlierThanInADuelDoesNotStrikeAgain) {
  // Alone, each fighter would need 4 blows and takes the boss's hit at tick 3;
  // together they fell it at tick 2, before the boss strikes.
  Fighter boss = Make(5, 0, 40, 3);
  Fighter a = Make(10, 0, 100, 1);
  Fighter b = Make(10, 0, 100, 1);
  RaidResult result = FightRaid(boss, {a, b}, 1000, &PlainDuel);
  EXPECT_TRUE(result.bossDefeated);
  // Two blows of 10 a tick use up 40 HP in two ticks, so neither history may hold the type 2 entry
  // that the separate duels contain at tick 3.
  ExpectHistory(result.participants[0].history, {{1, 10, 1}, {3, 10, 1}, {1, 10, 1}, {3, 10, 3}});
  ExpectHistory(result.participants[1].history, {{3, 10, 1}, {1, 10, 1}, {3, 10, 1}, {1, 10, 3}});
}

TEST(FightRaidTest, NoDamageOnEitherSideEndsAtTheTickCap) {
  Fighter boss = Make(1, 50, 100, 5);
  Fighter user = Make(1, 50, 100, 5);
  RaidResult result = FightRaid(boss, {user}, 20, &PlainDuel);
  EXPECT_FALSE(result.bossDefeated);
  // 1 - 50 is clamped to 0, and blows without damage are still recorded: one pair at each of ticks
  // 5, 10, 15 and 20.
  ExpectHistory(result.participants[0].history, {{1, 0, 1}, {2, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 0, 1}, {2, 0, 1},
                                                  {1, 0, 1}, {2, 0, 1}});
}

TEST(FightRaidTest, NoParticipants) {
  RaidResult result = FightRaid(Make(1, 1, 10, 1), {}, 100, &PlainDuel);
  EXPECT_TRUE(result.participants.empty());
  EXPECT_FALSE(result.bossDefeated);
}

TEST(BattleAttributeTest, MapsMasterAttributesToBattleNumbering) {
  // Master value 4 gives 0, so 5 and 6 move down to 4 and 5; the values tried outside that range,
  // 7 and -1, give 0 as well.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 4}, {6, 5}, {7, 0}, {-1, 0}};
  for (auto [chara, battle] : cases) EXPECT_EQ(BattleAttribute(chara), battle) << chara;
}

}  // namespace
}  // namespace raid_server
