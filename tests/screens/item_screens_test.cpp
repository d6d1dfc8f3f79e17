// The item list, the item detail and their plates on the real templates (the
// built assets), with the player's data set directly and every input sent as
// real pointer events. Pictures go to <build>/screens/items_*.png.
#include <gtest/gtest.h>

#include "data/resource_manager.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "support/headless_app.h"
#include "core/pause.h"
#include "frame/register.h"
#include "screens/shared_object.h"
#include "screens/equip_enhance/equip_enhance_scene.h"
#include "screens/items/register_items.h"
#include "screens/items/ui_item_detail.h"
#include "screens/items/ui_item_list.h"
#include "ui/register.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

using namespace Zenfold;
using Molvex::UiItemDetail;
using Molvex::UiItemList;
using Molvex::UiItemListPlate;

namespace {

using Material = EquipResponseDataBase::ResponseMaterialData;

// Drives the item list and item detail screens as a player would: SetUp starts a headless app,
// loads the resources, builds the UI pool and writes a fixed inventory into the shared user data.
// Each test opens a screen through UiUtility with its cast data, lets some frames pass, then reads
// labels and objects or sends taps and holds. Results come back through UiEndCallback, which tests
// set after opening and before the closing input. Expected numbers across the tests rest on the
// inventory from SetUp, so changing a record there affects several of them.
Material Need(int id, const char* name, int num) {
  Material m;
  m.materialId = id;
  m.materialName = name;
  m.materialNum = num;
  return m;
}

// The icon name follows from the id: 11 % 8 = 3 gives iconC003. Attack, speed and critical rate
// keep the record's defaults until SetUp changes them.
WeaponResponseData Weapon(int id, const char* name, int enh, int max, bool equipped, std::vector<Material> mats) {
  WeaponResponseData w;
  w.weaponId = id;
  w.name = name;
  w.enhancement = enh;
  w.enhanceMax = max;
  w.equipped = equipped;
  w.materials = std::move(mats);
  w.resourceId = "iconC00" + std::to_string(id % 8);
  w.attribute = 1;
  return w;
}

// Types count from 1 and the icon names from 0, so type 4 uses iconD003. With enhanceMax 3 and one
// material needed, the armour counts as enhanceable, which the button test relies on.
ArmorResponseData Armor(int id, const char* name, int type, bool equipped) {
  ArmorResponseData a;
  a.armorId = id;
  a.name = name;
  a.type = type;
  a.equipped = equipped;
  a.enhanceMax = 3;
  a.defense = 10 + id;
  a.hp = 50;
  a.materials = {Need(101, "鉄鉱石", 1)};
  a.resourceId = "iconD00" + std::to_string(type - 1);
  a.attribute = 2;
  return a;
}

// num is the owned count, which is compared with a requirement's materialNum wherever the ids
// match.
ItemResponseData Mat(int id, const char* name, int num) {
  ItemResponseData m;
  m.itemId = id;
  m.name = name;
  m.type = 3;
  m.num = num;
  m.description = "強化に使う素材";
  m.resourceId = "iconF000";
  return m;
}

class ItemScreensTest : public ::testing::Test {
 protected:
  // Order matters: the component types are registered first, then the shared objects are made, and
  // UiManager builds its pool from templates that use those types. The inventory is written last,
  // before a test opens a screen.
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    RegisterFrameComponents();
    RegisterUiComponents();
    Molvex::RegisterItemScreenComponents();
    engine::ComponentRegistry::Register<Molvex::SharedObject>();
    engine::ComponentRegistry::Register<ResourceManager>();
    // This UI state and the popup stack are static and outlive a single test, so both are put back
    // before new screens are made.
    UiEnvData::Reset();
    UiPopupBase::stackPopupUiid.clear();

    auto* backdrop = engine::GameObject::Create("Backdrop");
    backdrop->transform().StretchToParent();
    backdrop->AddComponent<engine::RawImage>()->texture = engine::Resources::Load<engine::Texture>("UI/Bg/Home");
    engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
    root_ = engine::GameObject::Create("SharedObject")->AddComponent<Molvex::SharedObject>();
    auto* rm = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    rm->StartTask(rm->LoadingResource());
    engine::ObjectTemplate::Instantiate("UI/UiManager");
    ASSERT_NE(UiManager::Instance(), nullptr);
    bool done = false;
    UiManager::Instance()->CreateUiPool([&done] { done = true; });
    // The pool and the attribute atlas become ready over several frames. The loop waits for both,
    // but gives up after 600 iterations so that a stuck load fails the test instead of hanging it.
    for (int i = 0; i < 600 && (!done || !rm->attrAtlas); ++i) app_.Iterate();
    ASSERT_TRUE(done);

