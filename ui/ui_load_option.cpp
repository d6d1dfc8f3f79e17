/*
 * Reads screen-kind rows and the environment record from JSON, and converts between UI_ID values
 * and names through one table. Fields start at their struct defaults and keys overwrite them. The
 * environment is loaded on the first Get and shared by later calls until Reset empties the holder.
 */
#include "ui/ui_load_option.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "util/json_fields.h"
#include "ui/ui_id.h"
#include "util/id_names.h"

namespace Zenfold {

namespace {
// Sized by kUiIdCount: a surplus name fails to compile, but a missing one silently leaves a null
// pointer at the end.
const char* const kUiIdNames[kUiIdCount] = {
    "Ui_BlackPlate", "Ui_Connecting",  "Ui_Loading",    "Ui_Popup",        "Ui_PopupImage",
    "Ui_PopupInputText", "Ui_PopupTextScroll", "Ui_BattleResult", "Ui_CharaEquip", "Ui_CharaTop",
    "Ui_Credit",     "Ui_Header",      "Ui_ItemDetail", "Ui_ItemList",     "Ui_Option",
    "Ui_RaidDetail", "Ui_RankingList", "Ui_SelectBoss", "Ui_Title"};

std::optional<UiEnvData>& Kept() {
  static std::optional<UiEnvData> kept;
  return kept;
}

using JsonFields::IsBool;
using JsonFields::IsInt;
using JsonFields::IsString;
using JsonFields::ReadKey;
}  // namespace

std::string UiIdName(UI_ID id) { return IdName(id, kUiIdNames); }

bool UiIdFromName(const std::string& name, UI_ID& out) { return IdFromName(name, out, kUiIdNames); }

// Sets `why` only on failure; uiIdName is stored as read, without checking it against the name
// table.
bool UiLoadOption::FromJson(const nlohmann::json& j, UiLoadOption& out, std::string& why) {
  if (!j.is_object()) {
    why = "a row is not a JSON object";
    return false;
  }
  ReadKey(j, "uiIdName", out.uiIdName, IsString);
  ReadKey(j, "isAssetBundle", out.isAssetBundle, IsBool);
  ReadKey(j, "isScreenRootUi", out.isScreenRootUi, IsBool);
  ReadKey(j, "poolCount", out.poolCount, IsInt);
  ReadKey(j, "isForcePlay", out.isForcePlay, IsBool);
  ReadKey(j, "renderOrder", out.renderOrder, IsInt);
  return true;
}

UiEnvData UiEnvData::FromJson(const nlohmann::json& j, const std::string& source) {
  UiEnvData env;
  if (!j.is_object()) {
    engine::LogWarning("UI environment ", source, ": not a JSON object; using defaults");
    return env;
  }
  ReadKey(j, "uiInstanseMaxSize", env.uiInstanseMaxSize, IsInt);
  ReadKey(j, "uiResourcePath", env.uiResourcePath, IsString);
  ReadKey(j, "uiPrefabPrefix", env.uiPrefabPrefix, IsString);
  ReadKey(j, "uiIdScriptPath", env.uiIdScriptPath, IsString);
  // The handle list doubles when full; from zero it could never grow.
  const int wanted = env.uiInstanseMaxSize;
  // For example, 0 becomes 1 and 5000 becomes 4096, each with a warning; 16 passes unchanged and
  // silently.
  env.uiInstanseMaxSize = std::clamp(wanted, 1, kMaxInstances);
  if (env.uiInstanseMaxSize != wanted)
    engine::LogWarning("UI environment ", source, ": uiInstanseMaxSize ", wanted, " is outside 1..", kMaxInstances,
                       "; using ", env.uiInstanseMaxSize);
  return env;
}

const UiEnvData& UiEnvData::Get() {
  auto& kept = Kept();
  if (!kept) {
    auto asset = engine::Resources::Load<engine::JsonAsset>(kResourcePath);
    if (asset) {
      kept = FromJson(asset->json(), kResourcePath);
    } else {
      engine::LogWarning("UI environment ", kResourcePath, ": not found; using defaults");
      // Keeping the defaults marks the load as done, so later calls neither search for the asset
      // nor warn again.
      kept = UiEnvData{};
    }
  }
  return *kept;
}

// Destroys the kept record, so a reference obtained from Get must not be used afterwards.
void UiEnvData::Reset() { Kept().reset(); }

}  // namespace Zenfold
