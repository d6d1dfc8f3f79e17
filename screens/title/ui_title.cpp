/*
 * Shows the running title character and forwards the button press to the callback set by the
 * scene. Deserialize loads the animation asset that StartUiCommon needs to initialise the
 * character, and Update advances it.
 */
#include "screens/title/ui_title.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "sound/sound_utility.h"

namespace Molvex {

void UiTitle::Deserialize(const engine::TemplateFields& f) {
  goNext = f.ComponentOf<engine::Button>("goNext");
  _chara = f.ComponentOf<BaseCharaAnim>("_chara");
  std::string params;
  if (f.Read("_caParam", params) && !params.empty()) {
    // A missing or empty path gives no warning here; StartUiCommon reports the absent animations.
    _caParam = engine::Resources::Load<CharaAnimParams>(params);
    if (!_caParam) f.Warn("_caParam", "names no character animation asset");
  }
}

void UiTitle::Awake() {
  UiBase::Awake();
  // The button stays usable after a press: a check that stalls on a server
  // error can be started again.
  if (engine::Button* button = goNext.get())
    goNextListener_ = button->onClick.AddListener([this] {
      SoundUtility::PlaySysemSe(1);
      // Calls a copy, so the running function survives even if GoNextSceneCallback is replaced
      // meanwhile.
      if (auto callback = GoNextSceneCallback) callback();
    });
}

void UiTitle::StartUiCommon() {
  UiBase::StartUiCommon();
  BaseCharaAnim* chara = _chara.get();
  // Only the character is left out; the button works without it.
  if (!chara || !_caParam) {
    engine::LogWarning("title screen: no character or no character animations to show");
    return;
  }
  chara->Initialize(_caParam->GetCharaAnimData(kTitleCharaId), kCharaOffsetX);
  chara->PlayAnim(CharaAnimType::Run, nullptr);
}

void UiTitle::Update() {
  if (BaseCharaAnim* chara = _chara.get()) chara->UpdateChara();
}

}  // namespace Molvex
