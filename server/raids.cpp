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

namespace raid_server {

using namespace Zenfold;
using EndRaid = GetEndRaidListApiResponse::EndRaidResponseData;

namespace {

constexpr std::int64_t kMaxOpenRaids = 48;

struct RaidRow {
  std::int64_t id = 0;
  std::int32_t bossId = 0;
  std::int64_t startAt = 0;
  std::int64_t battleAt = 0;
  std::int32_t enemyHp = 0;
  bool ended = false;
};

constexpr const char* kRaidColumns = "r.id, r.boss_id, r.start_at, r.battle_at, r.enemy_hp, r.ended";

RaidRow ReadRaid(const Statement& q) {
  return {q.Int(0), static_cast<std::int32_t>(q.Int(1)), q.Int(2), q.Int(3), static_cast<std::int32_t>(q.Int(4)),
          q.Int(5) != 0};
}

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
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
  if (sorted.empty()) return {};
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
  f.attributes.push_back(BattleAttribute(set.weapon.attribute));
  for (const ArmorResponseData& a : set.armors) {
    f.hp += a.hp;
    f.atk += a.attack;
    f.def += a.defense;
    speed += a.speed;
    if (BattleAttribute(a.attribute) != 0) f.attributes.push_back(BattleAttribute(a.attribute));
  }
  f.hp = std::max(1, f.hp);
  f.interval = data.Battle().IntervalForSpeed(speed);
  return f;
}

// Fights one raid whose battle time has come and stores every participant's result.
void FightOne(Connection& db, const GameData& data, const RaidRow& raid) {
  struct Entry {
    std::int64_t playerId;
    EquippedSet equipped;
  };
  std::vector<Entry> entries;
  Statement& q = db.Prepare("SELECT player_id FROM raid_entries WHERE raid_id = ? ORDER BY join_seq");
  q.Bind(1, raid.id);
  while (q.Step()) entries.push_back({q.Int(0), {}});
  for (Entry& e : entries) e.equipped = LoadEquipped(db, data, e.playerId);

  const BossMasterData* bossMaster = data.Boss(raid.bossId);
  const RaidDef* def = data.Raid(raid.bossId);
  Fighter boss;
  if (bossMaster) {
    boss.atk = bossMaster->_baseParam._atk;
    boss.def = bossMaster->_baseParam._def;
    boss.interval = data.Battle().IntervalForSpeed(bossMaster->_baseParam._speed);
  }
  boss.hp = raid.enemyHp;
  boss.attributes.push_back(BattleAttribute(def ? def->attribute : 0));

  std::vector<Fighter> fighters;
  for (const Entry& e : entries) fighters.push_back(FighterFor(data, e.equipped));
  // Fresh unpredictable dice for every raid.
  SeededBattleRandom random(static_cast<std::uint32_t>(std::stoul(RandomHex(4), nullptr, 16)));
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
    static_cast<RaidResponseData&>(record) = RaidRecord(data, raid, rank);
    record.isSuccess = result.bossDefeated;
    record.hp = fighters[i].hp;
    record.weapon = entries[i].equipped.weapon;
    record.armors = entries[i].equipped.armors;
    record.history = std::move(result.participants[i].history);
    db.Prepare("UPDATE raid_entries SET rank = ?, damage = ?, result_json = ? WHERE raid_id = ? AND player_id = ?")
        .Bind(1, std::int64_t{rank})
        .Bind(2, result.participants[i].damage)
        .Bind(3, ToJsonText(record))
        .Bind(4, raid.id)
        .Bind(5, entries[i].playerId)
        .Run();
  }
  db.Prepare("UPDATE raids SET ended = 1, is_success = ? WHERE id = ?")
      .Bind(1, std::int64_t{result.bossDefeated ? 1 : 0})
      .Bind(2, raid.id)
      .Run();
  engine::Log("raid ", raid.id, " fought: ", entries.size(), " participants, boss ",
              result.bossDefeated ? "defeated" : "survived");
}

std::optional<RaidRow> FindRaid(Connection& db, std::int64_t raidId) {
  Statement& q = db.Prepare(std::string("SELECT ") + kRaidColumns + " FROM raids r WHERE r.id = ?");
  q.Bind(1, raidId);
  if (!q.Step()) return std::nullopt;
  RaidRow row = ReadRaid(q);
  q.Reset();
  return row;
}

