// The loading overlay: a "now loading" label during scene changes (text mode),
// a gauge during start-up (gauge mode).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/widgets.h"
#include "ui/ui_base.h"

namespace Zenfold {

class UiLoading : public UiBase {
  ENGINE_COMPONENT(UiLoading)
 public:
  enum class UiLoadingType { Text = 0, Gauge = 1 };
  struct UiLoadingCastData {
    UiLoadingType loadingUiType = UiLoadingType::Text;
    std::vector<std::string> tipsList;  // not shown
  };

  engine::Ref<engine::Text> loadingLogo;
  engine::Ref<engine::Slider> loadingGauge;
  std::shared_ptr<UiLoadingCastData> castData;

  // The gauge's value (write-only, like a setter property).
  void SetGaugeValue(float value);

  // Keeps a UiLoadingCastData; anything else becomes a new record in text mode.
  void CastData(const UiObject& data) override;
  void StartUiCommon() override;
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Zenfold
