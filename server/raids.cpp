// Raid lists, joining and leaving, the battle at the start time, and rewards.
#include "server/raids.h"

#include <algorithm>
#include <ctime>
#include <numeric>

#include "data/master/master_enums.h"
#include "battle/logic/battle_random.h"
#include "engine/log.h"
#include "net/records/request_records.h"
#include "server/api_call.h"
#include "server/crypto.h"
#include "server/inventory.h"
#include "server/raid_battle.h"
#include "server/storage/items_store.h"
#include "server/storage/raids_store.h"

namespace raid_server {

using namespace Zenfold;
using EndRaid = GetEndRaidListApiResponse::EndRaidResponseData;
using raids_store::RaidRow;

namespace {

// Limits the start times one RunRaidSchedule call walks, however long the lead. With a raid every
// 60 seconds and a lead of 7200, it stops after 48 of the 120 starts.
constexpr std::int64_t kMaxOpenRaids = 48;

// Shared by the open lists, which pass rank 0 as there is no placing yet, and by the ended-raid
// record. A boss or raid the master data lacks leaves its fields at their defaults. The HP is the
// stored raid's, not the master data's.
RaidResponseData RaidRecord(const GameData& data, const RaidRow& row, std::int32_t rank) {
  RaidResponseData out;
  out.raidId = static_cast<std::int32_t>(row.id);
  out.enemyId = row.bossId;
  out.enemyHp = row.enemyHp;
  out.startDateTime = FormatDateTime(row.startAt);
  out.rank = rank;
  out.resourceId = std::to_string(row.bossId);
  if (const BossMasterData* boss = data.Boss(row.bossId)) out.enemyName = boss->_name;
  if (const RaidDef* def = data.Raid(row.bossId)) {
    out.name = def->name;
    out.enemyAttr = def->attribute;
    out.enemyLevel = def->level;
    for (const RewardDef& reward : def->rewards) out.rewards.push_back(data.RewardRecord(reward));
  }
  return out;
}

// The rewards of one placing: the entries of the highest table rank not above
// it, whether or not the boss fell. The result screen marks the plate of the
// player's rank and the reward list promises that tier, so collecting must
// grant exactly it.
std::vector<RewardResponseData> RewardsForRank(const std::vector<RewardResponseData>& table, std::int32_t rank) {
  std::vector<RewardResponseData> sorted = table;
  // Stable, so rows of one rank keep their table order in the answer.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
  if (sorted.empty()) return {};
  // Starting from the lowest rank means a placing better than any in the table still gets a tier.
  // With table ranks 1, 2 and 4, rank 3 takes the rows of 2 and rank 9 those of 4.
  std::int32_t tier = sorted.front().rank;
  for (const RewardResponseData& r : sorted) {
    if (r.rank <= rank) tier = r.rank;
  }
  std::vector<RewardResponseData> out;
  for (const RewardResponseData& r : sorted) {
    if (r.rank == tier) out.push_back(r);
  }
  return out;
}

Fighter FighterFor(const GameData& data, const EquippedSet& set) {
  Fighter f;
  std::int32_t speed = set.weapon.speed;
  f.atk = set.weapon.attack;
  f.def = set.weapon.defense;
  f.criticalRate = set.weapon.criticalRate;
  // Pushed even when it is 0, because the first attribute is the attacking one; skipping it would
  // let an armour's attribute move into that place. Armour attributes of 0 are left out below.
  f.attributes.push_back(BattleAttribute(set.weapon.attribute));
  for (const ArmorResponseData& a : set.armors) {
    f.hp += a.hp;
    f.atk += a.attack;
    f.def += a.defense;
    speed += a.speed;
    if (BattleAttribute(a.attribute) != 0) f.attributes.push_back(BattleAttribute(a.attribute));
  }
  // HP comes from armour alone, so a player wearing none would otherwise enter with 0.
  f.hp = std::max(1, f.hp);
  f.interval = data.Battle().IntervalForSpeed(speed);
  return f;
}

// A raid's battle, fought but not stored yet.
struct FoughtRaid {
  // Compared with the stored entries before the results are written, to notice a join or a cancel
  // during the fight.
  std::vector<std::int64_t> participants;  // join order
  struct Result {
    std::int64_t playerId;
    std::int32_t rank;
    std::int64_t damage;
    std::string record;  // the ended-raid record as JSON
  };
  std::vector<Result> results;
  bool bossDefeated = false;
};

// Fights one raid whose battle time has come, from a snapshot of its
// participants and their equipment; needs no write lock.
FoughtRaid FightOne(Connection& db, const GameData& data, const RaidRow& raid) {
  struct Entry {
    std::int64_t playerId;
    EquippedSet equipped;
  };
  std::vector<Entry> entries;
  FoughtRaid fought;
  {
    // One snapshot for the entries and all their equipment, so they belong to the same moment. It
    // closes with this block, before the simulation starts.
    ReadTransaction snapshot(db);
    fought.participants = raids_store::Participants(db, raid.id);
    for (std::int64_t playerId : fought.participants) entries.push_back({playerId, LoadEquipped(db, data, playerId)});
  }

  const BossMasterData* bossMaster = data.Boss(raid.bossId);
  const RaidDef* def = data.Raid(raid.bossId);
  // Without master data the boss keeps the Fighter defaults: no attack, no defence, an interval of
  // 1.
  Fighter boss;
  if (bossMaster) {
    boss.atk = bossMaster->_baseParam._atk;
    boss.def = bossMaster->_baseParam._def;
    boss.interval = data.Battle().IntervalForSpeed(bossMaster->_baseParam._speed);
  }
  boss.hp = raid.enemyHp;
  boss.attributes.push_back(BattleAttribute(def ? def->attribute : 0));

  std::vector<Fighter> fighters;
  // Keeps the order of `entries`, so one index means the same player in entries, fighters and
  // result.participants.
  for (const Entry& e : entries) fighters.push_back(FighterFor(data, e.equipped));
  // Fresh unpredictable dice for every raid.
  SeededBattleRandom random(static_cast<std::uint32_t>(std::stoul(RandomHex(4), nullptr, 16)));
  // FightRaid asks for the duels in join order and all of them draw from the same dice, so each
  // duel's rolls depend on those before it.
  RaidResult result = FightRaid(boss, fighters, data.Battle().tickCap,
                                [&random](const Fighter& user, const Fighter& enemy, std::int32_t cap) {
                                  return SimulateDuel(user, enemy, cap, random);
                                });

  // Ranks by damage dealt; equal damage keeps the join order.
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return result.participants[a].damage > result.participants[b].damage;
  });
  for (std::size_t place = 0; place < order.size(); ++place) {
    std::size_t i = order[place];
    auto rank = static_cast<std::int32_t>(place + 1);
    EndRaid record;
    // Fills only the base part of the record; the fields of the ended raid follow.
    static_cast<RaidResponseData&>(record) = RaidRecord(data, raid, rank);
    record.isSuccess = result.bossDefeated;
    record.hp = fighters[i].hp;
    record.weapon = entries[i].equipped.weapon;
    record.armors = entries[i].equipped.armors;
    record.history = std::move(result.participants[i].history);
    // The text freezes rank, reward table and equipment as of the battle. GetEndRaidList and
    // GetReward read it back, so later changes to gear or master data do not alter the result.
    fought.results.push_back({entries[i].playerId, rank, result.participants[i].damage, ToJsonText(record)});
  }
  fought.bossDefeated = result.bossDefeated;
  return fought;
}

}  // namespace