    UserData& u = root_->userData;
    // One weapon for each state of the enhancement rule: 11 can be enhanced but lacks material, 12
    // cannot be enhanced, 13 is at its maximum, and 14 has an entry needing 0 units. The tests
    // address the plates by this order.
    u.weaponUserDatas = {
        Weapon(11, "ブロンズソード", 1, 5, true, {Need(101, "鉄鉱石", 3), Need(102, "竜の鱗", 1)}),
        Weapon(12, "木の杖", 0, 0, false, {}),
        Weapon(13, "勇者の剣", 5, 5, false, {Need(101, "鉄鉱石", 3)}),
        Weapon(14, "試作の斧", 0, 3, false, {Need(101, "鉄鉱石", 0), Need(102, "竜の鱗", 1)}),
    };
    // A positive value, a negative one and a zero on the same plate cover the plus colour, the
    // minus colour and the hidden label.
    u.weaponUserDatas[0].attack = 120;
    u.weaponUserDatas[0].speed = -5;
    u.weaponUserDatas[0].criticalRate = 0;
    u.weaponUserDatas[1].criticalRate = 7;
    // Two pieces of type 4 with one of type 1 between them, so that a position in the filtered
    // list differs from the position in the data.
    u.armorUserDatas = {Armor(21, "革のブーツ", 4, true), Armor(22, "鉄の兜", 1, true), Armor(23, "鋼のグリーヴ", 4, false)};
    // Only 2 of material 101 are owned, one short of the 3 that weapon 11 needs; 102 is plentiful.
    u.materialUserDatas = {Mat(101, "鉄鉱石", 2), Mat(102, "竜の鱗", 9)};
  }
  void TearDown() override {
    app_.Stop();
    UiPopupBase::stackPopupUiid.clear();
  }

  // Runs three frames first so that the picture shows the state after the last input.
  void Shot(const std::string& name) {
    app_.Frames(3);
    app_.Screenshot(std::string(RAID_BINARY_DIR) + "/screens/items_" + name + ".png");
  }

  // ArmorType::None, the default, shows armour of each type. The two frames let the list lay out
  // its plates before a test reads them.
  UiItemList* OpenList(ItemType type, ArmorType armor = ArmorType::None) {
    auto cast = std::make_shared<UiItemList::UiItemListCastData>();
    cast->itemType = type;
    cast->armorType = armor;
    auto* list = UiUtility::StartUIAs<UiItemList>(UI_ID::Ui_ItemList, UiObject(cast));
    app_.Frames(2);
    return list;
  }
  // Meant for weapons and armour only: any type other than Weapon gets the armour title.
  UiItemDetail* OpenDetail(ItemType type, int id) {
    auto cast = std::make_shared<UiItemDetail::UiItemDetailCastData>();
    cast->drawItemType = type;
    cast->drawingItemId = id;
    cast->titleDialog = type == ItemType::Weapon ? "武器詳細" : "防具詳細";
    auto* detail = UiUtility::StartUIAs<UiItemDetail>(UI_ID::Ui_ItemDetail, UiObject(cast));
    app_.Frames(2);
    return detail;
  }
  // The active plates of a list, by the data index they show.
  static std::vector<UiItemListPlate*> Plates(UiItemList* list) {
    std::vector<UiItemListPlate*> out;
    // The controller's entries may be null or inactive, so both are skipped. Sorting by Idx makes
    // plates[n] the n-th record shown, whatever order the controller keeps them in.
    for (UiItemListPlate* p : list->equipListCtrl->Plates())
      if (p && p->gameObject()->activeInHierarchy()) out.push_back(p);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Idx() < b->Idx(); });
    return out;
  }
  // A missing label yields a marker that fails the text comparison instead of a null access.
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  // A label can be hidden by disabling its component or by deactivating an object above it; either
  // one counts as not shown.
  static bool Shown(const engine::Ref<engine::Text>& t) {
    return t && t->enabled() && t->gameObject()->activeInHierarchy();
  }
  // Returns null once the popup is closed, so a test cannot go on reading the texts of an earlier
  // one.
  static UiPopup* OpenPopup() {
    return UiUtility::IsActive(UI_ID::Ui_Popup) ? dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup)) : nullptr;
  }

  testsupport::HeadlessApp app_;
  Molvex::SharedObject* root_ = nullptr;
};

