// Equipment list, equipping, enhancement and the material list.
#include "net/records/request_records.h"
#include "net/records/response_records.h"
#include "server/api_call.h"
#include "server/inventory.h"

namespace raid_server {

using namespace Zenfold;

namespace {

// The two enhancement APIs differ only in table, rule and error codes.
struct EnhanceKind {
  const char* selectSql;
  const char* updateSql;
  ServerResponceErrorCode notHave;
  ServerResponceErrorCode notHaveMat;
  ServerResponceErrorCode atMax;
  const char* notHaveText;
  const char* cannotText;
};

const EnhanceKind kWeaponKind{
    "SELECT enhancement FROM player_weapons WHERE player_id = ? AND weapon_id = ?",
    "UPDATE player_weapons SET enhancement = enhancement + 1 WHERE player_id = ? AND weapon_id = ?",
    ServerResponceErrorCode::WeaponStrengthErrorNotHave,
    ServerResponceErrorCode::WeaponStrengthErrorNotHaveMat,
    ServerResponceErrorCode::WeaponStrengthErrorMax,
    "この武器を所持していません。",
    "この武器は強化できません。"};

const EnhanceKind kArmorKind{
    "SELECT enhancement FROM player_armors WHERE player_id = ? AND armor_id = ?",
    "UPDATE player_armors SET enhancement = enhancement + 1 WHERE player_id = ? AND armor_id = ?",
    ServerResponceErrorCode::ArmorStrengthErrorNotHave,
    ServerResponceErrorCode::ArmorStrengthErrorNotHaveMat,
    ServerResponceErrorCode::ArmorStrengthErrorMax,
    "この防具を所持していません。",
    "この防具は強化できません。"};

// Checks ownership, level and materials, then consumes exactly the listed
// materials and raises the level, all in one write transaction.
void Enhance(ApiCall& call, const EnhanceKind& kind, std::int32_t itemId, const EnhanceRule& rule) {
  WriteTransaction tx(call.db);
  Statement& q = call.db.Prepare(kind.selectSql);
  q.Bind(1, call.playerId).Bind(2, std::int64_t{itemId});
  if (!q.Step()) throw ApiError(400, kind.notHave, kind.notHaveText);
  auto level = static_cast<std::int32_t>(q.Int(0));
  q.Reset();
  if (rule.enhanceMax <= 0) throw ApiError(400, kind.atMax, kind.cannotText);
  if (level >= rule.enhanceMax) throw ApiError(400, kind.atMax, "すでに最大まで強化されています。");
  const auto cost = GameData::Cost(rule, level);
  for (const RequestMaterialData& need : cost) {
    if (MaterialCount(call.db, call.playerId, need.materialId) < need.materialNum) {
      throw ApiError(400, kind.notHaveMat, "強化に必要な素材が足りません。");
    }
  }
  for (const RequestMaterialData& need : cost) AddMaterial(call.db, call.playerId, need.materialId, -need.materialNum);
  call.db.Prepare(kind.updateSql).Bind(1, call.playerId).Bind(2, std::int64_t{itemId}).Run();
  tx.Commit();
}

}  // namespace

std::string GetEquipList(ApiCall& call) {
  ReadTransaction tx(call.db);
  GetEquipListApiResponse response;
  response.weapons = LoadWeapons(call.db, call.data(), call.playerId);
  response.armors = LoadArmors(call.db, call.data(), call.playerId);
  return ToJsonText(response);
}

std::string EquipWeapon(ApiCall& call) {
  auto request = call.Body<EquipWeaponApiRequest>();
  WriteTransaction tx(call.db);
  if (!call.data().Weapon(request.weaponId) || !OwnsWeapon(call.db, call.playerId, request.weaponId)) {
    throw errors::Invalid("この武器を所持していません。");
  }
  call.db.Prepare("UPDATE player_weapons SET equipped = (weapon_id = ?) WHERE player_id = ?")
      .Bind(1, std::int64_t{request.weaponId})
      .Bind(2, call.playerId)
      .Run();
  tx.Commit();
  return ToJsonText(EquipWeaponApiResponse{});
}

std::string EquipArmor(ApiCall& call) {
  auto request = call.Body<EquipArmorApiRequest>();
  const ArmorMasterData* armor = call.data().Armor(request.armorId);
  WriteTransaction tx(call.db);
  if (!armor || !OwnsArmor(call.db, call.playerId, request.armorId)) {
    throw errors::Invalid("この防具を所持していません。");
  }
  // One piece per slot: the previous piece of this slot is taken off.
  call.db.Prepare("UPDATE player_armors SET equipped = (armor_id = ?) WHERE player_id = ? AND slot = ?")
      .Bind(1, std::int64_t{request.armorId})
      .Bind(2, call.playerId)
      .Bind(3, std::int64_t{armor->_type})
      .Run();
  tx.Commit();
  return ToJsonText(EquipArmorApiResponse{});
}

std::string EnhanceWeapon(ApiCall& call) {
  auto request = call.Body<EnhanceWeaponApiRequest>();
  if (!call.data().Weapon(request.weaponId)) {
    throw ApiError(400, ServerResponceErrorCode::WeaponStrengthErrorNotHave, kWeaponKind.notHaveText);
  }
  Enhance(call, kWeaponKind, request.weaponId, call.data().WeaponRule(request.weaponId));
  EnhanceWeaponApiResponse response;
  response.isSuccess = true;
  return ToJsonText(response);
}

std::string EnhanceArmor(ApiCall& call) {
  auto request = call.Body<EnhanceArmorApiRequest>();
  if (!call.data().Armor(request.armorId)) {
    throw ApiError(400, ServerResponceErrorCode::ArmorStrengthErrorNotHave, kArmorKind.notHaveText);
  }
  Enhance(call, kArmorKind, request.armorId, call.data().ArmorRule(request.armorId));
  EnhanceArmorApiResponse response;
  response.isSuccess = true;
  return ToJsonText(response);
}

std::string GetItemList(ApiCall& call) {
  GetItemListApiResponse response;
  Statement& q = call.db.Prepare(
      "SELECT material_id, num FROM player_materials WHERE player_id = ? AND num > 0 ORDER BY material_id");
  q.Bind(1, call.playerId);
  while (q.Step()) {
    auto id = static_cast<std::int32_t>(q.Int(0));
    if (!call.data().Material(id)) continue;
    response.items.push_back(call.data().MaterialRecord(id, static_cast<std::int32_t>(q.Int(1))));
  }
  return ToJsonText(response);
}

}  // namespace raid_server
