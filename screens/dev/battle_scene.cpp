/*
 * Runs a small fight as a state machine that counts in updates. Deserialize finds the fighters,
 * gauges and reset button, and Start hands each fighter its values, its gauge and a callback into
 * AttackProcess. From then on Update drives the states; in GameBattle each fighter counts its own
 * wait and fires the callback, which rolls the damage and passes it to the other fighter's gauge.
 * The gauges hold the current HP, so the end of the fight is read from them and not from the
 * fighters.
 */
#include "screens/dev/battle_scene.h"

#include <nlohmann/json.hpp>

#include "battle/logic/damage_calculation.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace Molvex {

// ---------------------------------------------------------------- BaseChara

void BaseChara::Initialize(const Zenfold::CharaBattleParam& param, HPGauge* hpGauge,
                           std::function<void()> attackCallback) {
  _param = param;
  _hpGauge = hpGauge;
  _onAttackCallback = std::move(attackCallback);
  if (hpGauge) hpGauge->Initialize(param._hp, param._hp);
}

void BaseChara::UpdateChara() {
  // With _speed 2 the count rises to 1 and 2 on the first two updates and the third attacks, then
  // again the sixth and ninth. A speed of 0 or less attacks on every update.
  if (_atkWaitFrame < _param._speed) {
    ++_atkWaitFrame;
    return;
  }
  Attack();
  _atkWaitFrame = 0;
}

void BaseChara::Attack() {
  if (engine::TweenAnimation* tween = _attackTween.get()) tween->Restart();
  if (_onAttackCallback) _onAttackCallback();
}

void BaseChara::Damage(int damage) {
  if (HPGauge* gauge = _hpGauge.get()) gauge->OnDamage(damage);
}

bool BaseChara::IsDead() const {
  const HPGauge* gauge = _hpGauge.get();
  return gauge && gauge->IsDead();
}

void BaseChara::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_attackTween")) _attackTween = f.ComponentOf<engine::TweenAnimation>("_attackTween");
}

// ---------------------------------------------------------------- BattleScene

BattleScene::BattleScene() : _random(std::make_unique<SeededBattleRandom>(1)) {}

// Waits and speeds are counted in updates, so the frame rate sets their real length: at 60 a
// second, a _speed of 59 gives one attack a second.
void BattleScene::Awake() { engine::Time::SetTargetFrameRate(60); }

void BattleScene::Start() {
  BaseChara* player = _player.get();
  BaseChara* enemy = _enemy.get();
  // With either fighter missing, neither gets values or a callback, yet the states below still
  // start.
  if (player && enemy) {
    // The callbacks hold Refs and test them on each call, so an attack does nothing once the scene
    // or a fighter is gone.
    engine::Ref<BattleScene> self(this);
    engine::Ref<BaseChara> p(player), e(enemy);
    player->Initialize(_playerParam, _playerHpGauge.get(), [self, p, e] {
      if (self && p && e) self->AttackProcess(*p, *e);
    });
    enemy->Initialize(_enemyParam, _enemyHpGauge.get(), [self, p, e] {
      if (self && p && e) self->AttackProcess(*e, *p);
    });
  }
  InitializeState();
}

void BattleScene::InitializeState() {
  // A fresh machine drops the states added before, so a repeated call does not add them twice.
  // Only the two waiting states reset _stateFrame on entry and test it; in the later states it
  // just runs on.
  _stateMachine = {};
  _stateMachine.Initialize(GameState::GameAwake);
  auto nothing = [] {};
  _stateMachine.AddState(GameState::GameAwake, [this] { OnEnterWait(); }, [this] { return OnUpdateGameAwake(); }, nothing);
  _stateMachine.AddState(GameState::GameStart, [this] { OnEnterWait(); }, [this] { return OnUpdateGameStart(); }, nothing);
  _stateMachine.AddState(GameState::GameBattle, nothing, [this] { return OnUpdateGameBattle(); }, nothing);
  _stateMachine.AddState(GameState::GameFinish, nothing, [this] { return OnUpdateGameFinish(); }, nothing);
  _stateMachine.Start();
}