// Checks the four plates against the four weapons of SetUp: plates[0] is weapon 11 and plates[3]
// is weapon 14.
TEST_F(ItemScreensTest, WeaponListTitlesAndPlateTexts) {
  UiItemList* list = OpenList(ItemType::Weapon);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextOf(list->popupTitleText), "所持武器リスト");
  auto plates = Plates(list);
  ASSERT_EQ(plates.size(), 4u);
  UiItemListPlate* p = plates[0];
  EXPECT_EQ(TextOf(p->nameText), "ブロンズソード");
  EXPECT_EQ(TextOf(p->enhancementNumText), "強化/強化最大 1/5");
  EXPECT_FALSE(Shown(p->hpText));              // hp 0
  EXPECT_FALSE(Shown(p->criticalRateText));    // criticalRate 0
  EXPECT_TRUE(Shown(p->attackText));
  EXPECT_EQ(TextOf(p->attackText), "ATK" + p->PlusColor + "120</color>");
  EXPECT_EQ(TextOf(p->speedText), "SPD" + p->MinusColor + "-5</color>");
  EXPECT_NE(p->PlusColor, p->MinusColor);      // the template's own colours
  // The hidden HP leaves no gap: ATK takes the first place, SPD the second.
  EXPECT_EQ(p->attackText->transform().anchoredPosition.x, p->hpText->transform().anchoredPosition.x);
  // The hidden HP label keeps its own position, which makes it the reference for the first place.
  EXPECT_EQ(p->attackText->transform().anchoredPosition.y, p->hpText->transform().anchoredPosition.y);
  EXPECT_GT(p->speedText->transform().anchoredPosition.x, p->attackText->transform().anchoredPosition.x);
  EXPECT_EQ(TextOf(p->mustMaterialText),
            "強化に必要な素材\n\r\n\r鉄鉱石 <color=\"red\">2/3</color>\n\r竜の鱗 9/1\n\r");
  EXPECT_TRUE(p->equippedRect->activeSelf());
  EXPECT_FALSE(Shown(p->numText));
  EXPECT_FALSE(Shown(p->descriptionText));
  ASSERT_TRUE(p->iconImage);
  EXPECT_NE(p->iconImage->sprite, nullptr);
  EXPECT_NE(p->attrImage->sprite, nullptr);

  // Weapon 12 has enhanceMax 0 and no materials, so the plate says it cannot be enhanced rather
  // than showing an empty requirement list.
  EXPECT_EQ(TextOf(plates[1]->mustMaterialText), "強化できない装備です");
  EXPECT_FALSE(plates[1]->equippedRect->activeSelf());
  EXPECT_EQ(TextOf(plates[1]->criticalRateText), "CRI" + p->PlusColor + "7</color>");
  EXPECT_EQ(TextOf(plates[2]->mustMaterialText), "既に最大まで強化されています");
  // Weapon 14 needs 0 of material 101, so that line is left out and only 9/1 for 102 remains.
  EXPECT_EQ(TextOf(plates[3]->mustMaterialText), "強化に必要な素材\n\r\n\r竜の鱗 9/1\n\r");
  Shot("list_weapon");
}

