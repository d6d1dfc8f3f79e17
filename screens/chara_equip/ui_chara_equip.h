// The equipment screen, one of the three home screens: the player character
// with the five equipment slots around it (weapon; head, arm, body and leg
// armour). Each start lays the slots out again from the player's data.
//
// A tap on a slot opens the item list of that slot; choosing another piece
// there equips it on the server and redraws the slots and the header. Holding
// a slot opens the detail of the piece worn there. An empty slot (the server
// reported nothing worn there) shows the plate's "未装備" view: a tap still
// opens the list so a piece can be put on, and holding it does nothing, as
// there is no piece to show.
#pragma once

#include <memory>

#include "battle/chara_anim.h"
#include "data/master/master_enums.h"
#include "engine/widgets.h"
#include "net/api_utility.h"
#include "net/records/response_records.h"
#include "screens/items/ui_item_list_plate.h"
#include "ui/ui_base.h"
#include "ui/ui_custom_button.h"

namespace Molvex {

class UiCharaEquip : public Zenfold::UiBase, public Zenfold::EquipSlotsView {
  ENGINE_COMPONENT(UiCharaEquip)
 public:
  // One button and one plate per slot; the plate shows the worn piece.
  engine::Ref<engine::Button> weaponButton, headButton, armButton, bodyButton, legButton;
  engine::Ref<UiItemListPlate> weaponPlate, headPlate, armPlate, bodyPlate, legPlate;
  // The character standing between the slots.
  std::shared_ptr<CharaAnimParams> _caParam;
  engine::Ref<BaseCharaAnim> _chara;

  static constexpr int kPlayerCharaId = 1;

  void StartUiCommon() override;
  // Shows the worn weapon and the worn armour of each slot on its plate. Every
  // reload of the items runs it too (ApiUtility::CallApiUpdateItem), so the
  // slots follow an enhancement made from a slot's detail.
  void SetupEquipPlate() override;
  // Opens the owned weapons (Weapon; armorType ignored) or the owned armour of
  // one slot; the choice made there goes to OnItemSelected.
  void OpenItemList(Zenfold::ItemType itemType, Zenfold::ArmorType armorType);
  void OpenItemDetailWindow(Zenfold::ItemType itemType, std::int32_t itemId, Zenfold::ArmorType armorType);
  // Equips on the server, reloads the items (which redraws the slots), then the header.
  engine::Task EquipWeapon(std::int32_t weaponId);
  engine::Task EquipArmor(std::int32_t armorId);

  // Authored fields: the buttons, the plates and "_chara" (object paths),
  // "_caParam" (resource path). Each plate is an item plate (UiItemListPlate);
  // each button also carries a UiCustomButton for the long press.
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // What the list returned for the slot it was opened for.
  void OnItemSelected(Zenfold::ItemType itemType, Zenfold::ArmorType armorType, const Zenfold::UiObject& returnObj);
  void BindSlot(engine::Button* button, Zenfold::ItemType itemType, Zenfold::ArmorType armorType);
};

}  // namespace Molvex
