// Configuration of the effect pool: the environment asset "EffectEnvData" and
// the reading of the per-kind load option rows.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ui/effect_loader.h"

namespace Zenfold {

struct EffectEnvData {
  int effectInstanseMaxSize = 16;  // number of play handles; the list never grows
  std::string effectResourcePath = "Effect/Pool/";  // template of a kind: this + EFFECT_ID name
  std::string effectPrefabPrefix;  // authoring settings, not read at run time
  std::string effectIdScriptPath;

  static constexpr const char* kResourcePath = "EffectEnvData";
  // More handles than this is a broken asset, not a wish.
  static constexpr int kMaxInstances = 4096;

  // Loaded once from kResourcePath and kept; a missing or broken asset gives the
  // defaults above with one warning.
  static const EffectEnvData& Get();
  // Tests: forget the kept copy so the next Get reads the resource again.
  static void Reset();
  static EffectEnvData FromJson(const nlohmann::json& j, const std::string& source);
};

// Missing keys keep their defaults; false (and `why`) when `j` is not a row.
bool EffectLoadOptionFromJson(const nlohmann::json& j, EffectLoadOption& out, std::string& why);

}  // namespace Zenfold
