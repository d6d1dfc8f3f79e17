// One fighter's hit points as a bar with a number, each loss shown in two
// stages: the HP bar drops at once, while the damage bar behind it holds the
// old level for 30 frames and then shrinks to the new level in 30 more.
//
// [Timing] The gauge counts its own frames (Update), not the replay's logic
// updates, so it looks the same at every replay speed. A bar's fill is its
// local scale along the layout's axis, so it shrinks toward its pivot.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/text.h"
#include "frame/state_machine.h"

namespace Molvex {

class HPGauge : public engine::Component {
  ENGINE_COMPONENT(HPGauge)
 public:
  enum class LayoutType : std::int32_t { Horizontal = 0, Vertical = 1 };
  enum class HpGaugeState : std::int32_t { None = 0, DamageWait = 1, Damage = 2 };
  static constexpr int kWaitFrames = 30;    // the damage bar holds the old level
  static constexpr int kEffectFrames = 30;  // then shrinks to the new one

  engine::Ref<engine::GameObject> _gauge;        // the HP bar
  engine::Ref<engine::GameObject> _damageGauge;  // drawn behind it
  LayoutType _layoutType = LayoutType::Horizontal;
  engine::Ref<engine::Text> _hpText;

  std::int32_t _maxHp = 0;
  std::int32_t _nowHp = 0;
  float _targetHpRatio = 0;  // the HP bar's fill
  float _nowhpRatio = 0;     // the damage bar's fill
  float _deltaRatio = 0;     // the drop the damage bar animates

  HPGauge();

  // Both bars' targets from hp / hpMax; the damage bar's image keeps its fill
  // until the first loss.
  void Initialize(int hpMax, int hp);
  // Removes `damageDelta` HP and (re)starts the two-stage display; true when
  // HP is now 0. A negative loss from bad data heals, never above the maximum.
  bool OnDamage(int damageDelta);
  // HP kept within 0 and the maximum; the HP bar and the number at once.
  void SetHP(int hp);
  bool IsDead() const { return _nowHp <= 0; }
  void UpdateImage(engine::GameObject* image, float ratio);
  HpGaugeState state() const { return _stateMachine.state(); }

  // One frame of the display (Update calls it).
  void Tick();

  // Authored fields: "_gauge", "_damageGauge", "_hpText" (object paths) and
  // "_layoutType" (0 horizontal, 1 vertical).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override { Tick(); }

 private:
  // hp / max; a maximum of 0 or less (no such raid comes from the server) shows an empty bar.
  float Ratio(std::int64_t hp) const;

  void OnEnterNone() {}
  HpGaugeState OnUpdateNone() { return HpGaugeState::None; }
  void OnExitNone() {}
  void OnEnterDamageWait() { _waitFrame = 0; }
  HpGaugeState OnUpdateDamageWait();
  void OnExitDamageWait() {}
  void OnEnterDamage();
  HpGaugeState OnUpdateDamage();
  void OnExitDamage() {}

  Zenfold::StateMachine<HpGaugeState> _stateMachine;
  int _waitFrame = 0;
  int _effectFrame = 0;
};

}  // namespace Molvex
