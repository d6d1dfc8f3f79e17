// The five atlases of item, attribute and tutorial sprites, and the list of their names.
#include <map>
#include <stdexcept>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/parallel.h"

namespace assetgen {

void GenerateSpriteAtlases(const Output& out, Fonts& fonts) {
  // Each picture is drawn once and found by its sprite name. The material atlas keeps the
  // weapon and F-series names but shows materials under them.
  std::vector<IconName> items = WeaponIconNames();
  for (const IconName& n : ArmorIconNames()) items.push_back(n);
  std::vector<Image> itemIcons(items.size());
  ParallelFor(items.size(), [&](size_t i) { itemIcons[i] = DrawItemIcon(items[i]); });
  const std::vector<IconName> materials = MaterialIconNames();
  std::vector<Image> materialIcons(materials.size());
  ParallelFor(materials.size(), [&](size_t i) { materialIcons[i] = DrawMaterialIcon(materials[i]); });
  std::map<std::string, const Image*> materialDrawn;
  for (size_t i = 0; i < materials.size(); ++i) materialDrawn.emplace(materials[i].name, &materialIcons[i]);
  // Tutorial pages use the fonts, which are not shared between threads: drawn here.
  const std::vector<Image> pages = DrawTutorialPages(fonts);
  const std::vector<std::string> attrNames = AttrIconNames(), pageNames = TutorialPageNames();
  std::vector<Image> attrIcons;
  for (size_t i = 0; i < attrNames.size(); ++i) attrIcons.push_back(DrawAttrIcon(static_cast<int>(i)));

  std::map<std::string, const Image*> drawn;
  auto add = [&drawn](const std::string& name, const Image& image) {
    if (!drawn.emplace(name, &image).second) throw std::runtime_error("two pictures are named " + name);
  };
  for (size_t i = 0; i < items.size(); ++i) add(items[i].name, itemIcons[i]);
  for (size_t i = 0; i < attrNames.size(); ++i) add(attrNames[i], attrIcons.at(i));
  for (size_t i = 0; i < pageNames.size(); ++i) add(pageNames[i], pages.at(i));

  const std::vector<SpriteAtlasList> lists = SpriteAtlasLists();
  ParallelFor(lists.size(), [&](size_t k) {
    AtlasBuilder atlas;
    const auto& pictures = lists[k].key == "MaterialAtlasKey" ? materialDrawn : drawn;
    for (const std::string& name : lists[k].names) {
      const auto picture = pictures.find(name);
      if (picture == pictures.end()) throw std::runtime_error(lists[k].resource + ": no picture is drawn for " + name);
      atlas.Add(name, *picture->second);
    }
    atlas.Write(out, lists[k].resource);
  });
  nlohmann::ordered_json keys;
  for (const SpriteAtlasList& list : lists) keys[list.key] = list.names;
  out.WriteJson("SpriteAtlas/AtlasKeys", keys);
}

}  // namespace assetgen
