// Tutorial pages per scene as a data asset (the shipped tutorial pages come
// from the tutorial atlas instead; nothing in the game loads this asset):
//   {"type": "TutorialDatas",
//    "tutorialDatas": [{"sceneId": "CharaTop", "tutorialTexture": ["Tutorial/goal_001", ...]}]}
// "sceneId" is a SceneId name or number; a texture that does not load stays
// in the list as an empty entry, so the pages keep their places.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render.h"
#include "frame/scene_id.h"

namespace Zenfold {

struct TutorialData {
  SceneId sceneId = SceneId::None;
  std::vector<std::shared_ptr<engine::Texture>> tutorialTexture;
};

class TutorialDatas : public engine::Asset {
 public:
  std::vector<TutorialData> tutorialDatas;

  std::string_view Kind() const override { return "TutorialDatas"; }
  // The pages of the first entry for `sceneId`, or null.
  const std::vector<std::shared_ptr<engine::Texture>>* GetTexture(SceneId sceneId) const;

  // Entries that cannot be read are left out with one warning each; null when
  // there is no "tutorialDatas" list.
  static std::shared_ptr<TutorialDatas> FromJson(const nlohmann::json& json, const std::string& source);
  static void RegisterAssetType();
};

}  // namespace Zenfold
