// The header across the top of the home screens: the player's name, the five
// parameter totals of the worn equipment and five small buttons (notice,
// materials, help, options, ranking).
#pragma once

#include "data/utility.h"
#include "engine/text.h"
#include "engine/widgets.h"
#include "ui/ui_base.h"

namespace Molvex {

class UiHeader : public Zenfold::UiBase, public Zenfold::HeaderStatusView {
  ENGINE_COMPONENT(UiHeader)
 public:
  static constexpr const char* kNameFormat = "Name:{0}";
  static constexpr const char* kHpFormat = "HP:{0}";
  static constexpr const char* kAtkFormat = "ATK:{0}";
  static constexpr const char* kDefFormat = "DEF:{0}";
  static constexpr const char* kSpeedFormat = "SPD:{0}";
  static constexpr const char* kCriticalFormat = "CRI:{0}";

  engine::Ref<engine::Text> userNameText, hpText, atkText, defText, speedText, criticalText;
  engine::Ref<engine::Button> infoWindowButton, materialWindowButton, helpButton, optionButton, rankingButton;

  // Writes the name (only here) and the totals.
  void StartUiCommon() override;
  // Rewrites the five totals; the name stays.
  void UpdateStatus() override;
  // The tutorial pages, through the game root's tutorial manager.
  void OpenTutorial();

  // Authored fields: the six labels and the five buttons (object paths).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
};

// A profile screen class without content; no screen kind names it.
class UiProfile : public Zenfold::UiBase {
  ENGINE_COMPONENT(UiProfile)
};

}  // namespace Molvex
