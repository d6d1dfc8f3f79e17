// The per-entity stores on a real database (an SQLite file, or PostgreSQL for
// the "postgres." copies): what each statement selects, orders and filters,
// and what a missing row answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api_call.h"
#include "server/inventory.h"
#include "server/name_rules.h"
#include "server/storage/accounts_store.h"
#include "server/storage/items_store.h"
#include "server/storage/raids_store.h"
#include "temp_db.h"

namespace raid_server {

// Found by argument-dependent lookup, so beside Gear rather than in the unnamed namespace.
void PrintTo(Gear gear, std::ostream* os) { *os << (gear == Gear::Weapon ? "weapon" : "armor"); }

namespace {

class StoreTest : public TempDbTest {
 protected:
  void SetUp() override {
    TempDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    database_.emplace(path_);
    lease_.emplace(database_->Acquire());
    alice_ = NewPlayer("alice");
    bob_ = NewPlayer("bob");
  }
  void TearDown() override {
    lease_.reset();
    database_.reset();
    TempDbTest::TearDown();
  }

  Connection& db() { return **lease_; }
  std::int64_t NewPlayer(const std::string& name) {
    return accounts_store::AddPlayer(db(), "key-" + name, "device-" + name, name, 0);
  }

  std::optional<Database> database_;
  std::optional<Database::Lease> lease_;
  std::int64_t alice_ = 0;
  std::int64_t bob_ = 0;
};

// ------------------------------------------------------------------ equipment

Gear Other(Gear gear) { return gear == Gear::Weapon ? Gear::Armor : Gear::Weapon; }

std::vector<std::int32_t> Ids(const std::vector<items_store::GearRow>& rows) {
  std::vector<std::int32_t> ids;
  for (const auto& row : rows) ids.push_back(row.itemId);
  return ids;
}

// Weapons and armour run the same statements on their own tables.
class GearStoreTest : public StoreTest, public ::testing::WithParamInterface<Gear> {};

TEST_P(GearStoreTest, PiecesKeepOrderLevelOwnerAndTable) {
  const Gear gear = GetParam();
  for (std::int32_t id : {30, 10, 20}) items_store::Grant(db(), gear, alice_, id, 1, false);
  items_store::Grant(db(), gear, bob_, 10, 1, false);

  EXPECT_EQ(Ids(items_store::List(db(), gear, alice_)), (std::vector<std::int32_t>{30, 10, 20}));
  EXPECT_TRUE(items_store::Owns(db(), gear, alice_, 10));
  EXPECT_FALSE(items_store::Owns(db(), gear, alice_, 99));
  EXPECT_EQ(items_store::Enhancement(db(), gear, alice_, 99), std::nullopt);
  EXPECT_THROW(items_store::Grant(db(), gear, alice_, 10, 1, false), StorageError);

  items_store::RaiseEnhancement(db(), gear, alice_, 10);
  items_store::RaiseEnhancement(db(), gear, alice_, 10);
  items_store::RaiseEnhancement(db(), gear, alice_, 99);  // not owned: nothing to raise
  EXPECT_EQ(items_store::Enhancement(db(), gear, alice_, 10), 2);
  EXPECT_EQ(items_store::Enhancement(db(), gear, bob_, 10), 0);
  EXPECT_FALSE(items_store::Owns(db(), gear, alice_, 99));

  // The other gear's table saw none of it.
  EXPECT_TRUE(items_store::List(db(), Other(gear), alice_).empty());
  EXPECT_FALSE(items_store::Owns(db(), Other(gear), alice_, 10));
}

INSTANTIATE_TEST_SUITE_P(Gears, GearStoreTest, ::testing::Values(Gear::Weapon, Gear::Armor),
                         [](const auto& info) { return info.param == Gear::Weapon ? "weapon" : "armor"; });

struct Piece {
  std::int32_t id;
  std::int32_t slot;
  bool equipped;
};

struct EquipCase {
  const char* name;
  Gear gear;
  std::vector<Piece> pieces;  // alice's; bob owns the same
  Piece wear;
  std::set<std::int32_t> equipped;  // alice's afterwards
};

void PrintTo(const EquipCase& c, std::ostream* os) { *os << c.name; }

// Weapons share one slot; an armour piece displaces only its own slot.
const EquipCase kEquipCases[] = {
    {"weapon_replaces_the_worn_weapon", Gear::Weapon, {{1001, 0, true}, {1002, 0, false}, {1003, 0, false}},
     {1003, 0, true}, {1003}},
    {"armor_replaces_its_slot_only", Gear::Armor, {{2001, 1, true}, {2002, 1, false}, {2101, 2, true}},
     {2002, 1, true}, {2002, 2101}},
    {"armor_fills_an_empty_slot", Gear::Armor, {{2001, 1, true}, {2101, 2, false}}, {2101, 2, true}, {2001, 2101}},
};

class EquipStoreTest : public StoreTest, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipStoreTest, TheMarkMovesWithinTheSlotOfThatPlayer) {
  const EquipCase& c = GetParam();
  std::set<std::int32_t> bobBefore;
  for (const Piece& p : c.pieces) {
    items_store::Grant(db(), c.gear, alice_, p.id, p.slot, p.equipped);
    items_store::Grant(db(), c.gear, bob_, p.id, p.slot, p.equipped);
    if (p.equipped) bobBefore.insert(p.id);
  }
  items_store::Equip(db(), c.gear, alice_, c.wear.id, c.wear.slot);

