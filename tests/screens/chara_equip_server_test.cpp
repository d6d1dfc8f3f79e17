// The equipment screen with the header against the real game server: a tap on
// a slot opens that slot's list, choosing another piece equips it on the server
// and redraws the slot and the header totals, choosing the worn piece sends
// nothing, holding a slot opens the worn piece's detail, and an empty slot
// still opens its list but has no detail.
#include "data/item_utility.h"
#include "screens/chara_equip/ui_chara_equip.h"
#include "screens/chara_top/ui_header.h"
#include "screens/items/ui_item_detail.h"
#include "screens/items/ui_item_list.h"
#include "screens/register.h"
#include "server_fixture.h"

using namespace Zenfold;
using Molvex::UiCharaEquip;
using Molvex::UiHeader;
using Molvex::UiItemDetail;
using Molvex::UiItemList;
using Molvex::UiItemListPlate;

namespace {

// Starts each test with the header and the equipment screen open against the running server.
// Opening them must not add to calls, because several tests expect that list to be empty or to
// hold just the calls their own taps caused.
class CharaEquipServerTest : public screentest::ServerTest {
 protected:
  void RegisterScreens() override { Molvex::RegisterScreenComponents(); }
  void SetUp() override {
    ServerTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so it has to be checked here
    // before the screens are opened.
    if (HasFatalFailure()) return;
    header = UiUtility::StartUIAs<UiHeader>(UI_ID::Ui_Header);
    equip = UiUtility::StartUIAs<UiCharaEquip>(UI_ID::Ui_CharaEquip);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(equip, nullptr);
    app.Frames(3);
  }
  // Waits up to five seconds for the list, then two more frames before fetching it. Returns null
  // when no list opens, so callers assert on the result before using it.
  UiItemList* OpenList() {
    if (!app.FramesUntil([] { return UiUtility::IsActive(UI_ID::Ui_ItemList); }, std::chrono::seconds(5))) return nullptr;
    app.Frames(2);
    return dynamic_cast<UiItemList*>(UiUtility::GetUI(UI_ID::Ui_ItemList));
  }
  // The list plate that shows the row with this id.
  static UiItemListPlate* PlateOf(UiItemList* list, int id) {
    // Finds the row index by id, since PlateShowing takes an index. The check of ListDrawItemType
    // limits the search to the kind on display, so an armour piece with the same id as a weapon is
    // not picked by mistake. The result is null when no row has the id.
    auto* ctrl = list->equipListCtrl.get();
    for (size_t i = 0; i < ctrl->DrawWeaponArray.size(); ++i)
      if (ctrl->ListDrawItemType == Molvex::UiItemListCtrl::DrawItemType::Weapon && ctrl->DrawWeaponArray[i].weaponId == id)
        return ctrl->PlateShowing(static_cast<int>(i));
    for (size_t i = 0; i < ctrl->DrawArmorArray.size(); ++i)
      if (ctrl->ListDrawItemType == Molvex::UiItemListCtrl::DrawItemType::Armor && ctrl->DrawArmorArray[i].armorId == id)
        return ctrl->PlateShowing(static_cast<int>(i));
    return nullptr;
  }
  // Until n calls were sent and answered, and the waiting task has gone on.
  bool WaitForCalls(size_t n) {
    // calls can reach n while the last answer is still on its way, so the connecting popup must be
    // gone as well. An extra call passes the >= here and is caught where a test compares the full
    // list.
    bool ok = app.FramesUntil([&] { return calls.size() >= n && !UiUtility::IsActive(UI_ID::Ui_Connecting); });
    app.Frames(3);
    return ok;
  }
  UiHeader* header = nullptr;
  UiCharaEquip* equip = nullptr;
};

TEST_F(CharaEquipServerTest, SlotsShowTheWornPieces) {
  const auto* weapon = ItemUtility::GetNowEquipWeapon();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(equip->weaponPlate->nameText->text(), weapon->name);
  // The expected text is built with ItemPlateFormat, so this checks that the plate shows the worn
  // weapon's numbers rather than how they are laid out.
  EXPECT_EQ(equip->weaponPlate->enhancementNumText->text(),
            Molvex::ItemPlateFormat::EnhancementNum(weapon->enhancement, weapon->enhanceMax));
  EXPECT_NE(equip->weaponPlate->iconImage->sprite, nullptr);
  const std::pair<UiItemListPlate*, ArmorType> armour[] = {{equip->headPlate.get(), ArmorType::Head},
                                                           {equip->armPlate.get(), ArmorType::Arm},
                                                           {equip->bodyPlate.get(), ArmorType::Body},
                                                           {equip->legPlate.get(), ArmorType::Leg}};
  for (auto [plate, type] : armour) {
    const auto* worn = ItemUtility::GetNowEquipArmor(type);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(plate->nameText->text(), worn->name);
  }
  Screenshot("chara_equip");
}

TEST_F(CharaEquipServerTest, EquipAnotherWeaponChangesSlotAndHeaderTotals) {
  const int wornId = ItemUtility::GetNowEquipWeapon()->weaponId;
  const WeaponResponseData* other = nullptr;
  // The attack must differ from the worn weapon's, or the ATK total in the header could stay the
  // same and the later comparison would fail.
  for (const auto& w : root->userData.weaponUserDatas)
    if (w.weaponId != wornId && w.attack != ItemUtility::GetNowEquipWeapon()->attack) other = &w;
  ASSERT_NE(other, nullptr) << "the starter kit holds a second weapon of another attack";
  // Id and name are copied now because equipping reloads the equipment, and other points into a
  // container which that reload may rebuild.
  const int otherId = other->weaponId;
  const std::string otherName = other->name;
  const std::string atkBefore = header->atkText->text();

  app.Tap(equip->weaponButton->gameObject());
  UiItemList* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->popupTitleText->text(), "所持武器リスト");
  app.Tap(PlateOf(list, otherId)->gameObject());
  // One call equips and two reload the lists, in the order checked below. Slot and header are read
  // only after the third, when the new data is in.
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"equipWeapon", "getEquipList", "getItemList"}));
  EXPECT_EQ(ItemUtility::GetNowEquipWeapon()->weaponId, otherId);
  EXPECT_EQ(equip->weaponPlate->nameText->text(), otherName);
  EXPECT_NE(header->atkText->text(), atkBefore);
  EXPECT_EQ(header->atkText->text(), "ATK:" + std::to_string(CharaUtility::GetTotalCharaParam(CharaParamType::Atk)));
  Screenshot("chara_equip_after_change");
}

