/*
 * Fills the header's labels and gives its five buttons their actions. StartUiCommon writes the
 * name and then calls UpdateStatus, which can also be called alone when only the equipment has
 * changed. Actions are fixed in Awake, but the data they show is fetched at the press.
 */
#include "screens/chara_top/ui_header.h"

#include <string>

#include "data/item_utility.h"
#include "engine/template.h"
#include "screens/shared_object.h"
#include "screens/items/ui_item_list.h"
#include "screens/screen_common.h"
#include "sound/sound_utility.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

namespace {

// Puts the value in place of {0}: kHpFormat with "120" gives "HP:120". A label missing from the
// template is skipped.
void SetLabel(engine::Text* label, const char* format, const std::string& value) {
  if (label) label->SetText(FormatText(format, {value}));
}

// Asks for the total anew at every call, so a caller that has changed the equipment must have its
// data in place before refreshing.
std::string Total(CharaParamType type) { return std::to_string(CharaUtility::GetTotalCharaParam(type)); }

}  // namespace

void UiHeader::Deserialize(const engine::TemplateFields& f) {
  userNameText = f.ComponentOf<engine::Text>("userNameText");
  hpText = f.ComponentOf<engine::Text>("hpText");
  atkText = f.ComponentOf<engine::Text>("atkText");
  defText = f.ComponentOf<engine::Text>("defText");
  speedText = f.ComponentOf<engine::Text>("speedText");
  criticalText = f.ComponentOf<engine::Text>("criticalText");
  infoWindowButton = f.ComponentOf<engine::Button>("infoWindowButton");
  materialWindowButton = f.ComponentOf<engine::Button>("materialWindowButton");
  helpButton = f.ComponentOf<engine::Button>("helpButton");
  optionButton = f.ComponentOf<engine::Button>("optionButton");
  rankingButton = f.ComponentOf<engine::Button>("rankingButton");
}

void UiHeader::Awake() {
  UiBase::Awake();
  // The action is moved into the listener, which then owns it; nothing refers back to this
  // function's locals once Awake has returned. Each action must be callable, as it is run without
  // a test.
  auto bind = [](engine::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.AddListener([action = std::move(action)] {
      SoundUtility::PlayDecisionSe();
      action();
    });
  };
  // The notice text is read at the press, so it is the current one; without user data the window
  // gets an empty string.
  bind(infoWindowButton.get(), [] {
    UserData* data = GameUserData();
    UiUtility::StartUI(UI_ID::Ui_PopupTextScroll, data ? data->NotificaionText() : std::string());
  });
  // The owned materials; no end callback: the list only shows them.
  bind(materialWindowButton.get(), [] {
    auto castData = std::make_shared<UiItemList::UiItemListCastData>();
    castData->itemType = ItemType::Material;
    // Materials have no armour slot, hence None.
    castData->armorType = ArmorType::None;
    UiUtility::StartUI(UI_ID::Ui_ItemList, UiObject(castData));
  });
  bind(helpButton.get(), [this] { OpenTutorial(); });
  bind(optionButton.get(), [] { ChangeScene(SceneId::Option); });
  bind(rankingButton.get(), [] { ChangeScene(SceneId::Ranking); });
}

void UiHeader::StartUiCommon() {
  UiBase::StartUiCommon();
  UserData* data = GameUserData();
  // Without user data the label shows the bare prefix "Name:".
  SetLabel(userNameText.get(), kNameFormat, data ? data->UserName() : std::string());
  UpdateStatus();
}

// Depends on no start of the screen: the totals are fetched and all five labels rewritten in one
// go, so they cannot show a mixture of old and new equipment.
void UiHeader::UpdateStatus() {
  SetLabel(hpText.get(), kHpFormat, Total(CharaParamType::Hp));
  SetLabel(atkText.get(), kAtkFormat, Total(CharaParamType::Atk));
  SetLabel(defText.get(), kDefFormat, Total(CharaParamType::Def));
  SetLabel(speedText.get(), kSpeedFormat, Total(CharaParamType::Speed));
  SetLabel(criticalText.get(), kCriticalFormat, Total(CharaParamType::Critical));
}

void UiHeader::OpenTutorial() {
  SharedObject* root = SharedObject::Instance();
  // Does nothing when the game root or its tutorial manager is absent.
  if (TutorialManager* tutorial = root ? root->tutorialManager.get() : nullptr) tutorial->OpenTutorial();
}

}  // namespace Molvex