// Writes the time in the server process's local time zone.
std::string FormatDateTime(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

// Opens the coming raids, then fights every raid that is due, and returns how many it fought. Both
// raidEvery and the number of raids are divisors here and must be above 0.
int RunRaidSchedule(Connection& db, const GameData& data, std::int64_t now, std::int64_t raidEvery,
                    std::int64_t raidLead, std::int64_t battleDelay) {
  int fought = 0;
  {
    WriteTransaction tx(db);
    // The first multiple of raidEvery strictly after now: with 3600, a now of 7199 gives 7200, but
    // 7200 itself gives 10800.
    std::int64_t first = (now / raidEvery + 1) * raidEvery;
    const auto& raids = data.Raids();
    int opened = 0;
    // Each call starts again from the next slot, so it passes over starts that earlier calls
    // handled; `opened` counts slots walked, not new raids.
    for (std::int64_t start = first; start <= now + raidLead && opened < kMaxOpenRaids; start += raidEvery, ++opened) {
      // The boss follows from the start time alone, so every call picks the same one for a slot
      // while the table and raidEvery stay the same. Start 10800 with 3600 is slot 3, and with two
      // raids that is index 1.
      const RaidDef& def = raids[static_cast<std::size_t>((start / raidEvery) % static_cast<std::int64_t>(raids.size()))];
      raids_store::OpenRaid(db, def.bossId, start, start + battleDelay, data.Boss(def.bossId)->_baseParam._hp);
    }
    tx.Commit();
  }
  // The battle is simulated first and then stored in one short transaction per
  // raid (a crash between two leaves each raid either fought or not), so the
  // writers wait for the storing only. If the raid was fought meanwhile or its
  // entries changed, it is looked at again.
  for (;;) {
    auto due = raids_store::NextDueBattle(db, now);
    if (!due) break;
    FoughtRaid battle = FightOne(db, data, *due);
    WriteTransaction tx(db);
    // Asked again under the write transaction, since the fight ran without one.
    auto still = raids_store::NextDueBattle(db, now);
    // Nothing is written yet, so leaving without Commit only discards the simulated battle. Gear
    // is not compared: the snapshot's equipment counts.
    if (!still || still->id != due->id || raids_store::Participants(db, due->id) != battle.participants) continue;
    for (const FoughtRaid::Result& r : battle.results) {
      raids_store::StoreResult(db, due->id, r.playerId, r.rank, r.damage, r.record);
    }
    // Must take the raid out of NextDueBattle, because the loop ends only when that finds nothing.
    // A raid nobody joined stores no results but is still marked, with the boss undefeated.
    raids_store::MarkFought(db, due->id, battle.bossDefeated);
    tx.Commit();
    engine::Log("raid ", due->id, " fought: ", battle.participants.size(), " participants, boss ",
                battle.bossDefeated ? "defeated" : "survived");
    ++fought;
  }
  return fought;
}

std::string GetRaidList(ApiCall& call) {
  GetRaidListApiResponse response;
  for (const RaidRow& raid : raids_store::UpcomingRaids(call.db, call.now)) {
    response.raids.push_back(RaidRecord(call.data(), raid, 0));
  }
  return ToJsonText(response);
}

std::string GetBattleRaidList(ApiCall& call) {
  GetBattleRaidListApiResponse response;
  for (const RaidRow& raid : raids_store::JoinedRaids(call.db, call.playerId)) {
    response.raids.push_back(RaidRecord(call.data(), raid, 0));
  }
  return ToJsonText(response);
}

std::string GetEndRaidList(ApiCall& call) {
  GetEndRaidListApiResponse response;
  for (const std::string& text : raids_store::UncollectedResults(call.db, call.playerId)) {
    EndRaid raid;
    // A stored text that does not parse is left out, and the other results are still returned.
    if (ParseRecord(text, raid)) response.raids.push_back(std::move(raid));
  }
  return ToJsonText(response);
}

std::string ParticipateRaid(ApiCall& call) {
  auto request = call.Body<ParticipateRaidApiRequest>();
  // The checks and the insert share one write transaction, so no other writer can change the
  // entries between them. Each throw leaves without Commit.
  WriteTransaction tx(call.db);
  auto raid = raids_store::FindRaid(call.db, request.raidId);
  if (!raid) throw errors::Invalid("レイドが見つかりません。");
  // The start second itself is already too late.
  if (raid->ended || call.now >= raid->startAt) throw errors::Invalid("このレイドの受付は終了しました。");
  // Tested before the wider check below, so that joining the same raid twice gets its own message.
  if (raids_store::HasEntry(call.db, raid->id, call.playerId)) {
    throw errors::Invalid("このレイドにはすでに参加しています。");
  }
  if (raids_store::InUnendedRaid(call.db, call.playerId)) {
    throw errors::Invalid("参加中のレイドがあります。\n\r終了するまでお待ちください。");
  }
  raids_store::AddEntry(call.db, raid->id, call.playerId, call.now);
  tx.Commit();
  return ToJsonText(ParticipateRaidApiResponse{});
}

std::string CancelRaid(ApiCall& call) {
  auto request = call.Body<CancelRaidApiRequest>();
  WriteTransaction tx(call.db);
  auto raid = raids_store::FindRaid(call.db, request.raidId);
  // An unknown raid and one the player never joined get the same answer.
  if (!raid || !raids_store::HasEntry(call.db, raid->id, call.playerId)) {
    throw errors::Invalid("このレイドには参加していません。");
  }
  // The same limit as for joining, so from startAt on neither call changes the list of
  // participants.
  if (raid->ended || call.now >= raid->startAt) throw errors::Invalid("開始したレイドは取り消せません。");
  raids_store::RemoveEntry(call.db, raid->id, call.playerId);
  tx.Commit();
  return ToJsonText(CancelRaidResponce{});
}

std::string GetReward(ApiCall& call) {
  auto request = call.Body<GetRewardApiRequest>();
  const GameData& data = call.data();
  // Covers everything from the collected check to the mark: a failure halfway grants nothing and
  // leaves the reward to be collected again, and a repeated call cannot be paid twice.
  WriteTransaction tx(call.db);
  auto raid = raids_store::FindRaid(call.db, request.raidId);
  // Empty when the raid is missing too, so `raid` may be dereferenced once the next check has
  // passed.
  auto entry = raid ? raids_store::FindEntryResult(call.db, raid->id, call.playerId) : std::nullopt;
  if (!entry) throw errors::Invalid("このレイドには参加していません。");
  if (!raid->ended) throw errors::Invalid("まだバトルが終わっていません。");
  if (entry->collected) throw errors::Invalid("この報酬はすでに受け取り済みです。");
  EndRaid result;
  if (!ParseRecord(entry->resultJson, result)) throw errors::Unexpected();

  GetRewardApiResponse response;
  // Table and rank both come from the stored record, so the player gets the tier the result screen
  // showed.
  for (const RewardResponseData& reward : RewardsForRank(result.rewards, result.rank)) {
    response.rewardItems.push_back(reward);
    auto type = static_cast<ItemType>(reward.type);
    if (type == ItemType::Material) {
      if (data.Material(reward.itemId)) items_store::AddMaterial(call.db, call.playerId, reward.itemId, reward.num);
      continue;
    }
    if (type != ItemType::Weapon && type != ItemType::Armor) continue;
    const Gear gear = type == ItemType::Weapon ? Gear::Weapon : Gear::Armor;
    // Only presence matters: the slot 0 of a weapon still counts as a known piece.
    if (!GearSlot(data, gear, reward.itemId)) continue;
    // One copy at a time, asking for ownership again each round. With num 3 and the piece not
    // owned, the first copy is granted and the other two become materials.
    for (std::int32_t k = 0; k < reward.num; ++k) {
      if (!items_store::Owns(call.db, gear, call.playerId, reward.itemId)) {
        // Granted unequipped, so what the player wears does not change.
        GrantGear(call.db, call.server.gear, data, gear, call.playerId, reward.itemId, false);
        continue;
      }
      // Equipment is owned once; a second copy arrives as materials.
      const Conversion& conv = data.ConversionFor(type);
      items_store::AddMaterial(call.db, call.playerId, conv.materialId, conv.num);
      response.convertItems.push_back({reward.name, data.Material(conv.materialId)->name, conv.num});
    }
  }
  raids_store::MarkCollected(call.db, raid->id, call.playerId);
  tx.Commit();
  return ToJsonText(response);
}

}  // namespace raid_server