// Opens the same list three times with other cast data. Of the three armours the leg filter leaves
// 21 and 23, and no filter shows all three.
TEST_F(ItemScreensTest, ArmourListFiltersByTypeAndMaterialListShowsCounts) {
  UiItemList* list = OpenList(ItemType::Armor, ArmorType::Leg);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextOf(list->popupTitleText), "所持防具リスト");
  auto plates = Plates(list);
  ASSERT_EQ(plates.size(), 2u);
  EXPECT_EQ(TextOf(plates[0]->nameText), "革のブーツ");
  EXPECT_EQ(TextOf(plates[1]->nameText), "鋼のグリーヴ");
  EXPECT_FALSE(Shown(plates[0]->criticalRateText));
  Shot("list_armor_leg");
  // The list is closed and given two frames before it is opened again under the same UI id, so the
  // next opening starts from its own cast data.
  list->EndUI();
  app_.Frames(2);

  list = OpenList(ItemType::Armor, ArmorType::None);
  EXPECT_EQ(Plates(list).size(), 3u);
  list->EndUI();
  app_.Frames(2);

  list = OpenList(ItemType::Material);
  EXPECT_EQ(TextOf(list->popupTitleText), "所持素材リスト");
  // Fetched again after the reopening, because the earlier vector describes the armour plates.
  plates = Plates(list);
  ASSERT_EQ(plates.size(), 2u);
  EXPECT_EQ(TextOf(plates[1]->numText), "*9個");
  EXPECT_TRUE(Shown(plates[1]->numText));
  EXPECT_TRUE(Shown(plates[1]->descriptionText));
  // Materials show a count and a description; the requirement, the enhancement level, the
  // attribute icon and the equipped mark belong to gear and have to be off.
  EXPECT_FALSE(Shown(plates[1]->mustMaterialText));
  EXPECT_FALSE(Shown(plates[1]->enhancementNumText));
  EXPECT_FALSE(plates[1]->attrImage->enabled());
  EXPECT_FALSE(plates[1]->equippedRect->activeSelf());
  Shot("list_material");

  // Material plates only show: neither a tap nor a hold does anything.
  bool ended = false;
  list->UiEndCallback = [&ended](const UiObject&) { ended = true; };
  app_.Tap(plates[0]->gameObject());
  app_.Hold(plates[0]->gameObject());
  EXPECT_FALSE(ended);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemDetail));
}

// Covers both gestures on one plate: a hold opens the detail and leaves the list open beneath it,
// and a tap closes the list and hands back the choice.
TEST_F(ItemScreensTest, TapReturnsTheChoiceAndHoldOpensTheDetailOverTheList) {
  UiItemList* list = OpenList(ItemType::Armor, ArmorType::Leg);
  ASSERT_NE(list, nullptr);
  auto plates = Plates(list);
  ASSERT_EQ(plates.size(), 2u);

  // plates[1] is the second leg armour, id 23. Index 1 of the unfiltered data would be 22, so the
  // ids checked below prove that the plate goes by the filtered list.
  app_.Hold(plates[1]->gameObject());
  ASSERT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemDetail));
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  auto* detail = dynamic_cast<UiItemDetail*>(UiUtility::GetUI(UI_ID::Ui_ItemDetail));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(TextOf(detail->dialogTitleText), "防具詳細");
  EXPECT_EQ(detail->castData->drawingItemId, 23);
  EXPECT_EQ(TextOf(detail->armorTypeText), "足装備");
  // The detail lies over the list, so it is closed before the list's plate is tapped.
  detail->EndUI();
  app_.Frames(2);

  std::shared_ptr<UiItemList::UiItemListRetCastData> got;
  int calls = 0;
  // The counter shows that closing reports exactly once, and the cast gives the typed result that
  // a caller of the list would read.
  list->UiEndCallback = [&](const UiObject& r) {
    ++calls;
    got = CastAs<UiItemList::UiItemListRetCastData>(r);
  };
  app_.Tap(plates[1]->gameObject());
  EXPECT_EQ(calls, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->itemType, ItemType::Armor);
  EXPECT_EQ(got->itemId, 23);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  // Released with the list: the plates hold no sprites any more.
  EXPECT_EQ(plates[0]->iconImage->sprite, nullptr);
}

// Closing without a choice still calls the callback once, but with an empty UiObject, so a caller
// has to check has_value before casting.
TEST_F(ItemScreensTest, ClosingFromTheDimmingPlateReturnsNothing) {
  UiItemList* list = OpenList(ItemType::Weapon);
  ASSERT_NE(list, nullptr);
  int calls = 0;
  bool empty = false;
  list->UiEndCallback = [&](const UiObject& r) {
    ++calls;
    empty = !r.has_value();
  };
  // A point near the edge of the screen, outside the list's window, where the tap reaches the
  // dimming plate.
  app_.Tap(engine::Vector2{540, 10});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(empty);
}

