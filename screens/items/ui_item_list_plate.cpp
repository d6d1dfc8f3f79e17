/*
 * Fills a plate's widgets from one item record, or from none for an empty slot. The weapon and
 * armour setups share SetupEquipCore, then settle the critical rate, and PackParams finally closes
 * the gaps between the parameter labels; the material and empty setups hide those labels
 * altogether. One plate can be refilled with another kind of item, so each setup sets what it
 * hides as well as what it shows and relies on nothing left by the previous one. Parameter labels
 * are hidden by deactivating their objects, the other texts by disabling the component.
 */
#include "screens/items/ui_item_list_plate.h"

#include "data/item_utility.h"
#include "data/resource_manager.h"
#include "engine/template.h"

namespace Molvex {

namespace {

// Switches the whole object, not just the component. Parameter labels need this form, because
// PackParams tells shown labels from hidden ones by the object's active flag.
void SetObjectActive(engine::Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}

void EnableComponent(engine::Component* c, bool enabled) {
  if (c) c->SetEnabled(enabled);
}

// Gives null when there is no resource manager instance, so callers need no check of their own.
std::shared_ptr<engine::Sprite> ItemIcon(Zenfold::ItemType type, const std::string& name) {
  auto* rm = Zenfold::ResourceManager::Instance();
  return rm ? rm->GetItemIcon(type, name) : nullptr;
}

std::shared_ptr<engine::Sprite> AttrIcon(int attr) {
  auto* rm = Zenfold::ResourceManager::Instance();
  return rm ? rm->GetAttrIcon(attr) : nullptr;
}

}  // namespace

void UiItemListPlate::Deserialize(const engine::TemplateFields& f) {
  iconImage = f.ComponentOf<engine::Image>("iconImage");
  attrImage = f.ComponentOf<engine::Image>("attrImage");
  nameText = f.ComponentOf<engine::Text>("nameText");
  enhancementNumText = f.ComponentOf<engine::Text>("enhancementNumText");
  hpText = f.ComponentOf<engine::Text>("hpText");
  attackText = f.ComponentOf<engine::Text>("attackText");
  defenceText = f.ComponentOf<engine::Text>("defenceText");
  speedText = f.ComponentOf<engine::Text>("speedText");
  criticalRateText = f.ComponentOf<engine::Text>("criticalRateText");
  descriptionText = f.ComponentOf<engine::Text>("descriptionText");
  numText = f.ComponentOf<engine::Text>("numText");
  mustMaterialText = f.ComponentOf<engine::Text>("mustMaterialText");
  equippedRect = f.Object("equippedRect");
  f.Read("PlusColor", PlusColor);
  f.Read("MinusColor", MinusColor);
}

// ParamLabel gives no text for a value that is not to be shown, and the label's object is then
// deactivated. Both colours are passed and the formatter picks one by the value.
void UiItemListPlate::SetParam(const engine::Ref<engine::Text>& label, const char* head, std::int32_t value) {
  engine::Text* text = label.get();
  if (!text) return;
  auto shown = ItemPlateFormat::ParamLabel(head, value, PlusColor, MinusColor);
  text->gameObject()->SetActive(shown.has_value());
  if (shown) text->SetText(*shown);
}

void UiItemListPlate::PackParams() {
  const engine::Ref<engine::Text>* labels[] = {&hpText, &attackText, &defenceText, &speedText, &criticalRateText};
  // The places are read once, before the first packing moves a label. Reading them again later
  // would take already packed positions for the authored ones. A label the template lacks adds no
  // place, so there are as many places as labels present.
  if (!paramPlacesKnown_) {
    for (const auto* label : labels)
      if (engine::Text* t = label->get()) paramPlaces_.push_back(t->transform().anchoredPosition);
    paramPlacesKnown_ = true;
  }
  size_t next = 0;
  for (const auto* label : labels) {
    engine::Text* t = label->get();
    // A hidden label is passed over without using up a place. With HP 120, ATK 0 and DEF 30, HP
    // keeps the first place, ATK is hidden and DEF moves into the second, which was authored for
    // ATK.
    if (!t || !t->gameObject()->activeSelf() || next >= paramPlaces_.size()) continue;
    t->transform().anchoredPosition = paramPlaces_[next++];
  }
}

void UiItemListPlate::SetupWeaponUi(const Zenfold::WeaponResponseData& weaponData) {
  SetupEquipCore(weaponData, Zenfold::ItemType::Weapon);
  // Comes before PackParams, which has to see whether the critical rate label is shown.
  SetParam(criticalRateText, "CRI", weaponData.criticalRate);
  PackParams();
}

void UiItemListPlate::SetupArmorUi(const Zenfold::ArmorResponseData& armorData) {
  SetupEquipCore(armorData, Zenfold::ItemType::Armor);
  // A plate that showed a weapon before would otherwise keep its critical rate.
  SetObjectActive(criticalRateText.get(), false);
  PackParams();
}

// Leaves the critical rate label and the packing to the caller: packing here would run before the
// caller has decided on that label.
void UiItemListPlate::SetupEquipCore(const Zenfold::EquipResponseDataBase& itemData, Zenfold::ItemType itemType) {
  if (auto* icon = iconImage.get()) {
    // SetupEmptyUi may have switched the image off, so setting the sprite alone would not bring it
    // back.
    icon->SetEnabled(true);
    icon->sprite = ItemIcon(itemType, itemData.resourceId);
  }
  if (auto* attr = attrImage.get()) {
    attr->SetEnabled(true);
    attr->sprite = AttrIcon(itemData.attribute);
  }
  if (auto* t = nameText.get()) t->SetText(itemData.name);
  if (auto* t = enhancementNumText.get()) {
    t->SetEnabled(true);
    t->SetText(ItemPlateFormat::EnhancementNum(itemData.enhancement, itemData.enhanceMax));
  }
  SetParam(hpText, "HP", itemData.hp);
  SetParam(attackText, "ATK", itemData.attack);
  SetParam(defenceText, "DEF", itemData.defense);
  SetParam(speedText, "SPD", itemData.speed);
  EnableComponent(descriptionText.get(), false);
  EnableComponent(numText.get(), false);
  if (auto* t = mustMaterialText.get()) {
    t->SetEnabled(true);
    // The formatter asks for owned counts through this callback, so the lookup in the player's
    // items stays out of the formatting code.
    t->SetText(ItemPlateFormat::MustMaterial(itemData, [](std::int32_t id) {
      return Zenfold::ItemUtility::GetHaveCount(Zenfold::ItemType::Material, id);
    }));
  }
  if (auto* marker = equippedRect.get()) marker->SetActive(itemData.equipped);
}

void UiItemListPlate::SetupMaterialUi(const Zenfold::ItemResponseData& itemData) {
  if (auto* icon = iconImage.get()) {
    icon->SetEnabled(true);
    icon->sprite = ItemIcon(Zenfold::ItemType::Material, itemData.resourceId);
  }
  EnableComponent(attrImage.get(), false);
  if (auto* t = nameText.get()) t->SetText(itemData.name);
  EnableComponent(enhancementNumText.get(), false);
  // No packing is needed with every parameter label hidden; the next equipment setup gives places
  // to the labels it shows.
  for (const auto* label : {&hpText, &attackText, &defenceText, &speedText, &criticalRateText})
    SetObjectActive(label->get(), false);
  if (auto* t = descriptionText.get()) {
    t->SetEnabled(true);
    t->SetText(itemData.description);
  }
  if (auto* t = numText.get()) {
    t->SetEnabled(true);
    t->SetText(ItemPlateFormat::MaterialNum(itemData.num));
  }
  EnableComponent(mustMaterialText.get(), false);
  if (auto* marker = equippedRect.get()) marker->SetActive(false);
}

void UiItemListPlate::SetupEmptyUi() {
  // An image without a sprite draws a solid block: switch the icons off so the
  // slot reads as empty.
  if (auto* icon = iconImage.get()) {
    icon->sprite = nullptr;
    icon->SetEnabled(false);
  }
  if (auto* attr = attrImage.get()) {
    attr->sprite = nullptr;
    attr->SetEnabled(false);
  }
  if (auto* t = nameText.get()) t->SetText(kEmptySlotText);
  EnableComponent(enhancementNumText.get(), false);
  for (const auto* label : {&hpText, &attackText, &defenceText, &speedText, &criticalRateText})
    SetObjectActive(label->get(), false);
  EnableComponent(descriptionText.get(), false);
  EnableComponent(numText.get(), false);
  EnableComponent(mustMaterialText.get(), false);
  if (auto* marker = equippedRect.get()) marker->SetActive(false);
}

// Lets go of the plate's shared references to the sprites, so a released plate does not keep them
// in memory. The next setup assigns them again.
void UiItemListPlate::OnRelease() {
  UiListPlateBase::OnRelease();
  if (auto* icon = iconImage.get()) icon->sprite = nullptr;
  if (auto* attr = attrImage.get()) attr->sprite = nullptr;
}

}  // namespace Molvex
