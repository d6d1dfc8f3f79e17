// ResourceManager over small fixture atlases, and the shipped atlases against
// the generated atlas keys when the build has generated them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "data/atlas_keys.h"
#include "data/register.h"
#include "data/resource_manager.h"
#include "data/tutorial_manager.h"
#include "engine/app.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "core/engine_extension.h"
#include "core/pause.h"
#include "frame/tutorial_datas.h"
#include "frame/register.h"
#include "ui/register.h"
#include "ui/ui_load_option.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup_image.h"
#include "ui/ui_utility.h"

namespace Zenfold {
namespace {

// Runs ResourceManager in a real world with real resource roots. Components, cached assets and the
// UI environment are shared by the whole process, so TearDown clears all three, even for tests
// that never open a UI.
class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterDataComponents();
    engine::Resources::Reset();
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
    UiEnvData::Reset();
  }
  // Creates the manager and runs its loading task through the frame loop.
  ResourceManager* LoadAll(const std::string& root) {
    engine::Resources::SetRoot(root);
    auto* manager = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    engine::TaskId task = manager->StartTask(manager->LoadingResource());
    // The loading task advances only when the world steps. The limit of 30 frames turns a load
    // that hangs into a failed check instead of an endless loop.
    for (int frame = 0; frame < 30 && ResourceManager::IsTaskRunning(task); ++frame)
      engine::World::Get().Step(1.f / 60.f);
    EXPECT_FALSE(ResourceManager::IsTaskRunning(task)) << "loading did not end";
    return manager;
  }
  static std::string Name(const std::shared_ptr<engine::Sprite>& s) { return s ? s->name : "<none>"; }
};

// Drives the frame loop itself instead of using LoadAll, because it has to look at the manager
// before the first step and count the frames.
TEST_F(ResourceManagerTest, AtlasesLoadOneAfterTheOtherAcrossFrames) {
  engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  auto* manager = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
  engine::TaskId task = manager->StartTask(manager->LoadingResource());
  EXPECT_EQ(manager->weaponAtlas, nullptr);  // asynchronous: nothing at once
  int frames = 0;
  while (ResourceManager::IsTaskRunning(task) && frames < 30) {
    engine::World::Get().Step(1.f / 60.f);
    ++frames;
  }
  // Five atlases loaded in turn need at least five frames. Starting them together could finish
  // sooner and would fail here.
  EXPECT_GE(frames, 5);  // one load at a time
  EXPECT_NE(manager->weaponAtlas, nullptr);
  EXPECT_NE(manager->armorAtlas, nullptr);
  EXPECT_NE(manager->materialAtlas, nullptr);
  EXPECT_NE(manager->attrAtlas, nullptr);
  EXPECT_NE(manager->tutorialAtlas, nullptr);
}

TEST_F(ResourceManagerTest, AllSpritesOfAnAtlasInItsOrder) {
  engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  auto atlas = engine::Resources::Load<engine::SpriteAtlas>(ResourceManager::kTutorialAtlasPath);
  ASSERT_NE(atlas, nullptr);
  // With a single sprite the order check below would prove nothing.
  ASSERT_GT(atlas->spriteCount(), 1u);
  auto sprites = SpriteAtlasExtension::GetAllSprite(atlas.get());
  ASSERT_EQ(sprites.size(), atlas->spriteCount());
  // Compares the pointers, so the list must hold the atlas's own sprites and not copies of them.
  for (size_t i = 0; i < sprites.size(); ++i) EXPECT_EQ(sprites[i], atlas->sprites()[i]) << i;
  // A null atlas gives an empty list.
  EXPECT_TRUE(SpriteAtlasExtension::GetAllSprite(nullptr).empty());
}

