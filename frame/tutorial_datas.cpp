/*
 * Turns a JSON list into tutorial pages per scene and looks them up by scene. RegisterAssetType
 * hands FromJson to the engine's resources as the reader for this asset type. FromJson checks each
 * entry, resolves its scene through ReadSceneId and loads its textures in list order.
 */
#include "frame/tutorial_datas.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace Zenfold {

// The result points into tutorialDatas, so it must not be kept across a change to that list or
// beyond this object's life.
const std::vector<std::shared_ptr<engine::Texture>>* TutorialDatas::GetTexture(SceneId sceneId) const {
  for (const TutorialData& data : tutorialDatas)
    if (data.sceneId == sceneId) return &data.tutorialTexture;
  return nullptr;
}

namespace {

bool ReadSceneId(const nlohmann::json& value, SceneId& out) {
  if (value.is_string()) return SceneIdFromName(value.get<std::string>(), out);
  if (value.is_number_integer()) {
    // Read wide and checked before the cast, so 4294967296 is refused rather than narrowed to
    // another value. Both -1 and Max itself pass.
    const auto v = value.get<long long>();
    if (v < -1 || v > static_cast<int>(SceneId::Max)) return false;
    out = static_cast<SceneId>(v);
    return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<TutorialDatas> TutorialDatas::FromJson(const nlohmann::json& json, const std::string& source) {
  // end() stands both for a root that is no object and for a missing key, so one test covers the
  // two.
  auto list = json.is_object() ? json.find("tutorialDatas") : json.end();
  if (list == json.end() || !list->is_array()) {
    engine::LogWarning("tutorial data ", source, ": no \"tutorialDatas\" list");
    return nullptr;
  }
  auto asset = std::make_shared<TutorialDatas>();
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    TutorialData data;
    auto scene = entry.is_object() ? entry.find("sceneId") : entry.end();
    auto textures = entry.is_object() ? entry.find("tutorialTexture") : entry.end();
    // The order matters: each iterator is compared with end() before it is dereferenced.
    if (scene == entry.end() || !ReadSceneId(*scene, data.sceneId) || textures == entry.end() ||
        !textures->is_array()) {
      engine::LogWarning("tutorial data ", source, ": entry ", i, " needs a scene and a texture list; left out");
      continue;
    }
    // A path that is not a string also takes an empty place, so later pages do not shift.
    for (const nlohmann::json& path : *textures)
      data.tutorialTexture.push_back(path.is_string() ? engine::Resources::Load<engine::Texture>(path.get<std::string>())
                                                      : nullptr);
    asset->tutorialDatas.push_back(std::move(data));
  }
  return asset;
}

void TutorialDatas::RegisterAssetType() {
  engine::Resources::RegisterJsonType("TutorialDatas", [](nlohmann::json json, const std::string& path) {
    return std::static_pointer_cast<engine::Asset>(FromJson(json, path));
  });
}

}  // namespace Zenfold
