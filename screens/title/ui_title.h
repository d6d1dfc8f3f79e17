// The title screen: the logo picture, the player character running, and one
// button that starts the game.
#pragma once

#include <functional>
#include <memory>

#include "battle/chara_anim.h"
#include "engine/widgets.h"
#include "ui/ui_base.h"

namespace Molvex {

class UiTitle : public Zenfold::UiBase {
  ENGINE_COMPONENT(UiTitle)
 public:
  // Where the title character stands, relative to its authored position.
  static constexpr float kCharaOffsetX = -420.0f;
  static constexpr int kTitleCharaId = 1;

  engine::Ref<engine::Button> goNext;
  // Set by the title scene; called when goNext is pressed.
  std::function<void()> GoNextSceneCallback;
  std::shared_ptr<CharaAnimParams> _caParam;
  engine::Ref<BaseCharaAnim> _chara;

  void StartUiCommon() override;
  // Authored fields: "goNext" and "_chara" (object paths), "_caParam" (resource path).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  int goNextListener_ = 0;
};

}  // namespace Molvex
