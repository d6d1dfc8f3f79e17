/*
 * Turns JSON into the effect pool's settings and translates between EFFECT_ID values and their
 * names. Get loads the environment asset on first use, runs it through FromJson and keeps the
 * result in the single static behind Kept, which Reset empties. Both JSON readers go through
 * ReadKey, so a missing or mistyped key leaves the default in place.
 */
#include "effects/effect_env_data.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "effects/effect_id.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace Zenfold {

namespace {
// Indexed by the enum's value, so the order must follow EFFECT_ID.
const char* const kEffectIdNames[kEffectIdCount] = {"Eff_Test", "Eff_TouchEffect"};

std::optional<EffectEnvData>& Kept() {
  static std::optional<EffectEnvData> kept;
  return kept;
}

template <class T>
void ReadKey(const nlohmann::json& j, const char* key, T& out, bool ok(const nlohmann::json&)) {
  // get would throw on a mismatched type, so the ok check has to come first; a refused value
  // leaves out untouched.
  auto it = j.find(key);
  if (it != j.end() && ok(*it)) out = it->get<T>();
}
bool IsBool(const nlohmann::json& v) { return v.is_boolean(); }
// Integers that fit an int; anything larger is ignored like a wrong type.
bool IsInt(const nlohmann::json& v) {
  // Unsigned values are tested on their own first, because a huge one read as long long could turn
  // negative and pass the range check below.
  if (v.is_number_unsigned()) return v.get<unsigned long long>() <= 0x7fffffffULL;
  return v.is_number_integer() && v.get<long long>() >= -0x7fffffffLL && v.get<long long>() <= 0x7fffffffLL;
}
bool IsString(const nlohmann::json& v) { return v.is_string(); }
}  // namespace

std::string EffectIdName(EFFECT_ID id) {
  int v = static_cast<int>(id);
  if (id == EFFECT_ID::None) return "None";
  if (id == EFFECT_ID::Max) return "Max";
  if (v >= 0 && v < kEffectIdCount) return kEffectIdNames[v];
  return std::to_string(v);
}

bool EffectIdFromName(const std::string& name, EFFECT_ID& out) {
  // Runs from None (-1) to Max (2), so both of those names are found too; out is written only on a
  // match.
  for (int v = -1; v <= kEffectIdCount; ++v)
    if (EffectIdName(static_cast<EFFECT_ID>(v)) == name) {
      out = static_cast<EFFECT_ID>(v);
      return true;
    }
  return false;
}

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
  // 5000 becomes 4096 and -3 becomes 0, each with a warning; 0 leaves the manager without handles,
  // so nothing can play.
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
      // The defaults are kept as well, so the lookup and its warning are not repeated until Reset.
      kept = EffectEnvData{};
    }
  }
  return *kept;
}

void EffectEnvData::Reset() { Kept().reset(); }

}  // namespace Zenfold
