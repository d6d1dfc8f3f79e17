// The developer scene "Pad" (assets/Scenes/Pad.json): the virtual pad over the
// knight. The stick walks him about the field at a speed that follows the
// stick's deflection, A plays an attack and B a jump. No scene of the game
// leads here; it opens by its engine scene name.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/chara_anim.h"
#include "engine/object.h"
#include "ui/ui_input_virtual_pad.h"

namespace Molvex {

class PadScene : public engine::Component {
  ENGINE_COMPONENT(PadScene)
 public:
  enum class Action { None, Attack, Jump };

  static constexpr int kCharaId = 1;
  static constexpr float kRunSpeed = 14.f;      // canvas pixels per update at full deflection
  static constexpr float kDeadZone = 0.15f;     // deflection below this stands still
  static constexpr int kJumpUpdates = 40;       // as long as the victory hop it shows
  static constexpr float kJumpHeight = 220.f;

  engine::Ref<Zenfold::UiInputVirtualPad> _pad;
  engine::Ref<engine::GameObject> _actor;  // moved by the stick; holds the character
  engine::Ref<BaseCharaAnim> _chara;       // raised by the jump
  std::shared_ptr<CharaAnimParams> _caParam;
  engine::Rect _field{-400, -160, 800, 360};  // where the actor may stand (the ground), in its parent's units

  Action action() const { return action_; }

  // Authored fields: "_pad", "_actor", "_chara" (object paths), "_caParam" (the
  // character animation asset), "_field" ([x, y, w, h]).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Attack();
  void Jump();
  void Walk(const Zenfold::UiInputVirtualPad::PadData& pad);
  void Settle();

  Action action_ = Action::None;
  bool running_ = false;
  int jumpUpdate_ = 0;
  int attackListener_ = 0;
  int jumpListener_ = 0;
};

}  // namespace Molvex