void BattleScene::Update() {
  _stateMachine.UpdateState();
  ++_stateFrame;
}

BattleScene::GameState BattleScene::OnUpdateGameBattle() {
  UpdateChara();
  return IsBattleFinish() ? GameState::GameFinish : GameState::GameBattle;
}

void BattleScene::UpdateChara() {
  if (BaseChara* player = _player.get()) player->UpdateChara();
  if (BaseChara* enemy = _enemy.get()) enemy->UpdateChara();
}

void BattleScene::AttackProcess(BaseChara& attacker, BaseChara& defender) {
  lastDamage_ = DamageCalculation::DamageCalc(attacker, defender, *_random).damage;
  defender.Damage(lastDamage_);
}

// A missing gauge never ends the fight; with both missing it stays in GameBattle.
bool BattleScene::IsBattleFinish() const {
  const HPGauge* player = _playerHpGauge.get();
  const HPGauge* enemy = _enemyHpGauge.get();
  return (player && player->IsDead()) || (enemy && enemy->IsDead());
}

void BattleScene::OnClickReset() { engine::World::Get().LoadSceneAsync(kSceneName); }

void BattleScene::OnDestroy() {
  if (engine::GameObject* button = resetButton_.get())
    if (auto* b = button->GetComponent<engine::Button>()) b->onClick.RemoveListener(resetListener_);
}

void BattleScene::Deserialize(const engine::TemplateFields& f) {
  // A missing key leaves the values as they are, and a bad entry costs only itself: {"_atk": 12,
  // "_def": 1.5} sets _atk, warns about _def and leaves _speed and _hp alone.
  auto readParam = [&](const char* key, Zenfold::CharaBattleParam& out) {
    const nlohmann::json* raw = f.Raw(key);
    if (!raw) return;
    if (!raw->is_object()) {
      f.Warn(key, "is not an object of _atk, _def, _speed and _hp");
      return;
    }
    for (auto [name, field] : {std::pair{"_atk", &out._atk}, std::pair{"_def", &out._def},
                               std::pair{"_speed", &out._speed}, std::pair{"_hp", &out._hp}}) {
      auto it = raw->find(name);
      if (it == raw->end()) continue;
      if (it->is_number_integer()) *field = it->get<std::int32_t>();
      else f.Warn(key, (std::string(name) + " is not a whole number").c_str());
    }
  };
  readParam("_playerParam", _playerParam);
  readParam("_enemyParam", _enemyParam);
  if (f.Has("_player")) _player = f.ComponentOf<BaseChara>("_player");
  if (f.Has("_enemy")) _enemy = f.ComponentOf<BaseChara>("_enemy");
  if (f.Has("_playerHpGauge")) _playerHpGauge = f.ComponentOf<HPGauge>("_playerHpGauge");
  if (f.Has("_enemyHpGauge")) _enemyHpGauge = f.ComponentOf<HPGauge>("_enemyHpGauge");
  int seed = 1;
  // Replaces the generator the constructor made with seed 1. A negative seed wraps to unsigned, so
  // -1 becomes 4294967295.
  if (f.Read("seed", seed)) _random = std::make_unique<SeededBattleRandom>(static_cast<std::uint32_t>(seed));
  if (f.Has("_resetButton")) {
    resetButton_ = f.Object("_resetButton");
    if (auto* button = resetButton_ ? resetButton_->GetComponent<engine::Button>() : nullptr) {
      engine::Ref<BattleScene> self(this);
      resetListener_ = button->onClick.AddListener([self] {
        if (self) self->OnClickReset();
      });
    } else {
      f.Warn("_resetButton", "names no object with a Button");
    }
  }
}

}  // namespace Molvex
