// The option popup over the home screens: sound effects and music each on or
// off, and the way to the credits. A switch takes effect on the sound manager at
// once and is kept in the preference store, where the game root reads it at the
// next start. A tap on the dimming plate closes the popup.
#pragma once

#include "engine/widgets.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiOption : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiOption)
 public:
  // A switch is a volume: on plays at half volume, off is silent.
  static constexpr float kPlayVolume = 0.5f;
  static constexpr float kMuteVolume = 0.0f;

  engine::Ref<engine::Toggle> seToggle, bgmToggle;
  engine::Ref<engine::Button> creditButton;
  bool isSePlay = true;
  bool isBgmPlay = true;

  // Whether the stored switch under `key` is on: any stored value above 0. A key
  // not stored yet is written as on.
  static bool ReadStoredSwitch(const char* key);

  // Reads both switches from the store and sets the toggles to them. A toggle
  // that changes runs its change handler, which stores the same value again.
  void StartUiCommon() override;
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  void OnSeToggle(bool isOn);
  void OnBgmToggle(bool isOn);
  // To the credits behind fades; the popup ends with true, so the option scene
  // does not also return to the equipment scene.
  void OnCreditButton();
};

}  // namespace Molvex
