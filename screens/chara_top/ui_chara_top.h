// The home menu: the buttons to the equipment, to the raids and a third one,
// over the home background; a mark on the raid button while a raid's result
// waits to be collected.
#pragma once

#include <functional>

#include "engine/widgets.h"
#include "net/api_utility.h"
#include "ui/ui_base.h"

namespace Molvex {

class UiCharaTop : public Zenfold::UiBase, public Zenfold::EndRaidMarkView {
  ENGINE_COMPONENT(UiCharaTop)
 public:
  engine::Ref<engine::Button> goEquipScene, goBattleScene, goOptionScene;
  // What the three buttons lead to; set by the scene that opens the menu.
  std::function<void()> GoEquipSceneCallback, GoBattleSceneCallback, GoOptionSceneCallback;
  engine::Ref<engine::Image> endRaidFlagImage;

  // The mark shows while UserData holds at least one ended raid.
  void StartUiCommon() override;
  void SetEnableEndRaidImage(bool enable) override;

  // Authored fields: the three buttons and "endRaidFlagImage" (object paths).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
};

}  // namespace Molvex
