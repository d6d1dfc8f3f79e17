// The shared battle simulation as the server drives it: the worked values of
// the damage rules and tick order, and raids laid out from real duels.
#include <gtest/gtest.h>

#include <deque>

#include "battle/logic/battle_random.h"
#include "server/raid_battle.h"

namespace raid_server {
namespace {

// Returns the scripted integer rolls in order, then `fallback` for ever.
class ScriptedRandom : public BattleRandom {
 public:
  // The fallback of 99 makes a roll past the script an ordinary blow: in the cases below, 99 is
  // critical only at a rate of 100.
  explicit ScriptedRandom(std::deque<std::int32_t> rolls, std::int32_t fallback = 99)
      : rolls_(std::move(rolls)), fallback_(fallback) {}
  // The bounds are ignored, so a script has to hold values that the asked range could really give.
  std::int32_t Range(std::int32_t, std::int32_t) override {
    if (rolls_.empty()) return fallback_;
    std::int32_t r = rolls_.front();
    rolls_.pop_front();
    return r;
  }
  // A float draw gets its lower bound and leaves the scripted integer rolls where they are, which
  // keeps such a draw from shifting the script.
  float Range(float min, float) override { return min; }

 private:
  std::deque<std::int32_t> rolls_;
  std::int32_t fallback_;
};

Fighter Make(std::int32_t atk, std::int32_t def, std::int32_t hp, std::int32_t interval, std::int32_t crit = 0,
             std::vector<std::int32_t> attributes = {}) {
  Fighter f;
  f.atk = atk;
  f.def = def;
  f.hp = hp;
  f.interval = interval;
  f.criticalRate = crit;
  f.attributes = std::move(attributes);
  return f;
}

// The first blow of a duel against a boss that cannot be felled by it.
HistoryEntry FirstBlow(const Fighter& user, Fighter boss, std::deque<std::int32_t> rolls) {
  // This overwrites the hp and interval the caller gave the boss. No case can take a million hit
  // points, so the blow is never turned into a kill, and the boss's first turn lies far beyond the
  // cap.
  boss.hp = 1000000;
  boss.interval = 1000;
  ScriptedRandom random(std::move(rolls));
  // With a cap of one tick, a user whose interval is 1 strikes once, and that blow is the whole
  // history.
  auto history = SimulateDuel(user, boss, 1, random);
  return history.empty() ? HistoryEntry{} : history.front();
}

// Without attributes the damage is attack minus defence, at least 0: 100 - 30 = 70, and 20 - 50
// gives 0. A critical takes attack times 1.5 and skips defence: 7 gives 10.5, cut to 10. The
// attribute cases start from the same 70, and 63 is nine tenths of it.
TEST(DuelTest, DamageWorkedValues) {
  struct Case {
    const char* name;
    Fighter user;
    Fighter boss;
    // A critical needs a roll below the rate. The table holds both edges: roll 0 at rate 0 stays
    // an ordinary blow, and roll 99 at rate 100 is critical.
    std::int32_t roll;
    std::int32_t damage;
    // 1 is an ordinary blow, 2 a critical one and 3 the blow that fells, as the next test shows.
    std::int32_t action;
  };
  const Case cases[] = {
      {"plain", Make(100, 0, 10, 1), Make(0, 30, 0, 1), 99, 70, 1},
      {"critical_ignores_defence", Make(7, 0, 10, 1, 50), Make(0, 30, 0, 1), 0, 10, 2},
      {"never_negative", Make(20, 0, 10, 1), Make(0, 50, 0, 1), 99, 0, 1},
      {"fire_against_wind_and_water", Make(100, 0, 10, 1, 0, {1}), Make(0, 30, 0, 1, 0, {3, 2}), 99, 75, 1},
      {"rate_0_never_crits", Make(100, 0, 10, 1, 0), Make(0, 30, 0, 1), 0, 70, 1},
      {"rate_100_always_crits", Make(100, 0, 10, 1, 100), Make(0, 30, 0, 1), 99, 150, 2},
      {"light_never_gains", Make(100, 0, 10, 1, 0, {4}), Make(0, 30, 0, 1, 0, {0, 4}), 99, 70, 1},
      {"dark_loses_to_light", Make(100, 0, 10, 1, 0, {5}), Make(0, 30, 0, 1, 0, {4}), 99, 63, 1},
  };
  for (const Case& c : cases) {
    HistoryEntry blow = FirstBlow(c.user, c.boss, {c.roll});
    EXPECT_EQ(blow.type, 1) << c.name;
    EXPECT_EQ(blow.param, c.damage) << c.name;
    EXPECT_EQ(blow.action, c.action) << c.name;
  }
}

// The critical deals 10 to a boss with exactly 10 hp, so reaching 0 counts as felled. The kill
// mark 3 takes the place of the critical mark 2, and the duel stops after this one entry although
// the cap allows 100 ticks.
TEST(DuelTest, CriticalFinishingBlowIsAKill) {
  ScriptedRandom random({0});
  auto history = SimulateDuel(Make(7, 0, 10, 1, 100), Make(0, 0, 10, 5), 100, random);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].type, 1);
  EXPECT_EQ(history[0].param, 10);
  EXPECT_EQ(history[0].action, 3);
}

