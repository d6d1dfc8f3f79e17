/*
 * Brings the packaged master data into memory and forwards lookups by id to it. A resource typed
 * MasterParams is converted by the handler registered here, while an untyped one arrives as plain
 * JSON and is converted during loading; both ways go through FromJson. ParamManager::Load has to
 * succeed before the lookups can find a row.
 */
#include "data/param_manager.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace Zenfold {

namespace {

// Goes back to text because MasterParams::FromText parses text. The replace handler turns invalid
// UTF-8 into the replacement character, where the default handler would make dump throw.
std::shared_ptr<MasterParamsAsset> FromJson(const nlohmann::json& json, const std::string& path) {
  // Records read from the ordered form; a re-dump keeps the authored key order.
  auto params = MasterParams::FromText(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!params) {
    engine::LogWarning("master data ", path, ": not a JSON object");
    return nullptr;
  }
  return std::make_shared<MasterParamsAsset>(std::move(*params));
}

}  // namespace

void MasterParamsAsset::RegisterAssetType() {
  engine::Resources::RegisterJsonType("MasterParams", [](nlohmann::json json, const std::string& path) {
    return std::static_pointer_cast<engine::Asset>(FromJson(json, path));
  });
}

std::shared_ptr<const MasterParams> MasterParamsAsset::LoadMasterDatas(const std::string& path) {
  auto asset = engine::Resources::Load(path);
  if (!asset) return nullptr;
  // Handing out the inner pointer instead of the asset lets the data outlive the asset object.
  if (auto master = std::dynamic_pointer_cast<MasterParamsAsset>(asset)) return master->params();
  // The authored file carries no type and arrives as plain JSON. Anything with
  // a type of its own (a template, an atlas, ...) is not master data.
  auto json = std::dynamic_pointer_cast<engine::JsonAsset>(asset);
  // The exact Kind test also turns away classes derived from JsonAsset, which the cast alone would
  // accept.
  if (json && json->Kind() == "JsonAsset" && json->type().empty()) {
    auto master = FromJson(json->json(), path);
    return master ? master->params() : nullptr;
  }
  engine::LogError("master data ", path, ": is a ", asset->Kind(), ", not master data");
  return nullptr;
}

std::shared_ptr<const MasterParams> MasterParams::Load() {
  return MasterParamsAsset::LoadMasterDatas(ParamManager::kMasterParamsPath);
}

void ParamManager::Load() {
  // Assigned before the check, so a failed second call drops the data of the first. Row pointers
  // from earlier lookups then hold only if something else still shares that data.
  _masterData = MasterParamsAsset::LoadMasterDatas(kMasterParamsPath);
  if (!_masterData) engine::LogWarning("master data ", kMasterParamsPath, ": not loaded; every lookup finds nothing");
}

// Null can mean an unknown id or no data at all; IsLoaded tells the two apart. The other lookups
// below work the same way.
const CharaMasterData* ParamManager::GetCharaMasterData(std::int32_t id) const {
  return _masterData ? _masterData->GetCharaMasterData(id) : nullptr;
}
const WeaponMasterData* ParamManager::GetWeaponMasterData(std::int32_t id) const {
  return _masterData ? _masterData->GetWeaponMasterData(id) : nullptr;
}
const ArmorMasterData* ParamManager::GetArmorMasterData(std::int32_t id) const {
  return _masterData ? _masterData->GetArmorMasterData(id) : nullptr;
}
const ApiMasterData* ParamManager::GetApiData(std::int32_t id) const {
  return _masterData ? _masterData->GetApiData(id) : nullptr;
}
const BossMasterData* ParamManager::GetBossData(std::int32_t id) const {
  return _masterData ? _masterData->GetBossData(id) : nullptr;
}

}  // namespace Zenfold
