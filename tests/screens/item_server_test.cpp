// The item detail's enhancement and the item lists against the real game
// server: levels and materials change on the server and on screen, and a
// shortage or a No answer sends nothing.
#include "data/item_utility.h"
#include "screens/items/register_items.h"
#include "screens/items/ui_item_detail.h"
#include "screens/items/ui_item_list.h"
#include "server_fixture.h"
#include "ui/ui_popup.h"

using namespace Zenfold;
using Molvex::UiItemDetail;
using Molvex::UiItemList;

namespace {

// Runs the item screens against the game server through the shared server fixture and checks three
// places that have to agree: the server, the local user data and the labels on screen. A test
// opens a detail or a list, answers the popups with taps, and compares the recorded server calls
// with the ones expected. Records are looked up again after a refresh, and Reload fetches the
// items once more to show that a change was kept by the server and not only locally.
class ItemServerTest : public screentest::ServerTest {
 protected:
  void RegisterScreens() override { Molvex::RegisterItemScreenComponents(); }

  // The title comes from the same formatter the screens are tested with, so it follows the item
  // type without a literal here.
  UiItemDetail* OpenDetail(ItemType type, int id) {
    auto cast = std::make_shared<UiItemDetail::UiItemDetailCastData>();
    cast->drawItemType = type;
    cast->drawingItemId = id;
    cast->titleDialog = Molvex::ItemPlateFormat::DetailTitle(type);
    auto* d = UiUtility::StartUIAs<UiItemDetail>(UI_ID::Ui_ItemDetail, UiObject(cast));
    app.Frames(2);
    return d;
  }
  static UiPopup* Popup() {
    return UiUtility::IsActive(UI_ID::Ui_Popup) ? dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup)) : nullptr;
  }
  // Looked up on each call, since a refresh can replace the records; tests copy the id and level
  // they need to compare later.
  const WeaponResponseData* Worn() const { return ItemUtility::GetNowEquipWeapon(); }
  int Owned(int materialId) const { return ItemUtility::GetHaveCount(ItemType::Material, materialId); }
  // The server's view, fetched again.
  void Reload() {
    // ASSERT_TRUE leaves only this function: the failure is recorded, but the calling test carries
    // on.
    ASSERT_TRUE(RunTask(ApiUtility::CallApiUpdateItem()));
  }
};

// Follows one successful enhancement from the button to the server and back: question, OK,
// completion message, redrawn detail.
TEST_F(ItemServerTest, EnhanceWithEnoughMaterialsRaisesTheLevelOnServerAndScreen) {
  const WeaponResponseData* worn = Worn();
  ASSERT_NE(worn, nullptr);
  // Id, level, need and owned count are copied before the tap, because they are the baseline for
  // level + 1 and had - need.
  const int id = worn->weaponId;
  const int level = worn->enhancement;
  ASSERT_FALSE(worn->materials.empty());
  const int materialId = worn->materials[0].materialId;
  const int need = worn->materials[0].materialNum;
  const int had = Owned(materialId);
  // Guards the test's premise: without enough material the shortage message would appear and the
  // later checks would fail for another reason.
  ASSERT_GE(had, need) << "the starter kit affords the first enhancement of the worn weapon";

  UiItemDetail* d = OpenDetail(ItemType::Weapon, id);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->enhanceEquip->gameObject()->activeSelf());
  const std::string before = d->weaponRoot->enhancementNumText->text();
  Screenshot("detail_before_enhance");

  app.Tap(d->enhanceEquip->gameObject());
  UiPopup* q = Popup();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->uiDetailText->text(), UiItemDetail::kConfirmText);
  app.Tap(q->okTransform.get());
  // The answer takes an unknown number of frames, so the test waits for the completion text.
  // Popup() may be null between the question and that message, hence the check.
  ASSERT_TRUE(app.FramesUntil([] {
    UiPopup* p = Popup();
    return p && p->uiDetailText->text() == UiItemDetail::kDoneText;
  })) << "no completion message";
  // The exact order counts: the enhancement first, then the two fetches that refresh equipment and
  // items. This is compared before Reload, whose fetches are not part of the button's work.
  EXPECT_EQ(calls, (std::vector<std::string>{"enhanceWeapon", "getEquipList", "getItemList"}));

  // Redrawn from the refreshed data.
  const WeaponResponseData* after = Worn();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->enhancement, level + 1);
  EXPECT_EQ(Owned(materialId), had - need);
  EXPECT_EQ(d->weaponRoot->enhancementNumText->text(),
            Molvex::ItemPlateFormat::EnhancementNum(level + 1, after->enhanceMax));
  EXPECT_NE(d->weaponRoot->enhancementNumText->text(), before);
  app.Tap(Popup()->okTransform.get());
  Screenshot("detail_after_enhance");

  // The server kept it.
  Reload();
  EXPECT_EQ(Worn()->enhancement, level + 1);
  EXPECT_EQ(Owned(materialId), had - need);
}

