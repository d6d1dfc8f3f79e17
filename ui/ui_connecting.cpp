/*
 * Spins the overlay's icon on each update and writes its message; a missing text or spinner is
 * skipped.
 */
#include "ui/ui_connecting.h"

#include <cmath>

#include "engine/template.h"
#include "engine/time.h"

namespace Zenfold {

void UiConnecting::Deserialize(const engine::TemplateFields& f) {
  connectingText = f.ComponentOf<engine::Text>("connectingText");
  connectingSpinner = f.Object("connectingSpinner");
  f.Read("spinnerDegreesPerSecond", spinnerDegreesPerSecond);
}

void UiConnecting::Update() {
  // Real time: the overlay turns even while the game's time scale is 0.
  if (engine::GameObject* s = connectingSpinner.get()) {
    float& r = s->transform().localRotation;
    // fmod keeps the angle within one turn: at 300 degrees per second a frame of 0.1 s takes 350
    // to 20.
    r = std::fmod(r + spinnerDegreesPerSecond * engine::Time::unscaledDeltaTime(), 360.f);
  }
}

void UiConnecting::Awake() {
  UiBase::Awake();
  if (engine::Text* t = connectingText.get()) t->SetText(BaseString);
}

void UiConnecting::AddString(const std::string& addStr) {
  engine::Text* t = connectingText.get();
  if (!t) return;
  // Rebuilt from BaseString, so repeated calls do not pile up.
  t->SetText(addStr.empty() ? BaseString : BaseString + "\n\r(" + addStr + ")");
}

}  // namespace Zenfold
