/*
 * Shows hit points on two bars: one jumps to the new ratio at once, the other waits and then
 * slides after it. OnDamage changes the value and switches the state machine to DamageWait; each
 * Tick then moves it one step through the wait and the slide until it is back at None. Initialize
 * has to come first, because it sets the maximum that values are clamped to and ratios are divided
 * by.
 */
#include "battle/replay_hp_gauge.h"

#include <algorithm>
#include <string>

#include "engine/template.h"

namespace Molvex {

HPGauge::HPGauge() {
  using S = HpGaugeState;
  _stateMachine.Initialize(S::None);
  _stateMachine.AddState(S::None, [this] { OnEnterNone(); }, [this] { return OnUpdateNone(); }, [this] { OnExitNone(); });
  _stateMachine.AddState(S::DamageWait, [this] { OnEnterDamageWait(); }, [this] { return OnUpdateDamageWait(); },
                         [this] { OnExitDamageWait(); });
  _stateMachine.AddState(S::Damage, [this] { OnEnterDamage(); }, [this] { return OnUpdateDamage(); },
                         [this] { OnExitDamage(); });
  _stateMachine.Start();
}

float HPGauge::Ratio(std::int64_t hp) const {
  if (_maxHp <= 0) return 0.0f;
  return static_cast<float>(hp) / static_cast<float>(_maxHp);
}

void HPGauge::Initialize(int hpMax, int hp) {
  _maxHp = hpMax;
  SetHP(hp);
  _nowhpRatio = Ratio(_nowHp);
}

bool HPGauge::OnDamage(int damageDelta) {
  // 64-bit so that a huge loss (or a huge negative one) cannot wrap around.
  SetHP(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{_nowHp} - damageDelta, 0, std::max(_maxHp, 0))));
  _stateMachine.ChangeState(HpGaugeState::DamageWait);
  return _nowHp <= 0;
}

void HPGauge::SetHP(int hp) {
  _nowHp = std::clamp(hp, 0, std::max(_maxHp, 0));
  _targetHpRatio = Ratio(_nowHp);
  UpdateImage(_gauge.get(), _targetHpRatio);
  if (engine::Text* text = _hpText.get()) text->SetText(std::to_string(_nowHp) + "/" + std::to_string(_maxHp));
}

void HPGauge::UpdateImage(engine::GameObject* image, float ratio) {
  if (!image) return;
  engine::Vector2& scale = image->transform().localScale;
  if (_layoutType == LayoutType::Vertical) scale.y = ratio;
  else scale.x = ratio;
}

void HPGauge::Tick() { _stateMachine.UpdateState(); }

HPGauge::HpGaugeState HPGauge::OnUpdateDamageWait() {
  ++_waitFrame;
  return _waitFrame < kWaitFrames ? HpGaugeState::DamageWait : HpGaugeState::Damage;
}

void HPGauge::OnEnterDamage() {
  _effectFrame = 0;
  // Measured from the ratio the sliding bar has now, which need not be the value before the last
  // hit.
  _deltaRatio = _nowhpRatio - _targetHpRatio;
}

HPGauge::HpGaugeState HPGauge::OnUpdateDamage() {
  ++_effectFrame;
  // From 1.0 to a target of 0.7 the delta is 0.3: halfway gives 0.7 + 0.3 * 0.5 = 0.85, and on the
  // last frame the factor is 0, which lands on the target.
  _nowhpRatio = _targetHpRatio + _deltaRatio * (1.0f - static_cast<float>(_effectFrame) / kEffectFrames);
  UpdateImage(_damageGauge.get(), _nowhpRatio);
  return _effectFrame < kEffectFrames ? HpGaugeState::Damage : HpGaugeState::None;
}

void HPGauge::Deserialize(const engine::TemplateFields& f) {
  _gauge = f.Object("_gauge");
  _damageGauge = f.Object("_damageGauge");
  _hpText = f.ComponentOf<engine::Text>("_hpText");
  f.Read("_layoutType", _layoutType);
}

}  // namespace Molvex
