/*
 * Loads the sprite atlases in sequence and hands out sprites by item type, attribute or tutorial
 * page. The lookups read the atlas fields directly, so they come back empty until LoadingResource
 * has filled the field they need, and again after DisposeResource.
 */
#include "data/resource_manager.h"

#include <array>

#include "data/atlas_keys.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace Zenfold {

// `into` refers to a field of the manager and is written after the wait, so the manager must
// outlive the running task.
engine::Task ResourceManager::LoadAtlas(const char* path, std::shared_ptr<engine::SpriteAtlas>& into) {
  auto request = engine::Resources::LoadAsync(path);
  co_await engine::WaitDone(request);
  const auto& asset = request->asset();
  // The cast gives null for another kind of asset; keeping `asset` beside it lets the messages
  // below tell a missing atlas from a wrong one.
  into = std::dynamic_pointer_cast<engine::SpriteAtlas>(asset);
  if (!asset) engine::LogWarning("sprite atlas ", path, ": not found; its icons stay empty");
  else if (!into) engine::LogError("sprite atlas ", path, ": is a ", asset->Kind(), ", not a sprite atlas");
}

// Each wait ends before the next load starts, so icons of the earlier atlases are available while
// later ones are still loading.
engine::Task ResourceManager::LoadingResource() {
  co_await LoadAtlas(kWeaponAtlasPath, weaponAtlas);
  co_await LoadAtlas(kArmorAtlasPath, armorAtlas);
  co_await LoadAtlas(kMaterialAtlasPath, materialAtlas);
  co_await LoadAtlas(kAttrAtlasPath, attrAtlas);
  co_await LoadAtlas(kTutorialAtlasPath, tutorialAtlas);
}

void ResourceManager::DisposeResource() {
  for (auto* atlas : {&tutorialAtlas, &attrAtlas, &materialAtlas, &armorAtlas, &weaponAtlas}) {
    // Must come before the reset, which would leave only an empty pointer to pass on.
    engine::Resources::UnloadAsset(*atlas);
    atlas->reset();
  }
}

std::shared_ptr<engine::Sprite> ResourceManager::GetItemIcon(ItemType itemType, const std::string& iconName) const {
  const engine::SpriteAtlas* atlas = nullptr;
  switch (itemType) {
    case ItemType::Weapon: atlas = weaponAtlas.get(); break;
    case ItemType::Armor: atlas = armorAtlas.get(); break;
    case ItemType::Material: atlas = materialAtlas.get(); break;
    default: break;
  }
  return atlas ? atlas->GetSprite(iconName) : nullptr;
}

const char* ResourceManager::AttrIconName(int attrId) {
  // The cast is valid for any int because the enum has a fixed underlying type; unknown values
  // reach the default branch.
  switch (static_cast<CharaAttr>(attrId)) {
    case CharaAttr::None: return AttrAtlasKey::ICON_H105_S;
    case CharaAttr::Fire: return AttrAtlasKey::ICON_I101;
    case CharaAttr::Water: return AttrAtlasKey::ICON_I102;
    case CharaAttr::Wind: return AttrAtlasKey::ICON_I106;
    case CharaAttr::Light: return AttrAtlasKey::ICON_I107;
    case CharaAttr::Dark: return AttrAtlasKey::ICON_I108;
    default: return "";  // Grave has no icon of its own
  }
}

std::shared_ptr<engine::Sprite> ResourceManager::GetAttrIcon(int attrId) const {
  const std::string name = AttrIconName(attrId);
  // The value 4 (Grave) gives an empty name and stops here, so the atlas is not searched for it.
  if (name.empty() || !attrAtlas) return nullptr;
  return attrAtlas->GetSprite(name);
}

std::vector<std::shared_ptr<engine::Sprite>> ResourceManager::GetTutorialSprites() const {
  if (!tutorialAtlas) return {};
  static constexpr std::array<const char*, 6> kPages = {
      TutorialAtlasKey::GOAL_001,        TutorialAtlasKey::CHARA_EQ_001, TutorialAtlasKey::ITEM_LIST_001,
      TutorialAtlasKey::ITEM_DETAIL_001, TutorialAtlasKey::QUE_001,      TutorialAtlasKey::OPTION_001};
  // One entry per sprite of the atlas; an atlas with fewer sprites gets as many
  // pages as it has, and entries past the six pages stay empty.
  std::vector<std::shared_ptr<engine::Sprite>> pages(tutorialAtlas->spriteCount());
  // With 4 sprites in the atlas the loop sets entries 0 to 3; with 8 it sets 0 to 5 and leaves 6
  // and 7 null.
  for (size_t i = 0; i < kPages.size() && i < pages.size(); ++i) pages[i] = tutorialAtlas->GetSprite(kPages[i]);
  return pages;
}

}  // namespace Zenfold