TEST_F(ResourceManagerTest, TutorialDataFindsThePagesOfTheFirstEntryOfAScene) {
  engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  // A scene may be given by name or by number: 5 is CharaTop again and 6 is CharaEquip. The first
  // entry has one page that exists and one that does not. The last two entries are malformed on
  // purpose, one with an unknown scene name and one without a page list.
  const nlohmann::json json = {
      {"type", "TutorialDatas"},
      {"tutorialDatas",
       {{{"sceneId", "CharaTop"}, {"tutorialTexture", {"SpriteAtlas/Sheet", "SpriteAtlas/NoSuchPage"}}},
        {{"sceneId", 5}, {"tutorialTexture", nlohmann::json::array()}},
        {{"sceneId", 6}, {"tutorialTexture", {"SpriteAtlas/Sheet"}}},
        {{"sceneId", "NoSuchScene"}, {"tutorialTexture", nlohmann::json::array()}},
        {{"sceneId", "Title"}}}}};
  auto datas = TutorialDatas::FromJson(json, "Test/Tutorial");
  ASSERT_NE(datas, nullptr);
  ASSERT_EQ(datas->tutorialDatas.size(), 3u);  // the unknown scene and the entry without a page list are left out

  const auto* top = datas->GetTexture(SceneId::CharaTop);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->size(), 2u);  // the first of the two CharaTop entries
  EXPECT_NE((*top)[0], nullptr);
  EXPECT_EQ((*top)[1], nullptr);  // a page that did not load keeps its place
  const auto* equip = datas->GetTexture(SceneId::CharaEquip);
  ASSERT_NE(equip, nullptr);
  EXPECT_EQ(equip->size(), 1u);
  // Title was in the JSON but had no page list, so it is treated like a scene without a tutorial:
  // null, not an empty list.
  EXPECT_EQ(datas->GetTexture(SceneId::Title), nullptr);
  // The top level must be an object. An array gives no data at all.
  EXPECT_EQ(TutorialDatas::FromJson(nlohmann::json::array(), "Test/Tutorial"), nullptr);
}

