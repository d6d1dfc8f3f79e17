// Access to the master data asset Master/MasterParams: loaded once by the game
// root and looked up by id afterwards. The API client finds every call's
// catalogue row here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/master/master_params.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace Zenfold {

class ParamManager : public engine::Component {
  ENGINE_COMPONENT(ParamManager)
 public:
  static constexpr const char* kMasterParamsPath = "Master/MasterParams";

  // Loads the packaged master data and keeps it. A missing resource leaves the
  // data empty (every lookup finds nothing); a resource of another kind is an
  // error and leaves it empty as well.
  void Load();
  bool IsLoaded() const { return static_cast<bool>(_masterData); }
  const MasterParams* MasterData() const { return _masterData.get(); }

  // The first row with that id, or null.
  const CharaMasterData* GetCharaMasterData(std::int32_t id) const;
  const WeaponMasterData* GetWeaponMasterData(std::int32_t id) const;
  const ArmorMasterData* GetArmorMasterData(std::int32_t id) const;
  const ApiMasterData* GetApiData(std::int32_t id) const;
  const BossMasterData* GetBossData(std::int32_t id) const;

 private:
  std::shared_ptr<const MasterParams> _masterData;
};

// The master data asset as a packaged resource: a JSON file whose "type" is
// "MasterParams" or that has no type at all (as authored).
class MasterParamsAsset : public engine::Asset {
 public:
  explicit MasterParamsAsset(MasterParams params)
      : params_(std::make_shared<const MasterParams>(std::move(params))) {}
  std::string_view Kind() const override { return "MasterParams"; }
  const std::shared_ptr<const MasterParams>& params() const { return params_; }

  // Loads `path` as master data; null when missing or not master data.
  static std::shared_ptr<const MasterParams> LoadMasterDatas(const std::string& path);
  static void RegisterAssetType();

 private:
  std::shared_ptr<const MasterParams> params_;
};

}  // namespace Zenfold