  auto equipped = [&](std::int64_t player) {
    std::set<std::int32_t> ids;
    for (const auto& row : items_store::List(db(), c.gear, player)) {
      if (row.equipped) ids.insert(row.itemId);
    }
    return ids;
  };
  EXPECT_EQ(equipped(alice_), c.equipped);
  EXPECT_EQ(equipped(bob_), bobBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, EquipStoreTest, ::testing::ValuesIn(kEquipCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The equipment list joined from ready texts reads exactly as the records would
// write it: levels below zero, at the top and past it, worn and not, a piece
// the master data does not know, a player without pieces, and a ladder longer
// than the texts made at load.
TEST_F(StoreTest, EquipListTextIsWhatItsRecordsWrite) {
  const std::string master = ReadFile(std::string(RAID_SOURCE_DIR) + "/assets/Master/MasterParams.json");
  nlohmann::json rules = nlohmann::json::parse(ReadFile(std::string(RAID_SOURCE_DIR) + "/server/data/game_rules.json"));
  const GameData shipped = GameData::FromTexts(master, rules.dump());
  rules["enhancementDefaults"]["weapon"]["enhanceMax"] = 150;
  const GameData longLadder = GameData::FromTexts(master, rules.dump());

  const std::vector<std::pair<Gear, Piece>> pieces = {
      {Gear::Weapon, {1002, 0, false}}, {Gear::Weapon, {1001, 0, true}}, {Gear::Weapon, {999999, 0, false}},
      {Gear::Weapon, {1003, 0, false}}, {Gear::Armor, {2101, 2, true}}, {Gear::Armor, {2001, 1, false}},
      {Gear::Armor, {2002, 1, true}}};
  for (const auto& [gear, p] : pieces) items_store::Grant(db(), gear, alice_, p.id, p.slot, p.equipped);
  for (const char* sql : {"UPDATE player_weapons SET enhancement = 3 WHERE weapon_id = 1001",
                          "UPDATE player_weapons SET enhancement = 120 WHERE weapon_id = 1002",
                          "UPDATE player_weapons SET enhancement = -4 WHERE weapon_id = 1003",
                          "UPDATE player_armors SET enhancement = 5 WHERE armor_id = 2001",
                          "UPDATE player_armors SET enhancement = 9 WHERE armor_id = 2101"}) {
    db().Prepare(sql).Run();
  }

  for (const GameData* data : {&shipped, &longLadder}) {
    for (std::int64_t player : {alice_, bob_}) {
      Zenfold::GetEquipListApiResponse records;
      records.weapons = LoadWeapons(db(), *data, player);
      records.armors = LoadArmors(db(), *data, player);
      EXPECT_EQ(EquipListText(*data, ReadOwnedGear(db(), player)), Zenfold::ToJsonText(records))
          << (player == alice_ ? "alice" : "bob") << (data == &longLadder ? ", long ladder" : "");
    }
  }
}

TEST_F(StoreTest, MaterialsCountFromZeroAndNeverGoNegative) {
  EXPECT_EQ(items_store::MaterialCount(db(), alice_, 3001), 0);
  items_store::AddMaterial(db(), alice_, 3002, 1);
  items_store::AddMaterial(db(), alice_, 3001, 5);
  items_store::AddMaterial(db(), alice_, 3001, -2);
  items_store::AddMaterial(db(), alice_, 3003, 1);
  items_store::AddMaterial(db(), alice_, 3003, -1);
  items_store::AddMaterial(db(), bob_, 3001, 7);
  EXPECT_THROW(items_store::AddMaterial(db(), alice_, 3001, -4), StorageError);
  EXPECT_EQ(items_store::MaterialCount(db(), alice_, 3001), 3);

  // By id, and a material used up is not listed.
  std::vector<std::pair<std::int32_t, std::int32_t>> listed;
  for (const auto& row : items_store::ListMaterials(db(), alice_)) listed.emplace_back(row.materialId, row.num);
  EXPECT_EQ(listed, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3001, 3}, {3002, 1}}));
}

// ------------------------------------------------------------------ accounts

TEST_F(StoreTest, PlayersAreFoundByTheirKeyAndNamesAreUnique) {
  auto found = accounts_store::FindPlayer(db(), "key-alice");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, alice_);
  EXPECT_EQ(found->uniqueId, "device-alice");
  EXPECT_EQ(found->name, "alice");
  EXPECT_EQ(accounts_store::FindPlayer(db(), "key-nobody"), std::nullopt);
  EXPECT_TRUE(accounts_store::NameTaken(db(), "bob"));
  EXPECT_FALSE(accounts_store::NameTaken(db(), "carol"));
  EXPECT_THROW(accounts_store::AddPlayer(db(), "key-other", "d", "bob", 0), StorageError);
}

