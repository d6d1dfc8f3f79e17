/*
 * Keeps the sound effect and music switches in step between the toggles, the preference store and
 * the sound manager. StartUiCommon carries the stored state to the toggles; the change handlers
 * added in Awake carry a toggle's new state to the store and the sound manager. The store holds a
 * volume, not a flag, so a switch is written as 0.5 or 0 and compared with 0 when read back.
 */
#include "screens/option/ui_option.h"

#include "data/save_key.h"
#include "engine/platform.h"
#include "engine/template.h"
#include "frame/scene_change_effect.h"
#include "screens/screen_common.h"
#include "sound/sound_manager.h"
#include "sound/sound_utility.h"

namespace Molvex {

using Zenfold::SaveKey;
using Zenfold::SceneChangeEffect;

namespace {

float SwitchVolume(bool on) { return on ? UiOption::kPlayVolume : UiOption::kMuteVolume; }

}  // namespace

void UiOption::Deserialize(const engine::TemplateFields& f) {
  seToggle = f.ComponentOf<engine::Toggle>("seToggle");
  bgmToggle = f.ComponentOf<engine::Toggle>("bgmToggle");
  creditButton = f.ComponentOf<engine::Button>("creditButton");
}

void UiOption::Awake() {
  UiPopupBase::Awake();
  // Added here and not in StartUiCommon, because the popup is pooled and each further start would
  // add the handlers once more.
  if (auto* toggle = seToggle.get()) toggle->onValueChanged.AddListener([this](bool on) { OnSeToggle(on); });
  if (auto* toggle = bgmToggle.get()) toggle->onValueChanged.AddListener([this](bool on) { OnBgmToggle(on); });
  if (auto* button = creditButton.get()) button->onClick.AddListener([this] { OnCreditButton(); });
}

bool UiOption::ReadStoredSwitch(const char* key) {
  // HasKey tells a key never stored, which counts as on, from a stored 0, which is off.
  if (engine::PlayerPrefs::HasKey(key)) return engine::PlayerPrefs::GetFloat(key) > 0.f;
  engine::PlayerPrefs::SetFloat(key, kPlayVolume);
  return true;
}

void UiOption::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  isSePlay = ReadStoredSwitch(SaveKey::SePlayKey);
  if (auto* toggle = seToggle.get()) toggle->SetIsOn(isSePlay);
  isBgmPlay = ReadStoredSwitch(SaveKey::BgmPlayKey);
  if (auto* toggle = bgmToggle.get()) toggle->SetIsOn(isBgmPlay);
}

void UiOption::OnSeToggle(bool isOn) {
  isSePlay = isOn;
  engine::PlayerPrefs::SetFloat(SaveKey::SePlayKey, SwitchVolume(isSePlay));
  if (SoundManager* sound = GameSound()) sound->SetVolumeSe(SwitchVolume(isSePlay));
  // Heard at the new volume: switching on answers with a sound, switching off is silent.
  if (isSePlay) SoundUtility::PlayDecisionSe();
}

void UiOption::OnBgmToggle(bool isOn) {
  isBgmPlay = isOn;
  engine::PlayerPrefs::SetFloat(SaveKey::BgmPlayKey, SwitchVolume(isBgmPlay));
  if (SoundManager* sound = GameSound()) sound->SetVolumeBgm(SwitchVolume(isBgmPlay));
}

void UiOption::OnCreditButton() {
  SoundUtility::PlayDecisionSe();
  // The scene change is requested before the popup ends, while the result below keeps the option
  // scene from requesting another.
  ChangeScene(Zenfold::SceneId::Credit, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, nullptr, true, false);
  EndUI(Zenfold::UiObject(true));
}

}  // namespace Molvex
