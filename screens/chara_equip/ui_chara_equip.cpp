/*
 * Lays out the worn pieces on the five slot plates and turns slot input into equip requests. Awake
 * gives each button its item and armour type, so one set of handlers serves weapon and armour
 * alike. A tap runs through OpenItemList, the list's end callback and OnItemSelected to
 * EquipWeapon or EquipArmor, which run as tasks; a long press leads to the detail window. The
 * screen keeps no copy of what is worn: ItemUtility is asked at each redraw and each press.
 */
#include "screens/chara_equip/ui_chara_equip.h"

#include <string>

#include "data/item_utility.h"
#include "data/resource_manager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/text.h"
#include "data/utility.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "screens/items/item_plate_format.h"
#include "screens/items/ui_item_detail.h"
#include "screens/items/ui_item_list.h"
#include "screens/screen_common.h"
#include "ui/ui_utility.h"
#include "sound/sound_utility.h"

namespace Molvex {

using namespace Zenfold;

void UiCharaEquip::Deserialize(const engine::TemplateFields& f) {
  weaponButton = f.ComponentOf<engine::Button>("weaponButton");
  headButton = f.ComponentOf<engine::Button>("headButton");
  armButton = f.ComponentOf<engine::Button>("armButton");
  bodyButton = f.ComponentOf<engine::Button>("bodyButton");
  legButton = f.ComponentOf<engine::Button>("legButton");
  weaponPlate = f.ComponentOf<UiItemListPlate>("weaponPlate");
  headPlate = f.ComponentOf<UiItemListPlate>("headPlate");
  armPlate = f.ComponentOf<UiItemListPlate>("armPlate");
  bodyPlate = f.ComponentOf<UiItemListPlate>("bodyPlate");
  legPlate = f.ComponentOf<UiItemListPlate>("legPlate");
  _chara = f.ComponentOf<BaseCharaAnim>("_chara");
  std::string params;
  // An absent or empty "_caParam" is accepted silently, while a path that loads nothing gives a
  // warning. In both cases the pointer stays null and StartUiCommon leaves the character
  // uninitialised.
  if (f.Read("_caParam", params) && !params.empty()) {
    _caParam = engine::Resources::Load<CharaAnimParams>(params);
    if (!_caParam) f.Warn("_caParam", "names no character animation asset");
  }
}

void UiCharaEquip::Awake() {
  UiBase::Awake();
  BindSlot(weaponButton.get(), ItemType::Weapon, ArmorType::Head);  // the armour type means nothing for weapons
  BindSlot(headButton.get(), ItemType::Armor, ArmorType::Head);
  BindSlot(armButton.get(), ItemType::Armor, ArmorType::Arm);
  BindSlot(bodyButton.get(), ItemType::Armor, ArmorType::Body);
  BindSlot(legButton.get(), ItemType::Armor, ArmorType::Leg);
}

// Both types are captured by value, because the listeners run long after this call has returned. A
// slot without a button is skipped, and a button without a UiCustomButton still takes taps but has
// no long press.
void UiCharaEquip::BindSlot(engine::Button* button, ItemType itemType, ArmorType armorType) {
  if (!button) return;
  button->onClick.AddListener([this, itemType, armorType] {
    SoundUtility::PlayDecisionSe();
    OpenItemList(itemType, armorType);
  });
  auto* custom = button->gameObject()->GetComponent<UiCustomButton>();
  if (!custom) return;
  custom->onLongPress.AddListener([this, itemType, armorType] {
    // Nothing is worn in an empty slot, so there is no detail to show.
    if (itemType == ItemType::Weapon) {
      // The worn piece is looked up when the press happens, not when the slot is bound, so the
      // detail follows whatever was equipped last.
      if (const auto* worn = ItemUtility::GetNowEquipWeapon()) OpenItemDetailWindow(itemType, worn->weaponId, armorType);
    } else if (const auto* worn = ItemUtility::GetNowEquipArmor(armorType)) {
      OpenItemDetailWindow(itemType, worn->armorId, armorType);
    }
  });
}

void UiCharaEquip::StartUiCommon() {
  UiBase::StartUiCommon();
  SetupEquipPlate();
  // Needs both the character object and its animation asset; with either missing the slots still
  // work and only this step is left out.
  if (BaseCharaAnim* chara = _chara.get(); chara && _caParam)
    chara->Initialize(_caParam->GetCharaAnimData(kPlayerCharaId), 0.0f);
}

// Every plate present is written on each call, with either the worn piece or the empty view.
// Skipping an empty slot instead would leave an earlier piece on its plate.
void UiCharaEquip::SetupEquipPlate() {
  if (UiItemListPlate* plate = weaponPlate.get()) {
    if (const auto* weapon = ItemUtility::GetNowEquipWeapon()) plate->SetupWeaponUi(*weapon);
    else plate->SetupEmptyUi();
  }
  // The armour slots differ only in plate and type, so one loop serves them; the weapon has its
  // own record type and is handled above.
  const std::pair<UiItemListPlate*, ArmorType> slots[] = {
      {headPlate.get(), ArmorType::Head}, {armPlate.get(), ArmorType::Arm},
      {bodyPlate.get(), ArmorType::Body}, {legPlate.get(), ArmorType::Leg}};
  for (auto [plate, type] : slots) {
    if (!plate) continue;
    if (const auto* armor = ItemUtility::GetNowEquipArmor(type)) plate->SetupArmorUi(*armor);
    else plate->SetupEmptyUi();
  }
}

// Passes the slot's types to the list as its filter and keeps them in the end callback too, since
// the returned choice has to be matched with the slot it was opened for.
void UiCharaEquip::OpenItemList(ItemType itemType, ArmorType armorType) {
  auto castData = std::make_shared<UiItemList::UiItemListCastData>();
  castData->itemType = itemType;
  castData->armorType = armorType;
  UiBase* list = UiUtility::StartUI(UI_ID::Ui_ItemList, UiObject(castData));
  if (!list) return;
  // The callback runs when the list closes, at a time this screen does not control. It therefore
  // holds a Ref and asks it for the screen again; if that gives null, the choice is dropped.
  engine::Ref<UiCharaEquip> self(this);
  list->UiEndCallback = [self, itemType, armorType](const UiObject& returnObj) {
    if (UiCharaEquip* screen = self.get()) screen->OnItemSelected(itemType, armorType, returnObj);
  };
}

// Filters the result before anything is sent: no result, an id without user data, or the piece
// already worn each end here without a request.
void UiCharaEquip::OnItemSelected(ItemType itemType, ArmorType armorType, const UiObject& returnObj) {
  auto ret = CastAs<UiItemList::UiItemListRetCastData>(returnObj);
  if (!ret) return;  // closed from the dimming plate
  if (!ItemUtility::GetEquipUserData(ret->itemId, ret->itemType)) return;
  if (itemType == ItemType::Armor) {
    const auto* worn = ItemUtility::GetNowEquipArmor(armorType);
    // With armour 12 worn in the slot, choosing 12 again returns here, while choosing 15 starts
    // EquipArmor(15). In an empty slot `worn` is null, so any owned piece goes through.
    if (worn && worn->armorId == ret->itemId) return;
    StartTask(EquipArmor(ret->itemId));
  } else if (itemType == ItemType::Weapon) {
    const auto* worn = ItemUtility::GetNowEquipWeapon();
    if (worn && worn->weaponId == ret->itemId) return;
    StartTask(EquipWeapon(ret->itemId));
  }
}

// The item type and id are enough to name the piece to the detail window, so the armour type goes
// unused.
void UiCharaEquip::OpenItemDetailWindow(ItemType itemType, std::int32_t itemId, ArmorType /*armorType*/) {
  auto castData = std::make_shared<UiItemDetail::UiItemDetailCastData>();
  castData->titleDialog = ItemPlateFormat::DetailTitle(itemType);
  castData->drawItemType = itemType;
  castData->drawingItemId = itemId;
  UiUtility::StartUI(UI_ID::Ui_ItemDetail, UiObject(castData));
}

// The order matters: the reload must wait for the equip call, or it could fetch the items as they
// were before, and the header comes last because its totals are computed from the reloaded
// equipment.
engine::Task UiCharaEquip::EquipWeapon(std::int32_t weaponId) {
  EquipWeaponApiRequest request;
  request.weaponId = weaponId;
  engine::Task call = CallApiAndWait<EquipWeaponApiResponse>(ApiId::equipWeapon, request, nullptr);
  co_await call;
  engine::Task refresh = ApiUtility::CallApiUpdateItem();
  co_await refresh;
  Utility::UpdateHeaderUi();
}

// Follows the same order as EquipWeapon. The request carries only the armour id and not the slot.
engine::Task UiCharaEquip::EquipArmor(std::int32_t armorId) {
  EquipArmorApiRequest request;
  request.armorId = armorId;
  engine::Task call = CallApiAndWait<EquipArmorApiResponse>(ApiId::equipArmor, request, nullptr);
  co_await call;
  engine::Task refresh = ApiUtility::CallApiUpdateItem();
  co_await refresh;
  Utility::UpdateHeaderUi();
}

void UiCharaEquip::Update() {
  // The character's animation is advanced from here once per frame, so it moves only while this
  // screen is being updated.
  if (BaseCharaAnim* chara = _chara.get()) chara->UpdateChara();
}

}  // namespace Molvex