bool HasEntry(Connection& db, std::int64_t raidId, std::int64_t playerId) {
  Statement& q = db.Prepare("SELECT 1 FROM raid_entries WHERE raid_id = ? AND player_id = ?");
  q.Bind(1, raidId).Bind(2, playerId);
  bool found = q.Step();
  q.Reset();
  return found;
}

}  // namespace

std::string FormatDateTime(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

int RunRaidSchedule(Connection& db, const GameData& data, std::int64_t now, std::int64_t raidEvery,
                    std::int64_t raidLead, std::int64_t battleDelay) {
  int fought = 0;
  {
    WriteTransaction tx(db);
    std::int64_t first = (now / raidEvery + 1) * raidEvery;
    const auto& raids = data.Raids();
    int opened = 0;
    for (std::int64_t start = first; start <= now + raidLead && opened < kMaxOpenRaids; start += raidEvery, ++opened) {
      const RaidDef& def = raids[static_cast<std::size_t>((start / raidEvery) % static_cast<std::int64_t>(raids.size()))];
      db.Prepare("INSERT OR IGNORE INTO raids (boss_id, start_at, battle_at, enemy_hp) VALUES (?, ?, ?, ?)")
          .Bind(1, std::int64_t{def.bossId})
          .Bind(2, start)
          .Bind(3, start + battleDelay)
          .Bind(4, std::int64_t{data.Boss(def.bossId)->_baseParam._hp})
          .Run();
    }
    tx.Commit();
  }
  // One transaction per raid: a crash between two leaves each raid either fought or not.
  for (;;) {
    WriteTransaction tx(db);
    Statement& q = db.Prepare(std::string("SELECT ") + kRaidColumns +
                              " FROM raids r WHERE r.ended = 0 AND r.battle_at <= ? ORDER BY r.battle_at LIMIT 1");
    q.Bind(1, now);
    if (!q.Step()) break;
    RaidRow raid = ReadRaid(q);
    q.Reset();
    FightOne(db, data, raid);
    tx.Commit();
    ++fought;
  }
  return fought;
}

std::string GetRaidList(ApiCall& call) {
  ReadTransaction tx(call.db);
  GetRaidListApiResponse response;
  Statement& q = call.db.Prepare(std::string("SELECT ") + kRaidColumns +
                                 " FROM raids r WHERE r.ended = 0 AND r.start_at > ? ORDER BY r.start_at");
  q.Bind(1, call.now);
  while (q.Step()) response.raids.push_back(RaidRecord(call.data(), ReadRaid(q), 0));
  return ToJsonText(response);
}

std::string GetBattleRaidList(ApiCall& call) {
  ReadTransaction tx(call.db);
  GetBattleRaidListApiResponse response;
  Statement& q = call.db.Prepare(std::string("SELECT ") + kRaidColumns +
                                 " FROM raids r JOIN raid_entries e ON e.raid_id = r.id"
                                 " WHERE e.player_id = ? AND r.ended = 0 ORDER BY r.start_at");
  q.Bind(1, call.playerId);
  while (q.Step()) response.raids.push_back(RaidRecord(call.data(), ReadRaid(q), 0));
  return ToJsonText(response);
}

std::string GetEndRaidList(ApiCall& call) {
  ReadTransaction tx(call.db);
  GetEndRaidListApiResponse response;
  Statement& q = call.db.Prepare(
      "SELECT e.result_json FROM raid_entries e JOIN raids r ON r.id = e.raid_id"
      " WHERE e.player_id = ? AND r.ended = 1 AND e.collected = 0 AND e.result_json IS NOT NULL"
      " ORDER BY r.start_at");
  q.Bind(1, call.playerId);
  while (q.Step()) {
    EndRaid raid;
    if (ParseRecord(q.Text(0), raid)) response.raids.push_back(std::move(raid));
  }
  return ToJsonText(response);
}

std::string ParticipateRaid(ApiCall& call) {
  auto request = call.Body<ParticipateRaidApiRequest>();
  WriteTransaction tx(call.db);
  auto raid = FindRaid(call.db, request.raidId);
  if (!raid) throw errors::Invalid("レイドが見つかりません。");
  if (raid->ended || call.now >= raid->startAt) throw errors::Invalid("このレイドの受付は終了しました。");
  if (HasEntry(call.db, raid->id, call.playerId)) throw errors::Invalid("このレイドにはすでに参加しています。");
  Statement& busy = call.db.Prepare(
      "SELECT 1 FROM raid_entries e JOIN raids r ON r.id = e.raid_id WHERE e.player_id = ? AND r.ended = 0");
  busy.Bind(1, call.playerId);
  if (busy.Step()) throw errors::Invalid("参加中のレイドがあります。\n\r終了するまでお待ちください。");
  busy.Reset();
  call.db.Prepare(
        "INSERT INTO raid_entries (raid_id, player_id, joined_at, join_seq) "
        "VALUES (?1, ?2, ?3, (SELECT COALESCE(MAX(join_seq), 0) + 1 FROM raid_entries WHERE raid_id = ?1))")
      .Bind(1, raid->id)
      .Bind(2, call.playerId)
      .Bind(3, call.now)
      .Run();
  tx.Commit();
  return ToJsonText(ParticipateRaidApiResponse{});
}

std::string CancelRaid(ApiCall& call) {
  auto request = call.Body<CancelRaidApiRequest>();
  WriteTransaction tx(call.db);
  auto raid = FindRaid(call.db, request.raidId);
  if (!raid || !HasEntry(call.db, raid->id, call.playerId)) throw errors::Invalid("このレイドには参加していません。");
  if (raid->ended || call.now >= raid->startAt) throw errors::Invalid("開始したレイドは取り消せません。");
  call.db.Prepare("DELETE FROM raid_entries WHERE raid_id = ? AND player_id = ?")
      .Bind(1, raid->id)
      .Bind(2, call.playerId)
      .Run();
  tx.Commit();
  return ToJsonText(CancelRaidResponce{});
}

std::string GetReward(ApiCall& call) {
  auto request = call.Body<GetRewardApiRequest>();
  const GameData& data = call.data();
  WriteTransaction tx(call.db);
  auto raid = FindRaid(call.db, request.raidId);
  if (!raid || !HasEntry(call.db, raid->id, call.playerId)) throw errors::Invalid("このレイドには参加していません。");
  if (!raid->ended) throw errors::Invalid("まだバトルが終わっていません。");
  Statement& q = call.db.Prepare("SELECT collected, result_json FROM raid_entries WHERE raid_id = ? AND player_id = ?");
  q.Bind(1, raid->id).Bind(2, call.playerId);
  q.Step();
  bool collected = q.Int(0) != 0;
  EndRaid result;
  bool readable = ParseRecord(q.Text(1), result);
  q.Reset();
  if (collected) throw errors::Invalid("この報酬はすでに受け取り済みです。");
  if (!readable) throw errors::Unexpected();

  GetRewardApiResponse response;
  for (const RewardResponseData& reward : RewardsForRank(result.rewards, result.rank)) {
    response.rewardItems.push_back(reward);
    auto type = static_cast<ItemType>(reward.type);
    if (type == ItemType::Material) {
      if (data.Material(reward.itemId)) AddMaterial(call.db, call.playerId, reward.itemId, reward.num);
      continue;
    }
    const bool weapon = type == ItemType::Weapon;
    if (weapon ? !data.Weapon(reward.itemId) : (type != ItemType::Armor || !data.Armor(reward.itemId))) continue;
    for (std::int32_t k = 0; k < reward.num; ++k) {
      bool owned = weapon ? OwnsWeapon(call.db, call.playerId, reward.itemId)
                          : OwnsArmor(call.db, call.playerId, reward.itemId);
      if (!owned) {
        if (weapon) {
          GrantWeapon(call.db, call.playerId, reward.itemId, false);
        } else {
          GrantArmor(call.db, call.playerId, *data.Armor(reward.itemId), false);
        }
        continue;
      }
      // Equipment is owned once; a second copy arrives as materials.
      const Conversion& conv = data.ConversionFor(type);
      AddMaterial(call.db, call.playerId, conv.materialId, conv.num);
      response.convertItems.push_back({reward.name, data.Material(conv.materialId)->name, conv.num});
    }
  }
  call.db.Prepare("UPDATE raid_entries SET collected = 1 WHERE raid_id = ? AND player_id = ?")
      .Bind(1, raid->id)
      .Bind(2, call.playerId)
      .Run();
  tx.Commit();
  return ToJsonText(response);
}

}  // namespace raid_server
