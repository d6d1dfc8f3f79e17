// Equipment list, equipping, enhancement and the material list.
#include "net/records/request_records.h"
#include "net/records/response_records.h"
#include "server/api_call.h"
#include "server/inventory.h"
#include "server/storage/items_store.h"

namespace raid_server {

using namespace Zenfold;

namespace {

// The weapon and armour APIs differ only in gear, rule and error codes.
struct GearApi {
  Gear gear;
  // The three codes serve enhancement only. Equipping reports a missing piece through
  // errors::Invalid and takes nothing from here but the gear and notHaveText.
  ServerResponceErrorCode notHave;
  ServerResponceErrorCode notHaveMat;
  ServerResponceErrorCode atMax;
  const char* notHaveText;
  const char* cannotText;
};

const GearApi kWeaponApi{Gear::Weapon,
                         ServerResponceErrorCode::WeaponStrengthErrorNotHave,
                         ServerResponceErrorCode::WeaponStrengthErrorNotHaveMat,
                         ServerResponceErrorCode::WeaponStrengthErrorMax,
                         "この武器を所持していません。",
                         "この武器は強化できません。"};

const GearApi kArmorApi{Gear::Armor,
                        ServerResponceErrorCode::ArmorStrengthErrorNotHave,
                        ServerResponceErrorCode::ArmorStrengthErrorNotHaveMat,
                        ServerResponceErrorCode::ArmorStrengthErrorMax,
                        "この防具を所持していません。",
                        "この防具は強化できません。"};

// Wears an owned piece; the previous piece of its slot is taken off.
void Equip(ApiCall& call, const GearApi& api, std::int32_t itemId) {
  // The slot comes from the game data, so it is looked up before the transaction opens. A piece
  // without a slot is refused below with the same message as one the player does not own.
  auto slot = GearSlot(call.data(), api.gear, itemId);
  WriteTransaction tx(call.db);
  // Ownership is read inside the transaction that also writes, so the answer still holds when the
  // piece is put on. The throw leaves before Commit.
  if (!slot || !items_store::Owns(call.db, api.gear, call.playerId, itemId)) throw errors::Invalid(api.notHaveText);
  // The gear cache is told before the stored gear changes, here and in Enhance. GetEquipList
  // answers from that cache, so a write that skipped this call could leave it showing the old
  // gear.
  call.server.gear.Changing(call.db, call.playerId);
  items_store::Equip(call.db, api.gear, call.playerId, itemId, *slot);
  tx.Commit();
}

// Checks ownership, level and materials, then consumes exactly the listed
// materials and raises the level, all in one write transaction.
void Enhance(ApiCall& call, const GearApi& api, std::int32_t itemId, const EnhanceRule& rule) {
  WriteTransaction tx(call.db);
  auto level = items_store::Enhancement(call.db, api.gear, call.playerId, itemId);
  if (!level) throw ApiError(400, api.notHave, api.notHaveText);
  // This has to come before the level test: with a maximum of 0, a piece at level 0 would also
  // pass `*level >= rule.enhanceMax` and be reported as fully enhanced. Both cases share one error
  // code and differ in the text.
  if (rule.enhanceMax <= 0) throw ApiError(400, api.atMax, api.cannotText);
  if (*level >= rule.enhanceMax) throw ApiError(400, api.atMax, "すでに最大まで強化されています。");
  // The price is that of the step from the current level, so it is taken before the level is
  // raised. A material with num 2 and numPerLevel 1 costs 5 at level 3.
  const auto cost = GameData::Cost(rule, *level);
  // The whole list is checked before anything is taken, so a shortage of the last material is
  // reported before the first one is touched.
  for (const RequestMaterialData& need : cost) {
    if (items_store::MaterialCount(call.db, call.playerId, need.materialId) < need.materialNum) {
      throw ApiError(400, api.notHaveMat, "強化に必要な素材が足りません。");
    }
  }
  for (const RequestMaterialData& need : cost) {
    items_store::AddMaterial(call.db, call.playerId, need.materialId, -need.materialNum);
  }
  call.server.gear.Changing(call.db, call.playerId);
  items_store::RaiseEnhancement(call.db, api.gear, call.playerId, itemId);
  tx.Commit();
}

}  // namespace

std::string GetEquipList(ApiCall& call) {
  GearCache& cache = call.server.gear;
  std::shared_ptr<const OwnedGear> gear = cache.Find(call.playerId);
  if (gear) return EquipListText(call.data(), *gear);
  OwnedGear read = ReadOwnedGear(call.db, call.playerId);
  std::string text = EquipListText(call.data(), read);
  // Without a stamp the list is still answered, just not cached. The stamp belongs to the call and
  // is handed over with the data read under it. `read` is moved away here, so the text must be
  // made first.
  if (call.gearStamp) cache.Fill(call.playerId, *call.gearStamp, std::move(read));
  return text;
}

std::string EquipWeapon(ApiCall& call) {
  Equip(call, kWeaponApi, call.Body<EquipWeaponApiRequest>().weaponId);
  return ToJsonText(EquipWeaponApiResponse{});
}

std::string EquipArmor(ApiCall& call) {
  Equip(call, kArmorApi, call.Body<EquipArmorApiRequest>().armorId);
  return ToJsonText(EquipArmorApiResponse{});
}

std::string EnhanceWeapon(ApiCall& call) {
  auto request = call.Body<EnhanceWeaponApiRequest>();
  // An unknown id has to be refused here, because WeaponRule would answer it with the default
  // rule. The player sees the same error as for a weapon not owned.
  if (!call.data().Weapon(request.weaponId)) {
    throw ApiError(400, kWeaponApi.notHave, kWeaponApi.notHaveText);
  }
  Enhance(call, kWeaponApi, request.weaponId, call.data().WeaponRule(request.weaponId));
  EnhanceWeaponApiResponse response;
  response.isSuccess = true;
  return ToJsonText(response);
}

std::string EnhanceArmor(ApiCall& call) {
  auto request = call.Body<EnhanceArmorApiRequest>();
  // As for weapons, ArmorRule falls back to a default and cannot reveal an unknown id, so the id
  // is tested first.
  if (!call.data().Armor(request.armorId)) {
    throw ApiError(400, kArmorApi.notHave, kArmorApi.notHaveText);
  }
  Enhance(call, kArmorApi, request.armorId, call.data().ArmorRule(request.armorId));
  EnhanceArmorApiResponse response;
  response.isSuccess = true;
  return ToJsonText(response);
}

std::string GetItemList(ApiCall& call) {
  GetItemListApiResponse response;
  for (const items_store::MaterialRow& row : items_store::ListMaterials(call.db, call.playerId)) {
    // A stored material that the rules file does not define is left out, since its record would
    // carry an id and an amount but no name.
    if (!call.data().Material(row.materialId)) continue;
    response.items.push_back(call.data().MaterialRecord(row.materialId, row.num));
  }
  return ToJsonText(response);
}

}  // namespace raid_server