constexpr std::int64_t kSlots = 3;

TEST_F(StoreTest, SessionsAreFoundByPlayerNumberAndHashTogether) {
  EXPECT_EQ(accounts_store::NextLoginSeq(db(), alice_), 1);
  accounts_store::AddSession(db(), alice_, 1, "h1", 100, kSlots);
  accounts_store::AddSession(db(), alice_, 2, "h2", 200, kSlots);
  accounts_store::AddSession(db(), bob_, 1, "hb", 100, kSlots);
  EXPECT_EQ(accounts_store::NextLoginSeq(db(), alice_), 3);
  EXPECT_EQ(accounts_store::NextLoginSeq(db(), bob_), 2);
  ASSERT_TRUE(accounts_store::FindSession(db(), alice_, 1, "h1"));
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 1, "h1")->createdAt, 100);
  // Each part of the key must match: another number, hash or player finds nothing.
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 2, "h1"), std::nullopt);
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 1, "h2"), std::nullopt);
  EXPECT_EQ(accounts_store::FindSession(db(), bob_, 1, "h1"), std::nullopt);

  accounts_store::TouchSession(db(), alice_, 1, 300);
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 1, "h1")->lastSeen, 300);
  EXPECT_EQ(accounts_store::FindSession(db(), bob_, 1, "hb")->lastSeen, 100) << "only that session is touched";

  // Logins 3 and 4 fill the slots; 4 takes the place of 1, the oldest, and nothing else moves.
  accounts_store::AddSession(db(), alice_, 3, "h3", 400, kSlots);
  accounts_store::AddSession(db(), alice_, 4, "h4", 500, kSlots);
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 1, "h1"), std::nullopt);
  for (std::int64_t seq : {2, 3, 4}) {
    EXPECT_TRUE(accounts_store::FindSession(db(), alice_, seq, "h" + std::to_string(seq))) << seq;
  }
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 4, "h4")->createdAt, 500);
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 4, "h4")->lastSeen, 500);
  EXPECT_EQ(accounts_store::NextLoginSeq(db(), alice_), 5);
  EXPECT_EQ(Count(db(), "SELECT count(*) FROM sessions"), 4);
}

