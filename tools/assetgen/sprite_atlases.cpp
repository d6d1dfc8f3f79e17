// The five atlases of item, attribute and tutorial sprites, and the list of their names.
#include <map>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/parallel.h"

namespace assetgen {

void GenerateSpriteAtlases(const Output& out, Fonts& fonts) {
  // Each item icon is drawn once; the material atlas reuses the weapon and F-series pictures.
  std::vector<IconName> unique = WeaponIconNames();
  for (const IconName& n : ArmorIconNames()) unique.push_back(n);
  std::vector<Image> pictures(unique.size());
  ParallelFor(unique.size(), [&](size_t i) { pictures[i] = DrawItemIcon(unique[i]); });
  std::map<std::string, const Image*> drawn;
  for (size_t i = 0; i < unique.size(); ++i) drawn[unique[i].name] = &pictures[i];
  auto icon = [&](const IconName& n) -> const Image& { return *drawn.at(n.name); };
  // Tutorial pages use the fonts, which are not shared between threads: drawn first, here.
  std::vector<Image> pages = DrawTutorialPages(fonts);
  const std::vector<std::string> attrNames = AttrIconNames(), pageNames = TutorialPageNames();

  struct AtlasJob {
    std::string resource, key;
    std::vector<std::string> names;
    std::vector<const Image*> images;
  };
  std::vector<AtlasJob> jobs;
  auto itemJob = [&](const std::vector<IconName>& names, const std::string& resource, const std::string& key) {
    AtlasJob job{resource, key, {}, {}};
    for (const IconName& n : names) {
      job.names.push_back(n.name);
      job.images.push_back(&icon(n));
    }
    jobs.push_back(std::move(job));
  };
  itemJob(WeaponIconNames(), "SpriteAtlas/WeaponAtlas", "WeaponAtlasKey");
  itemJob(ArmorIconNames(), "SpriteAtlas/ArmorAtlas", "ArmorAtlasKey");
  itemJob(MaterialIconNames(), "SpriteAtlas/MaterialAtlas", "MaterialAtlasKey");
  std::vector<Image> attrIcons;
  for (size_t i = 0; i < attrNames.size(); ++i) attrIcons.push_back(DrawAttrIcon(static_cast<int>(i)));
  AtlasJob attr{"SpriteAtlas/AttrAtlas", "AttrAtlasKey", attrNames, {}};
  for (const Image& img : attrIcons) attr.images.push_back(&img);
  jobs.push_back(std::move(attr));
  AtlasJob tutorial{"SpriteAtlas/TutorialAtlas", "TutorialAtlasKey", pageNames, {}};
  for (const Image& img : pages) tutorial.images.push_back(&img);
  jobs.push_back(std::move(tutorial));

  ParallelFor(jobs.size(), [&](size_t k) {
    AtlasBuilder atlas;
    for (size_t i = 0; i < jobs[k].names.size(); ++i) atlas.Add(jobs[k].names[i], *jobs[k].images.at(i));
    atlas.Write(out, jobs[k].resource);
  });
  nlohmann::ordered_json keys;
  for (const AtlasJob& job : jobs) keys[job.key] = job.names;
  out.WriteJson("SpriteAtlas/AtlasKeys", keys);
}

}  // namespace assetgen
