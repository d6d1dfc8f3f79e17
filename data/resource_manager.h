// The five sprite atlases of the game's lists and the tutorial. Loaded when the
// home scene starts, kept through every later scene and released when the
// game goes back to the title. Sprites handed out stay owned by their atlas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/master/master_enums.h"
#include "engine/render.h"
#include "engine/task.h"
#include "core/singleton_component.h"

namespace Zenfold {

class ResourceManager : public SingletonComponent<ResourceManager> {
  ENGINE_COMPONENT(ResourceManager)
 public:
  static constexpr const char* kWeaponAtlasPath = "SpriteAtlas/WeaponAtlas";
  static constexpr const char* kArmorAtlasPath = "SpriteAtlas/ArmorAtlas";
  static constexpr const char* kMaterialAtlasPath = "SpriteAtlas/MaterialAtlas";
  static constexpr const char* kAttrAtlasPath = "SpriteAtlas/AttrAtlas";
  static constexpr const char* kTutorialAtlasPath = "SpriteAtlas/TutorialAtlas";

  std::shared_ptr<engine::SpriteAtlas> weaponAtlas;
  std::shared_ptr<engine::SpriteAtlas> armorAtlas;
  std::shared_ptr<engine::SpriteAtlas> materialAtlas;
  std::shared_ptr<engine::SpriteAtlas> attrAtlas;
  std::shared_ptr<engine::SpriteAtlas> tutorialAtlas;

  // Loads the five atlases one after the other (weapon, armour, material,
  // attribute, tutorial), each asynchronously; replaces the five references.
  // A missing atlas leaves its field empty.
  engine::Task LoadingResource();
  // Releases the five atlases (tutorial, attribute, material, armour, weapon).
  void DisposeResource();

  // The sprite named `iconName` in the atlas of the item's type; null for
  // another type, an atlas not loaded or a name the atlas lacks.
  std::shared_ptr<engine::Sprite> GetItemIcon(ItemType itemType, const std::string& iconName) const;
  // The icon of a CharaAttr value; null for Grave and values outside 0 to 6.
  std::shared_ptr<engine::Sprite> GetAttrIcon(int attrId) const;
  // The icon name of a CharaAttr value; empty where there is none.
  static const char* AttrIconName(int attrId);
  // The tutorial pages in order, one entry per sprite of the tutorial atlas;
  // empty when the atlas is not loaded.
  std::vector<std::shared_ptr<engine::Sprite>> GetTutorialSprites() const;

 private:
  engine::Task LoadAtlas(const char* path, std::shared_ptr<engine::SpriteAtlas>& into);
};

}  // namespace Zenfold
