/*
 * Runs the home menu: each button plays the decision sound and then calls whatever the opening
 * scene has put in its callback. The ended-raid mark is set from the user data at each start, and
 * can also be switched from outside through EndRaidMarkView.
 */
#include "screens/chara_top/ui_chara_top.h"

#include "engine/template.h"
#include "screens/screen_common.h"
#include "sound/sound_utility.h"

namespace Molvex {

void UiCharaTop::Deserialize(const engine::TemplateFields& f) {
  goEquipScene = f.ComponentOf<engine::Button>("goEquipScene");
  goBattleScene = f.ComponentOf<engine::Button>("goBattleScene");
  goOptionScene = f.ComponentOf<engine::Button>("goOptionScene");
  endRaidFlagImage = f.ComponentOf<engine::Image>("endRaidFlagImage");
}

void UiCharaTop::Awake() {
  UiBase::Awake();
  // Takes a pointer to the callback member rather than its value, because the scene assigns the
  // callbacks only after StartUI has handed it the menu. The member is read at each press, and an
  // empty one is skipped.
  auto bind = [](engine::Button* button, std::function<void()> UiCharaTop::*callback, UiCharaTop* self) {
    if (!button) return;
    button->onClick.AddListener([self, callback] {
      SoundUtility::PlayDecisionSe();
      if (auto run = self->*callback) run();
    });
  };
  bind(goEquipScene.get(), &UiCharaTop::GoEquipSceneCallback, this);
  bind(goBattleScene.get(), &UiCharaTop::GoBattleSceneCallback, this);
  bind(goOptionScene.get(), &UiCharaTop::GoOptionSceneCallback, this);
}

void UiCharaTop::StartUiCommon() {
  UiBase::StartUiCommon();
  Zenfold::UserData* data = GameUserData();
  // Without user data the mark is hidden, just as with an empty list.
  SetEnableEndRaidImage(data && !data->endRaidListData.empty());
}

void UiCharaTop::SetEnableEndRaidImage(bool enable) {
  if (engine::Image* mark = endRaidFlagImage.get()) mark->gameObject()->SetActive(enable);
}

}  // namespace Molvex