TEST_F(ResourceManagerTest, ItemIconsComeFromTheAtlasOfTheItemType) {
  ResourceManager* manager = LoadAll(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  // Each row asks one atlas for one name. Names that exist only in another atlas, types without an
  // atlas, an empty name and a name differing only in case must all find nothing.
  struct Case {
    ItemType type;
    const char* icon;
    bool found;
  } cases[] = {
      {ItemType::Weapon, "iconC005", true},     {ItemType::Weapon, "iconD000", false},
      {ItemType::Armor, "iconE009_rf", true},   {ItemType::Armor, "iconC005", false},
      {ItemType::Material, "iconC005", true},   // the material atlas holds the weapon icons
      {ItemType::Material, "iconF001", true},   {ItemType::Material, "iconD000", false},
      {ItemType::None, "iconC005", false},      {static_cast<ItemType>(9), "iconC005", false},
      {ItemType::Weapon, "", false},            {ItemType::Weapon, "iconc005", false},
  };
  for (const Case& c : cases) {
    auto sprite = manager->GetItemIcon(c.type, c.icon);
    // The null check comes before the name check, so a row that should find nothing passes without
    // touching the sprite.
    EXPECT_EQ(sprite != nullptr, c.found) << static_cast<int>(c.type) << " " << c.icon;
    if (sprite) {
      EXPECT_EQ(sprite->name, c.icon);
    }
  }
  // The same name in two atlases gives each atlas's own sprite.
  EXPECT_NE(manager->GetItemIcon(ItemType::Weapon, "iconC005"), manager->GetItemIcon(ItemType::Material, "iconC005"));
}

TEST_F(ResourceManagerTest, AttributeIconsByCharaAttr) {
  ResourceManager* manager = LoadAll(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  // Attribute 4 has no icon although 5 and 6 do, so the mapping has a gap and cannot be computed
  // from the number. Values outside 0 to 6, including negative ones, give null.
  const std::pair<int, const char*> cases[] = {{0, "iconH105_s"}, {1, "iconI101"}, {2, "iconI102"},
                                               {3, "iconI106"},   {4, "<none>"},   {5, "iconI107"},
                                               {6, "iconI108"},   {7, "<none>"},   {-1, "<none>"}};
  for (auto [attr, icon] : cases) EXPECT_EQ(Name(manager->GetAttrIcon(attr)), icon) << attr;
}

TEST_F(ResourceManagerTest, TutorialPagesComeInPageOrder) {
  ResourceManager* manager = LoadAll(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  auto pages = manager->GetTutorialSprites();
  std::vector<std::string> names;
  for (auto& p : pages) names.push_back(Name(p));
  // The pages follow the reading order of the tutorial, which is not alphabetical: "goal_001"
  // comes before "chara_eq_001".
  EXPECT_EQ(names, (std::vector<std::string>{"goal_001", "chara_eq_001", "item_list_001", "item_detail_001",
                                             "que_001", "option_001"}));
}

TEST_F(ResourceManagerTest, AfterDisposeNothingIsFoundAndTheAtlasesLeaveTheCache) {
  ResourceManager* manager = LoadAll(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  // Shows that the icon and the cached atlas were there first. Otherwise the null results after
  // disposal would prove nothing.
  ASSERT_NE(manager->GetItemIcon(ItemType::Weapon, "iconC000"), nullptr);
  ASSERT_TRUE(engine::Resources::IsCached(ResourceManager::kWeaponAtlasPath));
  manager->DisposeResource();
  EXPECT_EQ(manager->GetItemIcon(ItemType::Weapon, "iconC000"), nullptr);
  EXPECT_EQ(manager->GetItemIcon(ItemType::Material, "iconC000"), nullptr);
  EXPECT_EQ(manager->GetAttrIcon(1), nullptr);
  EXPECT_TRUE(manager->GetTutorialSprites().empty());
  // Dropping the manager's own pointers is not enough: each of the five paths must also leave the
  // resource cache, or the atlases would stay in memory.
  for (const char* path : {ResourceManager::kWeaponAtlasPath, ResourceManager::kArmorAtlasPath,
                           ResourceManager::kMaterialAtlasPath, ResourceManager::kAttrAtlasPath,
                           ResourceManager::kTutorialAtlasPath})
    EXPECT_FALSE(engine::Resources::IsCached(path)) << path;

  // The next home scene loads them again.
  engine::TaskId task = manager->StartTask(manager->LoadingResource());
  for (int frame = 0; frame < 30 && ResourceManager::IsTaskRunning(task); ++frame) engine::World::Get().Step(1.f / 60.f);
  // Disposal is not final. The same manager can run the loading task again and then serves icons
  // as before.
  EXPECT_NE(manager->GetItemIcon(ItemType::Weapon, "iconC000"), nullptr);
}

TEST_F(ResourceManagerTest, MissingAndForeignAtlasesGiveNoSprites) {
  ResourceManager* manager = LoadAll(std::string(RAID_TEST_FIXTURES) + "/OddAtlases");
  EXPECT_EQ(manager->weaponAtlas, nullptr);  // a template, not an atlas
  EXPECT_EQ(manager->armorAtlas, nullptr);   // missing
  EXPECT_EQ(manager->GetItemIcon(ItemType::Weapon, "iconC000"), nullptr);
  EXPECT_EQ(manager->GetItemIcon(ItemType::Armor, "iconD000"), nullptr);
  EXPECT_EQ(manager->GetAttrIcon(0), nullptr);
  // Four sprites: four entries, the pages it has in their places.
  auto pages = manager->GetTutorialSprites();
  // The length comes from the number of sprites in the atlas, the names from the fixed page order.
  // With four sprites the first four pages are looked up, and one that is absent leaves a null in
  // its place, so later pages keep their index.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(Name(pages[0]), "goal_001");
  EXPECT_EQ(Name(pages[1]), "<none>");
  EXPECT_EQ(Name(pages[2]), "<none>");
  EXPECT_EQ(Name(pages[3]), "<none>");
}

TEST_F(ResourceManagerTest, TheTutorialOpensTheImagePopupOnItsSixPages) {
  // The popup test needs the frame and UI component types as well, which the fixture does not
  // register.
  RegisterFrameComponents();
  RegisterUiComponents();
  UiEnvData::Reset();
  ResourceManager* manager = LoadAll(std::string(RAID_TEST_FIXTURES) + "/Atlases");
  engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
  engine::ObjectTemplate::Instantiate("Boot/UiManager");
  ASSERT_NE(UiManager::Instance(), nullptr);
  bool pooled = false;
  // The pool is filled over several frames and the callback reports the end. The lambda refers to
  // a local variable, so the loop below waits for it, up to 60 frames, before the test goes on.
  UiManager::Instance()->CreateUiPool(std::vector<UI_ID>{UI_ID::Ui_PopupImage}, [&pooled] { pooled = true; });
  for (int frame = 0; frame < 60 && !pooled; ++frame) engine::World::Get().Step(1.f / 60.f);
  ASSERT_TRUE(pooled);

  auto* tutorial = engine::GameObject::Create("SharedObject")->AddComponent<TutorialManager>();
  // OpenTutorial returns a more general type. The cast also checks that the screen it opened is
  // the image popup.
  auto* popup = dynamic_cast<UiPopupImage*>(tutorial->OpenTutorial());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_PopupImage));
  ASSERT_NE(popup->castData, nullptr);
  EXPECT_EQ(popup->castData->resourceType, UiPopupImage::UiPopupImageCastData::Type::Sprite);
  ASSERT_EQ(popup->spriteArray.size(), 6u);
  // The popup must hold the same sprite objects in the same order as the manager's page list.
  EXPECT_EQ(popup->spriteArray, manager->GetTutorialSprites());
  ASSERT_TRUE(popup->popupSprite);
  EXPECT_EQ(Name(popup->popupSprite->sprite), "goal_001") << "the first page shows first";
}

// Every generated key names a sprite of the built atlas, and the atlas holds nothing
// unnamed (skipped until the asset tool has run).
TEST_F(ResourceManagerTest, TheBuiltAtlasesHoldTheListedIcons) {
  const std::string root = RAID_ASSETS_DIR;
  // The atlases come from a build step, so their absence skips the test instead of failing it. One
  // atlas file stands for the whole set.
  if (!std::filesystem::exists(root + "/SpriteAtlas/WeaponAtlas.json")) GTEST_SKIP() << "atlases not generated in " << root;
  ResourceManager* manager = LoadAll(root);
  // Collects the names in a set, so neither the order in the atlas nor a repeated name matters. A
  // missing atlas gives an empty set, which then differs from any list that has keys.
  auto names = [](const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    std::set<std::string> out;
    if (atlas)
      for (auto& s : atlas->sprites()) out.insert(s->name);
    return out;
  };
  auto listed = [](const auto& keys) { return std::set<std::string>(keys.begin(), keys.end()); };
  // Equality works both ways: a key without a sprite and a sprite without a key both fail.
  EXPECT_EQ(names(manager->weaponAtlas), listed(WeaponAtlasKey::All));
  EXPECT_EQ(names(manager->armorAtlas), listed(ArmorAtlasKey::All));
  EXPECT_EQ(names(manager->materialAtlas), listed(MaterialAtlasKey::All));
  EXPECT_EQ(names(manager->attrAtlas), listed(AttrAtlasKey::All));
  EXPECT_EQ(names(manager->tutorialAtlas), listed(TutorialAtlasKey::All));
  // 4 is left out because that attribute has no icon.
  for (int attr : {0, 1, 2, 3, 5, 6}) EXPECT_NE(manager->GetAttrIcon(attr), nullptr) << attr;
  for (auto& page : manager->GetTutorialSprites()) EXPECT_NE(page, nullptr);
}

}  // namespace
}  // namespace Zenfold
