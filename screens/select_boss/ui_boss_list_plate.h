// One open raid as a plate of the boss list: the raid's name, the boss with its
// level and attribute icon, the start time and the time left until then, and
// the raid's best reward. The remaining time is that of the moment the plate
// was filled; nothing refreshes it while the list stays open.
#pragma once

#include "engine/render.h"
#include "engine/text.h"
#include "net/records/response_records.h"
#include "ui/ui_list_plate_base.h"

namespace Molvex {

class UiBossListPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(UiBossListPlate)
 public:
  // Not written by the set-up: it shows what the template gives it.
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Image> enemyAttrImage;
  engine::Ref<engine::Image> topRewardIcon;
  engine::Ref<engine::Text> topRewardName, topRewardNum;
  engine::Ref<engine::Text> questNameText, enemyText, raidTimeText, remainTimeText;

  void SetupBossPlateUi(const Zenfold::RaidResponseData& raidData);

  // Clears the attribute and reward sprites.
  void OnRelease() override;
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Molvex