// Opens the detail once per case and closes it again, so one case cannot leave its view or button
// state to the next. Weapon 11 expects the button although its material is short: the button
// depends on the item's rule, and ownership is checked only when it is pressed.
TEST_F(ItemScreensTest, DetailViewsAndEnhanceButtonRule) {
  struct Case {
    ItemType type;
    int id;
    bool button;
    const char* why;
  };
  const Case cases[] = {
      {ItemType::Weapon, 11, true, "below maximum with requirements"},
      {ItemType::Weapon, 12, false, "enhanceMax 0"},
      {ItemType::Weapon, 13, false, "at maximum"},
      {ItemType::Weapon, 14, false, "an entry needing 0 units"},
      {ItemType::Armor, 22, true, "armour below maximum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UiItemDetail* d = OpenDetail(c.type, c.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->enhanceEquip->gameObject()->activeSelf(), c.button);
    // Exactly one of the weapon and armour views may be active, and the material view stays off in
    // both.
    EXPECT_EQ(d->weaponRoot->gameObject()->activeSelf(), c.type == ItemType::Weapon);
    EXPECT_EQ(d->armorRoot->gameObject()->activeSelf(), c.type == ItemType::Armor);
    EXPECT_FALSE(d->materialRoot->gameObject()->activeSelf());
    EXPECT_EQ(d->armorTypeText->enabled(), c.type == ItemType::Armor);
    if (c.type == ItemType::Armor) {
      // Armour 22 is the only armour case and has type 1, hence the head text.
      EXPECT_EQ(TextOf(d->armorTypeText), "頭装備");
    }
    if (c.id == 11) Shot("detail_weapon");
    d->EndUI();
    app_.Frames(2);
  }
}

TEST_F(ItemScreensTest, EnhanceButtonAsksOnlyWhenEveryMaterialIsOwned) {
  // Weapon 11 needs 3 鉄鉱石 and only 2 are owned: the shortage message, no question.
  UiItemDetail* d = OpenDetail(ItemType::Weapon, 11);
  ASSERT_NE(d, nullptr);
  app_.Tap(d->enhanceEquip->gameObject());
  UiPopup* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(popup->uiDetailText), UiItemDetail::kShortageText);
  // The shortage popup is a plain message: with the No button off, OK is the only answer and
  // starts no enhancement.
  EXPECT_FALSE(popup->noTransform->activeSelf());
  Shot("detail_shortage");
  app_.Tap(popup->okTransform.get());
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemDetail));

  // With enough of each: the question (OK and No); No closes it and nothing follows.
  root_->userData.materialUserDatas[0].num = 3;
  // The count was raised to 3 while the detail stayed open, so this second tap must look at the
  // current inventory and not at counts taken when the screen opened. Owning 3 of 3 and 9 of 1 is
  // enough.
  app_.Tap(d->enhanceEquip->gameObject());
  popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(popup->uiDetailText), UiItemDetail::kConfirmText);
  EXPECT_TRUE(popup->noTransform->activeSelf());
  app_.Tap(popup->noTransform.get());
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemDetail));
}

// Walks the scene through its life: StartScene reports through its callback, LoadEndedScene opens
// the weapon list, and EndScene closes it before the test ends. Both callbacks are awaited over a
// few frames, not expected at once.
TEST_F(ItemScreensTest, EquipEnhanceSceneOpensTheWeaponListAndClosesItAtItsEnd) {
  auto* scene = engine::GameObject::Create("EquipEnhanceScene")->AddComponent<Molvex::EquipEnhanceScene>();
  bool started = false, ended = false;
  ASSERT_TRUE(scene->StartScene([&started] { started = true; }));
  app_.Frames(3);
  EXPECT_TRUE(started);
  scene->LoadEndedScene(nullptr);
  app_.Frames(2);
  ASSERT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  auto* list = dynamic_cast<UiItemList*>(UiUtility::GetUI(UI_ID::Ui_ItemList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextOf(list->popupTitleText), "所持武器リスト");
  // The scene sets no filter that drops weapons, so the size equals the four records of SetUp.
  EXPECT_EQ(list->equipListCtrl->listDataSize, 4);
  ASSERT_TRUE(scene->EndScene([&ended] { ended = true; }));
  app_.Frames(3);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemList));
}

}  // namespace