TEST_F(StoreTest, SessionsEndByIdleTimeByLoginTimeByCapAndByDevice) {
  accounts_store::AddSession(db(), alice_, 1, "h1", 100, kSlots);
  accounts_store::AddSession(db(), alice_, 2, "h2", 200, kSlots);
  accounts_store::AddSession(db(), alice_, 3, "h3", 300, kSlots);
  accounts_store::AddSession(db(), bob_, 1, "hb", 100, kSlots);
  accounts_store::TouchSession(db(), alice_, 1, 900);

  EXPECT_EQ(accounts_store::DropSessionsSeenBefore(db(), 150), 1);  // bob's
  EXPECT_EQ(accounts_store::FindSession(db(), bob_, 1, "hb"), std::nullopt);
  accounts_store::TouchSession(db(), alice_, 3, 1000);
  EXPECT_EQ(accounts_store::DropSessionsCreatedBefore(db(), 150), 1) << "h1 goes by its login time, used or not";
  EXPECT_TRUE(accounts_store::FindSession(db(), alice_, 2, "h2"));

  // The cap lowered to two, from three for alice and from ten for bob: a
  // session that two newer ones of its player pushed out goes (bob's 1), and
  // so does one in a slot past the second (alice's 2, bob's 12).
  accounts_store::AddSession(db(), bob_, 1, "hb1", 500, 10);
  accounts_store::AddSession(db(), bob_, 12, "hb12", 600, 10);
  accounts_store::AddSession(db(), bob_, 20, "hb20", 700, 10);
  EXPECT_EQ(accounts_store::DropSessionsBeyond(db(), 2), 3);
  EXPECT_TRUE(accounts_store::FindSession(db(), alice_, 3, "h3"));
  EXPECT_TRUE(accounts_store::FindSession(db(), bob_, 20, "hb20"));
  EXPECT_EQ(Count(db(), "SELECT count(*) FROM sessions"), 2);
  EXPECT_EQ(accounts_store::DropSessionsBeyond(db(), 2), 0);
  // Numbers far apart (logins numbered by their time) count as sessions, not as a distance.
  accounts_store::SaveSession(db(), alice_, {1, 1'800'000'000'000'000, "ht", 900, 900});
  EXPECT_EQ(accounts_store::DropSessionsBeyond(db(), 2), 0);
  EXPECT_TRUE(accounts_store::FindSession(db(), alice_, 3, "h3"));

  accounts_store::AddSession(db(), bob_, 21, "hb21", 800, kSlots);
  accounts_store::DropDeviceSessions(db(), "device-alice");
  EXPECT_EQ(accounts_store::FindSession(db(), alice_, 3, "h3"), std::nullopt);
  EXPECT_TRUE(accounts_store::FindSession(db(), bob_, 21, "hb21"));
}

TEST_F(StoreTest, PlayersFromBeforeNameKeysGetTheirsAndBlockLookAlikes) {
  // alice and bob were stored without keys; "ALICE" came in before keys existed too.
  NewPlayer("ALICE");
  EXPECT_FALSE(accounts_store::NameTaken(db(), "x", UserNameKey("\u0430lice")));
  EXPECT_EQ(FillNameKeys(db()), 2);  // the second look-alike of alice keeps no key
  EXPECT_TRUE(accounts_store::NameTaken(db(), "x", UserNameKey("\u0430lice")));
  EXPECT_TRUE(accounts_store::NameTaken(db(), "x", UserNameKey("Bob")));
  EXPECT_FALSE(accounts_store::NameTaken(db(), "x", UserNameKey("carol")));
  EXPECT_EQ(FillNameKeys(db()), 0);
}

// ------------------------------------------------------------------ raids

std::vector<std::int64_t> Starts(const std::vector<raids_store::RaidRow>& rows) {
  std::vector<std::int64_t> starts;
  for (const auto& row : rows) starts.push_back(row.startAt);
  return starts;
}

TEST_F(StoreTest, RaidsOpenOncePerStartAndAreFoughtInBattleOrder) {
  raids_store::OpenRaid(db(), 101, 200, 210, 500);
  raids_store::OpenRaid(db(), 102, 100, 110, 400);
  raids_store::OpenRaid(db(), 103, 200, 999, 1);  // the start is taken: ignored

  auto upcoming = raids_store::UpcomingRaids(db(), 0);
  ASSERT_EQ(Starts(upcoming), (std::vector<std::int64_t>{100, 200}));
  EXPECT_EQ(upcoming[1].bossId, 101);
  EXPECT_EQ(upcoming[1].battleAt, 210);
  EXPECT_EQ(upcoming[1].enemyHp, 500);
  EXPECT_EQ(Starts(raids_store::UpcomingRaids(db(), 100)), (std::vector<std::int64_t>{200}));

  EXPECT_EQ(raids_store::NextDueBattle(db(), 109), std::nullopt);
  auto due = raids_store::NextDueBattle(db(), 1000);
  ASSERT_TRUE(due);
  EXPECT_EQ(due->startAt, 100);
  raids_store::MarkFought(db(), due->id, true);
  EXPECT_TRUE(raids_store::FindRaid(db(), due->id)->ended);
  EXPECT_EQ(raids_store::NextDueBattle(db(), 1000)->startAt, 200);
  EXPECT_EQ(Starts(raids_store::UpcomingRaids(db(), 0)), (std::vector<std::int64_t>{200}));
  EXPECT_EQ(raids_store::FindRaid(db(), 12345), std::nullopt);

  // Ids reach the client as 32-bit numbers: a start offered again uses none up.
  for (int i = 0; i < 5; ++i) raids_store::OpenRaid(db(), 101, 200, 210, 500);
  raids_store::OpenRaid(db(), 101, 300, 310, 500);
  EXPECT_EQ(raids_store::UpcomingRaids(db(), 250)[0].id, std::max(upcoming[0].id, upcoming[1].id) + 1);
}

TEST_F(StoreTest, EntriesKeepJoinOrderAndResultsWaitUntilCollected) {
  raids_store::OpenRaid(db(), 101, 100, 110, 500);
  raids_store::OpenRaid(db(), 101, 200, 210, 500);
  const std::int64_t first = raids_store::UpcomingRaids(db(), 0)[0].id;
  const std::int64_t second = raids_store::UpcomingRaids(db(), 0)[1].id;

  raids_store::AddEntry(db(), first, alice_, 10);
  raids_store::AddEntry(db(), first, bob_, 11);
  raids_store::RemoveEntry(db(), first, alice_);
  raids_store::AddEntry(db(), first, alice_, 12);  // rejoining puts her last
  EXPECT_EQ(raids_store::Participants(db(), first), (std::vector<std::int64_t>{bob_, alice_}));
  EXPECT_TRUE(raids_store::HasEntry(db(), first, alice_));
  EXPECT_FALSE(raids_store::HasEntry(db(), second, alice_));
  EXPECT_TRUE(raids_store::InUnendedRaid(db(), alice_));
  EXPECT_EQ(Starts(raids_store::JoinedRaids(db(), alice_)), (std::vector<std::int64_t>{100}));

  EXPECT_EQ(raids_store::FindEntryResult(db(), second, alice_), std::nullopt);
  auto before = raids_store::FindEntryResult(db(), first, alice_);
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->collected);
  EXPECT_EQ(before->resultJson, "");

  raids_store::StoreResult(db(), first, alice_, 1, 300, R"({"rank":1})");
  EXPECT_TRUE(raids_store::UncollectedResults(db(), alice_).empty());  // not ended yet
  raids_store::MarkFought(db(), first, true);
  EXPECT_FALSE(raids_store::InUnendedRaid(db(), alice_));
  EXPECT_TRUE(raids_store::JoinedRaids(db(), alice_).empty());
  EXPECT_EQ(raids_store::UncollectedResults(db(), alice_), (std::vector<std::string>{R"({"rank":1})"}));
  EXPECT_TRUE(raids_store::UncollectedResults(db(), bob_).empty());  // fought without a result for him

  raids_store::MarkCollected(db(), first, alice_);
  EXPECT_TRUE(raids_store::FindEntryResult(db(), first, alice_)->collected);
  EXPECT_TRUE(raids_store::UncollectedResults(db(), alice_).empty());
}

}  // namespace
}  // namespace raid_server