TEST_F(ItemServerTest, EnhanceWithTooFewMaterialsShowsTheMessageAndCallsNothing) {
  // The worn head armour needs more of its material than a new player owns.
  const ArmorResponseData* head = ItemUtility::GetNowEquipArmor(ArmorType::Head);
  ASSERT_NE(head, nullptr);
  // Makes sure the starting inventory really is short of something. The lambda passes Owned as the
  // count function the formatter expects.
  ASSERT_TRUE(Molvex::ItemPlateFormat::HasMaterialShortage(*head, [this](int m) { return Owned(m); }));
  const int id = head->armorId;
  const int level = head->enhancement;
  UiItemDetail* d = OpenDetail(ItemType::Armor, id);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->armorTypeText->text(), "頭装備");
  ASSERT_TRUE(d->enhanceEquip->gameObject()->activeSelf());
  // The plate names the short material in red.
  EXPECT_NE(d->armorRoot->mustMaterialText->text().find("<color=\"red\">"), std::string::npos);

  app.Tap(d->enhanceEquip->gameObject());
  UiPopup* p = Popup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->uiDetailText->text(), UiItemDetail::kShortageText);
  EXPECT_FALSE(p->noTransform->activeSelf());
  Screenshot("detail_shortage");
  app.Tap(p->okTransform.get());
  // Gives a request that was wrongly started ten frames to show up in calls before the list is
  // checked for being empty.
  app.Frames(10);
  EXPECT_TRUE(calls.empty());
  Reload();
  // Looked up again after Reload, so the level compared is the one the server holds.
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::Head)->enhancement, level);
}

// Needs an item whose materials suffice, as only then does the popup ask and offer a No button;
// the worn weapon serves for that.
TEST_F(ItemServerTest, AnsweringNoCallsNothing) {
  UiItemDetail* d = OpenDetail(ItemType::Weapon, Worn()->weaponId);
  ASSERT_NE(d, nullptr);
  app.Tap(d->enhanceEquip->gameObject());
  UiPopup* q = Popup();
  ASSERT_NE(q, nullptr);
  app.Tap(q->noTransform.get());
  app.Frames(10);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
}

// Opens the list for each of the three item types. No armour type is set in the cast data, and the
// expected size is the full armour count.
TEST_F(ItemServerTest, ListsShowTheServersItems) {
  for (auto [type, name] : {std::pair{ItemType::Weapon, "list_weapon"}, std::pair{ItemType::Armor, "list_armor"},
                            std::pair{ItemType::Material, "list_material"}}) {
    auto cast = std::make_shared<UiItemList::UiItemListCastData>();
    cast->itemType = type;
    auto* list = UiUtility::StartUIAs<UiItemList>(UI_ID::Ui_ItemList, UiObject(cast));
    ASSERT_NE(list, nullptr);
    app.Frames(2);
    // Expected sizes are read from the user data instead of being written as numbers, so the test
    // does not depend on what the server hands a new player.
    size_t expected = type == ItemType::Weapon  ? root->userData.weaponUserDatas.size()
                      : type == ItemType::Armor ? root->userData.armorUserDatas.size()
                                                : root->userData.materialUserDatas.size();
    EXPECT_EQ(list->equipListCtrl->listDataSize, static_cast<int>(expected)) << name;
    Screenshot(name);
    list->EndUI();
    app.Frames(2);
  }
  // The lists are drawn from data already held locally, so opening them must not cause a server
  // call.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
