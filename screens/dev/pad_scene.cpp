/*
 * Moves a character about a bounded field with a virtual pad and lets its two buttons start an
 * attack or a jump. Start hooks the buttons up; each Update reads the stick, walks the actor,
 * advances a running jump and then updates the character. The field action_ ties these together:
 * while it is not None, new actions are refused and walking leaves the animation alone, until
 * Settle clears it.
 */
#include "screens/dev/pad_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"

namespace Molvex {

void PadScene::Deserialize(const engine::TemplateFields& f) {
  _pad = f.ComponentOf<Zenfold::UiInputVirtualPad>("_pad");
  _actor = f.Object("_actor");
  _chara = f.ComponentOf<BaseCharaAnim>("_chara");
  std::string params;
  if (f.Read("_caParam", params) && !params.empty()) {
    _caParam = engine::Resources::Load<CharaAnimParams>(params);
    if (!_caParam) f.Warn("_caParam", "names no character animation asset");
  }
  std::vector<float> field;
  if (f.Read("_field", field)) {
    // The default {-400, -160, 800, 360} lets x run from -400 to 400 and y from -160 to 200. A
    // negative size is refused because std::clamp in Walk needs its lower bound not to exceed the
    // upper one.
    if (field.size() == 4 && field[2] >= 0 && field[3] >= 0) _field = {field[0], field[1], field[2], field[3]};
    else f.Warn("_field", "needs [x, y, w, h] with a size of 0 or more");
  }
}

void PadScene::Start() {
  BaseCharaAnim* chara = _chara.get();
  if (!chara || !_caParam || !_pad || !_actor) {
    engine::LogWarning("pad scene: the pad, the actor, the character or its animations are missing");
    return;
  }
  chara->Initialize(_caParam->GetCharaAnimData(kCharaId), 0.0f);
  Zenfold::UiInputVirtualPad* pad = _pad.get();
  pad->SetEnableInput(true);
  // These handlers capture a bare this, so OnDestroy has to remove them before the scene object
  // goes.
  if (engine::Button* a = pad->_AButton.get()) attackListener_ = a->onClick.AddListener([this] { Attack(); });
  if (engine::Button* b = pad->_BButton.get()) jumpListener_ = b->onClick.AddListener([this] { Jump(); });
}

void PadScene::OnDestroy() {
  if (Zenfold::UiInputVirtualPad* pad = _pad.get()) {
    if (engine::Button* a = pad->_AButton.get()) a->onClick.RemoveListener(attackListener_);
    if (engine::Button* b = pad->_BButton.get()) b->onClick.RemoveListener(jumpListener_);
  }
}

void PadScene::Attack() {
  BaseCharaAnim* chara = _chara.get();
  if (!chara || action_ != Action::None) return;
  action_ = Action::Attack;
  chara->PlayAnim(CharaAnimType::Attack01, [this] {
    // The finish callback repeats while the last frame is held: settle once.
    if (action_ == Action::Attack) Settle();
  });
}

void PadScene::Jump() {
  BaseCharaAnim* chara = _chara.get();
  if (!chara || action_ != Action::None) return;
  action_ = Action::Jump;
  jumpUpdate_ = 0;
  // No finish callback here: Update counts the jump and settles it.
  chara->PlayAnim(CharaAnimType::Win, nullptr);
}

// Back to standing (or running, which the next update decides).
void PadScene::Settle() {
  action_ = Action::None;
  // Needed so that Walk sees a change if the stick is still held and starts Run again; left true,
  // the character would slide along in Idle.
  running_ = false;
  if (BaseCharaAnim* chara = _chara.get()) {
    chara->transform().anchoredPosition.y = 0;
    chara->PlayAnim(CharaAnimType::Idle, nullptr);
  }
}

void PadScene::Walk(const Zenfold::UiInputVirtualPad::PadData& pad) {
  engine::GameObject* actor = _actor.get();
  const bool moving = pad._IsMoving && pad._PadAmount >= kDeadZone;
  if (actor && moving) {
    engine::Vector2& at = actor->transform().anchoredPosition;
    // Deflection is capped at 1, so half deflection scales the direction by 7 and full by 14.
    at += pad._PadDirVec * (kRunSpeed * std::min(pad._PadAmount, 1.f));
    at.x = std::clamp(at.x, _field.x, _field.x + _field.w);
    at.y = std::clamp(at.y, _field.y, _field.y + _field.h);
  }
  BaseCharaAnim* chara = _chara.get();
  // During an attack or jump the actor has already moved above, but its animation stays and
  // running_ keeps its old value.
  if (!chara || action_ != Action::None || moving == running_) return;
  running_ = moving;
  chara->PlayAnim(moving ? CharaAnimType::Run : CharaAnimType::Idle, nullptr);
}

void PadScene::Update() {
  BaseCharaAnim* chara = _chara.get();
  Zenfold::UiInputVirtualPad* pad = _pad.get();
  if (!chara || !pad) return;
  Zenfold::UiInputVirtualPad::PadData data;
  pad->GetDirPadDir(data);
  Walk(data);
  if (action_ == Action::Jump) {
    // A parabola: up and down again in kJumpUpdates updates.
    const float t = static_cast<float>(++jumpUpdate_) / kJumpUpdates;
    // Negative y is up. Update 10 of 40 gives t = 0.25 and y = -165, update 20 the peak of -220,
    // and update 40 is back at 0 and settles.
    chara->transform().anchoredPosition.y = -4.f * kJumpHeight * t * (1.f - t);
    if (jumpUpdate_ >= kJumpUpdates) Settle();
  }
  chara->UpdateChara();
}

}  // namespace Molvex