TEST_F(CharaEquipServerTest, ChoosingTheWornPieceOrClosingTheListSendsNothing) {
  const int wornId = ItemUtility::GetNowEquipWeapon()->weaponId;
  app.Tap(equip->weaponButton->gameObject());
  UiItemList* list = OpenList();
  ASSERT_NE(list, nullptr);
  app.Tap(PlateOf(list, wornId)->gameObject());
  // A call that is not sent gives nothing to wait for, so the test lets 20 frames pass in which
  // one could have shown up.
  app.Frames(20);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  EXPECT_TRUE(calls.empty());

  app.Tap(equip->headButton->gameObject());
  ASSERT_NE(OpenList(), nullptr);
  app.Tap(header->gameObject()->FindDeep("userNameText"));  // the dimming plate covers the header
  app.Frames(20);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  EXPECT_TRUE(calls.empty());
}

TEST_F(CharaEquipServerTest, HeadSlotListsHeadArmourAndEquipsTheChoice) {
  const int wornId = ItemUtility::GetNowEquipArmor(ArmorType::Head)->armorId;
  app.Tap(equip->headButton->gameObject());
  UiItemList* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->popupTitleText->text(), "所持防具リスト");
  const auto& rows = list->equipListCtrl->DrawArmorArray;
  ASSERT_GE(rows.size(), 2u);
  // 0 stands for no other piece found. The loop ends with the last row that is not worn, and the
  // assertion after it stops the test before it taps a plate that does not exist.
  int otherId = 0;
  for (const auto& a : rows) {
    EXPECT_EQ(a.type, static_cast<int>(ArmorType::Head)) << a.name;
    if (a.armorId != wornId) otherId = a.armorId;
  }
  Screenshot("list_armor_head");
  ASSERT_NE(otherId, 0);
  app.Tap(PlateOf(list, otherId)->gameObject());
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ(calls.front(), "equipArmor");
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::Head)->armorId, otherId);
  EXPECT_EQ(equip->headPlate->nameText->text(), ItemUtility::GetNowEquipArmor(ArmorType::Head)->name);
}

