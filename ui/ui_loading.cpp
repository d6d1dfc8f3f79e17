/*
 * Shows either the label or the gauge, hiding the other. CastData stores the mode and
 * StartUiCommon applies it, so gauge mode needs CastData to run first. SetGaugeValue changes the
 * value without switching modes.
 */
#include "ui/ui_loading.h"

#include "engine/template.h"

namespace Zenfold {

void UiLoading::Deserialize(const engine::TemplateFields& f) {
  loadingLogo = f.ComponentOf<engine::Text>("loadingLogo");
  loadingGauge = f.ComponentOf<engine::Slider>("loadingGauge");
}

void UiLoading::SetGaugeValue(float value) {
  // Does nothing when no slider is bound.
  if (engine::Slider* gauge = loadingGauge.get()) gauge->SetValue(value);
}

void UiLoading::CastData(const UiObject& data) {
  castData = CastAs<UiLoadingCastData>(data);
  if (!castData) castData = std::make_shared<UiLoadingCastData>();
}

void UiLoading::StartUiCommon() {
  engine::GameObject* logo = loadingLogo ? loadingLogo->gameObject() : nullptr;
  engine::GameObject* gauge = loadingGauge ? loadingGauge->gameObject() : nullptr;
  // Without a record the screen falls back to text mode, and either widget may be absent.
  switch (castData ? castData->loadingUiType : UiLoadingType::Text) {
    case UiLoadingType::Gauge:
      if (logo) logo->SetActive(false);
      if (gauge) gauge->SetActive(true);
      break;
    case UiLoadingType::Text:
      if (logo) logo->SetActive(true);
      if (gauge) gauge->SetActive(false);
      break;
  }
}

}  // namespace Zenfold
