#include "effects/effect_env_data.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "effects/effect_id.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "util/json_fields.h"
#include "util/id_names.h"

namespace Zenfold {

namespace {
const char* const kEffectIdNames[kEffectIdCount] = {"Eff_Test", "Eff_TouchEffect"};

std::optional<EffectEnvData>& Kept() {
  static std::optional<EffectEnvData> kept;
  return kept;
}

using JsonFields::IsBool;
using JsonFields::IsInt;
using JsonFields::IsString;
using JsonFields::ReadKey;
}  // namespace

std::string EffectIdName(EFFECT_ID id) { return IdName(id, kEffectIdNames); }

bool EffectIdFromName(const std::string& name, EFFECT_ID& out) { return IdFromName(name, out, kEffectIdNames); }

bool EffectLoadOptionFromJson(const nlohmann::json& j, EffectLoadOption& out, std::string& why) {
  if (!j.is_object()) {
    why = "a row is not a JSON object";
    return false;
  }
  ReadKey(j, "effectIdName", out.effectIdName, IsString);
  ReadKey(j, "isAssetBundle", out.isAssetBundle, IsBool);
  ReadKey(j, "poolCount", out.poolCount, IsInt);
  ReadKey(j, "isForcePlay", out.isForcePlay, IsBool);
  return true;
}

EffectEnvData EffectEnvData::FromJson(const nlohmann::json& j, const std::string& source) {
  EffectEnvData env;
  if (!j.is_object()) {
    engine::LogWarning("effect environment ", source, ": not a JSON object; using defaults");
    return env;
  }
  ReadKey(j, "effectInstanseMaxSize", env.effectInstanseMaxSize, IsInt);
  ReadKey(j, "effectResourcePath", env.effectResourcePath, IsString);
  ReadKey(j, "effectPrefabPrefix", env.effectPrefabPrefix, IsString);
  ReadKey(j, "effectIdScriptPath", env.effectIdScriptPath, IsString);
  int wanted = env.effectInstanseMaxSize;
  env.effectInstanseMaxSize = std::clamp(wanted, 0, kMaxInstances);
  if (env.effectInstanseMaxSize != wanted)
    engine::LogWarning("effect environment ", source, ": effectInstanseMaxSize ", wanted, " is outside 0..",
                       kMaxInstances, "; using ", env.effectInstanseMaxSize);
  return env;
}

const EffectEnvData& EffectEnvData::Get() {
  auto& kept = Kept();
  if (!kept) {
    auto asset = engine::Resources::Load<engine::JsonAsset>(kResourcePath);
    if (asset) {
      kept = FromJson(asset->json(), kResourcePath);
    } else {
      engine::LogWarning("effect environment ", kResourcePath, ": not found; using defaults");
      kept = EffectEnvData{};
    }
  }
  return *kept;
}

void EffectEnvData::Reset() { Kept().reset(); }

}  // namespace Zenfold
