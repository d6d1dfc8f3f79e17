// The stand-alone battle prototype of the engine scene "Battle": two fighters
// with authored values attack each other on fixed timers, each hit rolls its
// damage locally (DamageCalculation) and lowers the target's HP gauge, and the
// fight stops for good once a gauge is empty, until the reset button reloads
// the scene. It shares the gauges and the damage roll with the replay, none of
// the replay's flow.
//
// [Timing] Counted in frames: about half a second in GameAwake, as long in
// GameStart, then GameBattle, where a fighter of speed s attacks on every
// (s + 1)-th frame, the first time on frame s + 1. Within one frame the player
// acts before the enemy and both act before the end is tested, so a fighter
// emptied by the player's blow still strikes back in that frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/logic/battle_random.h"
#include "battle/replay_hp_gauge.h"
#include "data/chara_battle_param.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "frame/state_machine.h"

namespace Molvex {

// One fighter of the prototype.
class BaseChara : public engine::Component {
  ENGINE_COMPONENT(BaseChara)
 public:
  Zenfold::CharaBattleParam _param;
  engine::Ref<HPGauge> _hpGauge;
  engine::Ref<engine::TweenAnimation> _attackTween;  // the lunge of an attack
  std::int32_t _atkWaitFrame = 0;                    // frames waited since the last attack
  std::function<void()> _onAttackCallback;

  // Keeps the three and fills the gauge: param._hp as maximum and current HP.
  void Initialize(const Zenfold::CharaBattleParam& param, HPGauge* hpGauge, std::function<void()> attackCallback);
  // One frame of the attack timer.
  void UpdateChara();
  // The lunge, then what an attack does.
  void Attack();

  std::int32_t GetAtk() const { return _param._atk; }
  std::int32_t GetDef() const { return _param._def; }
  std::int32_t GetSpeed() const { return _param._speed; }
  // Through the gauge; without one nothing happens and the fighter counts as alive.
  void Damage(int damage);
  bool IsDead() const;

  // Authored field: "_attackTween" (object path of a TweenAnimation).
  void Deserialize(const engine::TemplateFields& f) override;
};

class BattleScene : public engine::Component {
  ENGINE_COMPONENT(BattleScene)
 public:
  enum class GameState : std::int32_t { GameAwake = 0, GameStart = 1, GameBattle = 2, GameFinish = 3 };
  static constexpr int kWaitFrames = 30;  // each waiting state lasts until its frame count passes this
  static constexpr const char* kSceneName = "Battle";

  Zenfold::CharaBattleParam _playerParam, _enemyParam;
  engine::Ref<BaseChara> _player, _enemy;
  engine::Ref<HPGauge> _playerHpGauge, _enemyHpGauge;
  std::int32_t _stateFrame = 0;  // frames since the current state was entered

  BattleScene();

  // Rolls the attacker's damage against the defender and takes it off the defender's gauge.
  void AttackProcess(BaseChara& attacker, BaseChara& defender);
  bool IsBattleFinish() const;
  // Reloads the engine scene "Battle" (the reset button).
  void OnClickReset();

  void InitializeState();
  void UpdateChara();
  GameState state() const { return _stateMachine.state(); }
  // The dice of the damage rolls; seeded from the authored "seed" (1) until replaced.
  void SetRandom(std::unique_ptr<BattleRandom> random) { _random = std::move(random); }
  int lastDamage() const { return lastDamage_; }

  // Authored fields: "_playerParam" / "_enemyParam" ({"_atk", "_def", "_speed", "_hp"}),
  // "_player", "_enemy" (objects with BaseChara), "_playerHpGauge", "_enemyHpGauge"
  // (objects with HPGauge), "_resetButton" (an object with a Button), "seed".
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnEnterWait() { _stateFrame = 0; }
  GameState OnUpdateGameAwake() { return _stateFrame > kWaitFrames ? GameState::GameStart : GameState::GameAwake; }
  GameState OnUpdateGameStart() { return _stateFrame <= kWaitFrames ? GameState::GameStart : GameState::GameBattle; }
  GameState OnUpdateGameBattle();
  GameState OnUpdateGameFinish() { return GameState::GameFinish; }

  Zenfold::StateMachine<GameState> _stateMachine;
  std::unique_ptr<BattleRandom> _random;
  engine::Ref<engine::GameObject> resetButton_;
  int resetListener_ = 0;
  int lastDamage_ = 0;
};

}  // namespace Molvex