TEST_F(CharaEquipServerTest, HoldingASlotOpensTheWornPiecesDetail) {
  app.Hold(equip->legButton->gameObject());
  ASSERT_TRUE(app.FramesUntil([] { return UiUtility::IsActive(UI_ID::Ui_ItemDetail); }, std::chrono::seconds(5)));
  auto* d = dynamic_cast<UiItemDetail*>(UiUtility::GetUI(UI_ID::Ui_ItemDetail));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dialogTitleText->text(), "防具詳細");
  // The id ties the detail to the leg piece being worn; another leg piece would give the same
  // title and type text.
  EXPECT_EQ(d->castData->drawingItemId, ItemUtility::GetNowEquipArmor(ArmorType::Leg)->armorId);
  EXPECT_EQ(d->armorTypeText->text(), "足装備");
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemList)) << "a hold is not a tap";
  Screenshot("detail_leg");
  EXPECT_TRUE(calls.empty());
}

TEST_F(CharaEquipServerTest, EmptySlotShowsNotEquippedOpensItsListAndHasNoDetail) {
  // The server always reports a worn piece per slot; take the leg piece off locally.
  for (auto& a : root->userData.armorUserDatas)
    if (a.type == static_cast<int>(ArmorType::Leg)) a.equipped = false;
  // The flag was changed directly in userData, so the plates are set up again by hand to show it.
  equip->SetupEquipPlate();
  app.Frames(2);
  EXPECT_EQ(equip->legPlate->nameText->text(), UiItemListPlate::kEmptySlotText);
  // With no piece in the slot the icon and the enhancement text are disabled, so nothing of the
  // leg piece worn before stays visible.
  EXPECT_FALSE(equip->legPlate->iconImage->enabled());
  EXPECT_FALSE(equip->legPlate->enhancementNumText->enabled());
  Screenshot("chara_equip_empty_leg");

  app.Hold(equip->legButton->gameObject());
  app.Frames(5);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemDetail));
  // The hold's release was a click: the list of the slot opened.
  UiItemList* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->popupTitleText->text(), "所持防具リスト");
  for (const auto& a : list->equipListCtrl->DrawArmorArray) EXPECT_EQ(a.type, static_cast<int>(ArmorType::Leg));
  EXPECT_TRUE(calls.empty());
}

TEST_F(CharaEquipServerTest, HeaderMaterialButtonListsTheMaterials) {
  app.Tap(header->materialWindowButton->gameObject());
  UiItemList* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->popupTitleText->text(), "所持素材リスト");
  EXPECT_EQ(list->equipListCtrl->listDataSize, static_cast<int>(root->userData.materialUserDatas.size()));
  auto* plate = list->equipListCtrl->PlateShowing(0);
  ASSERT_NE(plate, nullptr);
  // Row 0 must show the first entry of materialUserDatas, so the list has to keep that order. For
  // a num of 5 the plate reads *5個.
  EXPECT_EQ(plate->numText->text(), "*" + std::to_string(root->userData.materialUserDatas[0].num) + "個");
  Screenshot("list_material_from_header");
  // Material plates only show.
  app.Tap(plate->gameObject());
  app.Frames(5);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