TEST(DuelTest, UserEveryTwoTicksBossEveryThreeUserFirstInTickSix) {
  ScriptedRandom random({});
  auto history = SimulateDuel(Make(1, 0, 1000, 2), Make(1, 0, 1000, 3), 12, random);
  std::vector<std::int32_t> types;
  for (const HistoryEntry& e : history) types.push_back(e.type);
  // ticks 2, 3, 4, 6 (user, boss), 8, 9, 10, 12 (user, boss)
  EXPECT_EQ(types, (std::vector<std::int32_t>{1, 2, 1, 1, 2, 1, 2, 1, 1, 2}));
}

// Attack 1 against defence 10 deals 0, yet each such blow is still recorded: two fighters striking
// in each of 30 ticks give 60 entries.
TEST(DuelTest, ATieOfNoDamageStopsAtTheCap) {
  ScriptedRandom random({});
  auto history = SimulateDuel(Make(1, 10, 50, 1), Make(1, 10, 50, 1), 30, random);
  EXPECT_EQ(history.size(), 60u);
  EXPECT_NE(history.back().action, 3);
}

// With one participant the raid is the duel itself: the tick layout of the
// raid agrees with the simulation's own order, for any dice.
TEST(RaidFromDuelsTest, OneParticipantRaidEqualsItsDuel) {
  // The user's interval runs through 2 to 6 and the boss's through 3 to 6. As 5 and 4 share no
  // factor, 20 seeds in a row meet all 20 pairs, so 40 seeds meet each pair twice.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Fighter user = Make(30 + static_cast<int>(seed % 7), 5, 200, 2 + static_cast<int>(seed % 5), 20, {1});
    Fighter boss = Make(25, 8, 600, 3 + static_cast<int>(seed % 4), 10, {3});
    // Two generators from one seed, because the first duel uses up its rolls. Sharing one would
    // give the raid other dice and the histories would differ.
    SeededBattleRandom duelDice(seed), raidDice(seed);
    auto duel = SimulateDuel(user, boss, 5000, duelDice);
    RaidResult raid = FightRaid(boss, {user}, 5000, [&](const Fighter& u, const Fighter& b, std::int32_t cap) {
      return SimulateDuel(u, b, cap, raidDice);
    });
    const auto& history = raid.participants[0].history;
    ASSERT_EQ(history.size(), duel.size()) << "seed " << seed;
    for (std::size_t i = 0; i < duel.size(); ++i) {
      EXPECT_EQ(history[i].type, duel[i].type) << "seed " << seed << " entry " << i;
      EXPECT_EQ(history[i].param, duel[i].param) << "seed " << seed << " entry " << i;
      EXPECT_EQ(history[i].action, duel[i].action) << "seed " << seed << " entry " << i;
    }
  }
}

// Several real duels on one boss: every participant's view accounts for the
// boss's HP the same way, and only the felling blow is a Kill.
TEST(RaidFromDuelsTest, EveryViewAgreesOnTheBossHp) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    Fighter boss = Make(30, 5, 900, 4, 5, {2});
    std::vector<Fighter> party = {Make(40, 10, 300, 3, 10, {1}), Make(25, 5, 200, 2, 30, {3}),
                                  Make(60, 2, 80, 5, 0, {5}), Make(15, 20, 500, 1, 5, {})};
    SeededBattleRandom dice(seed);
    RaidResult raid = FightRaid(boss, party, 10000, [&](const Fighter& u, const Fighter& b, std::int32_t cap) {
      return SimulateDuel(u, b, cap, dice);
    });
    std::int64_t totalOwn = 0;
    for (const ParticipantResult& p : raid.participants) totalOwn += p.damage;
    for (std::size_t i = 0; i < party.size(); ++i) {
      const auto& h = raid.participants[i].history;
      std::int64_t bossLost = 0, own = 0;
      int kills = 0;
      for (std::size_t k = 0; k < h.size(); ++k) {
        // Type 2 is the boss hitting the participant, which costs the boss nothing. Type 1 is the
        // participant's own blow, and what remains is the blows of the others.
        if (h[k].type == 2) continue;
        bossLost += h[k].param;
        if (h[k].type == 1) own += h[k].param;
        if (h[k].action == 3) {
          ++kills;
          EXPECT_EQ(k + 1, h.size()) << "the boss's felling blow ends the history";
        }
      }
      EXPECT_EQ(own, raid.participants[i].damage) << "seed " << seed;
      EXPECT_LE(kills, 1);
      bool felledHere = kills == 1;
      EXPECT_TRUE(!felledHere || raid.bossDefeated);
      // Only a view that holds the felling blow can be summed against the whole raid. The sum may
      // exceed the boss's hp, since the last blow can deal more than was left.
      if (felledHere) {
        EXPECT_GE(bossLost, boss.hp) << "seed " << seed << " participant " << i;
        EXPECT_EQ(bossLost, totalOwn) << "a survivor's view shows every blow";
      }
    }
  }
}

}  // namespace
}  // namespace raid_server
