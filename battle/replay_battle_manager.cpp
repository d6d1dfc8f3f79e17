/*
 * Plays back a finished raid by running a state machine and two characters in lockstep.
 * InitializeBattle loads the queue, gauges and characters and must come before Update has any
 * effect. From then on each Step runs the current state, which in Battle takes the next command
 * off the queue, and then the characters, whose motion-end callbacks deliver the damage number,
 * hit effect and gauge loss. The expired wait in Finish and the finish button both lead to
 * FinishBattle, which runs finishAction if set and otherwise changes the scene.
 */
#include "battle/replay_battle_manager.h"

#include <charconv>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"
#include "frame/scene_transition_manager.h"
#include "sound/sound_utility.h"
#include "util/text_format.h"

namespace Molvex {

namespace {

using Command = BattleCommandData::CommandType;
using Action = BattleCommandData::ActionType;

}  // namespace

BattleManager::BattleManager() { _stateMachine.Initialize(BattleState::Start); }

void BattleManager::Awake() {
  // The listeners hold a checked reference instead of `this`, so a click that arrives after the
  // component is gone does nothing.
  engine::Ref<BattleManager> self(this);
  if (engine::Button* speed = _speedButton.get())
    speed->onClick.AddListener([self] { if (self) self->OnClickBattleSpeed(); });
  if (engine::Button* finish = _finishButton.get())
    finish->onClick.AddListener([self] { if (self) self->OnClickBattleFinish(); });
}

int BattleManager::ResolveEnemyCharaId(const std::string& resourceId) const {
  if (!_charaAnimParams) return 0;
  int id = 0;
  const auto [end, err] = std::from_chars(resourceId.data(), resourceId.data() + resourceId.size(), id);
  // The whole string has to be a number with animation data behind it. "12" passes if character 12
  // exists; "12a" fails because parsing stops before the end, and an empty string fails with an
  // error.
  if (err == std::errc() && end == resourceId.data() + resourceId.size() &&
      _charaAnimParams->GetCharaAnimData(id))
    return id;
  // The first entry that is not the player's stands in for the boss; 0 means that there is none.
  for (const CharaAnimData& data : _charaAnimParams->_charaAnimDatas)
    if (data._id != kPlayerCharaId) {
      engine::LogWarning("battle replay: boss resourceId \"", resourceId, "\" names no character; showing ", data._id);
      return data._id;
    }
  engine::LogWarning("battle replay: no boss character in the animation data");
  return 0;
}

void BattleManager::InitializeBattle(const EndRaidResponseData& raidData, const std::string& userName) {
  _targetRaidData = raidData;
  if (engine::Text* header = _headerText.get()) header->SetText(raidData.name);
  if (HPGauge* gauge = _playerHpGauge.get()) gauge->Initialize(raidData.hp, raidData.hp);
  if (HPGauge* gauge = _enemyHpGauge.get()) gauge->Initialize(raidData.enemyHp, raidData.enemyHp);
  _battleCommandQueue = CreateBattleCommands(raidData.history);
  if (_charaAnimParams) {
    if (BaseCharaAnim* player = _player.get()) player->Initialize(_charaAnimParams->GetCharaAnimData(kPlayerCharaId), 0);
    enemyCharaId_ = ResolveEnemyCharaId(raidData.resourceId);
    if (BaseCharaAnim* enemy = _enemy.get()) enemy->Initialize(_charaAnimParams->GetCharaAnimData(enemyCharaId_), 0);
  } else {
    engine::LogWarning("battle replay: no character animation data");
  }
  InitializeState();
  SetSpeedButtonText();
  if (BattleLog* log = _battleLog.get()) log->Initialize(userName, raidData.enemyName);
  // Set last, so Update plays no command until the queue, gauges and log names are in place.
  initialized_ = true;
}

void BattleManager::InitializeState() {
  _stateMachine.Initialize(BattleState::Start);
  // A second InitializeBattle reuses the states: their lambdas hold only `this` and read the queue
  // and counters afresh.
  if (!statesAdded_) {
    statesAdded_ = true;
    _stateMachine.AddState(BattleState::Start, [this] { OnEnterStart(); }, [this] { return OnUpdateStart(); },
                           [this] { OnExitStart(); });
    _stateMachine.AddState(BattleState::Battle, [this] { OnEnterBattle(); }, [this] { return OnUpdateBattle(); },
                           [this] { OnExitBattle(); });
    _stateMachine.AddState(BattleState::Finish, [this] { OnEnterFinish(); }, [this] { return OnUpdateFinish(); },
                           [this] { OnExitFinish(); });
  }
  _stateFrame = 0;
  _stateMachine.Start();
}

void BattleManager::OnEnterStart() {
  if (::EffectManager* effects = _effectManager.get()) effects->PlayTextAnim(std::string(kStartBanner), nullptr);
}

BattleManager::BattleState BattleManager::OnUpdateBattle() {
  UpdateCommand();
  // The queue is already empty when the last command has just started, so its motion plays out
  // during the wait in Finish. An empty history leaves Battle on its first update.
  return _battleCommandQueue.empty() ? BattleState::Finish : BattleState::Battle;
}

BattleManager::BattleState BattleManager::OnUpdateFinish() {
  // Equality lets the wait end once: _stateFrame keeps growing after it, and >= would call
  // FinishBattle on each later update. At speed 3 the 300 updates take 100 frames.
  if (_stateFrame == kFinishWaitUpdates) FinishBattle();
  return BattleState::Finish;
}

void BattleManager::Update() {
  if (initialized_) Step();
}

void BattleManager::Step() {
  // States and characters alternate within a frame. At speed 2 a motion that ends in the first
  // round can free both characters, and the next command then starts in the second round.
  for (int i = 0; i < _battleSpeed; ++i) {
    UpdateState();
    if (BaseCharaAnim* player = _player.get()) player->UpdateChara();
    if (BaseCharaAnim* enemy = _enemy.get()) enemy->UpdateChara();
  }
}

void BattleManager::UpdateState() {
  _stateMachine.UpdateState();
  ++_stateFrame;
}

bool BattleManager::IsIdle() const {
  // A missing character cannot hold the replay up.
  const BaseCharaAnim* player = _player.get();
  const BaseCharaAnim* enemy = _enemy.get();
  return (!player || player->IsIdle()) && (!enemy || enemy->IsIdle());
}

void BattleManager::UpdateCommand() {
  if (!IsIdle() || _battleCommandQueue.empty()) return;
  // Copied before the pop, which destroys the queue's own element.
  BattleCommandData command = _battleCommandQueue.front();
  _battleCommandQueue.pop_front();
  PlayCommand(command);
}

void BattleManager::PlayCommand(const BattleCommandData& command) {
  if (BattleLog* log = _battleLog.get()) log->AddLog(command);
  BaseCharaAnim* attacker = nullptr;
  BaseCharaAnim* defender = nullptr;
  engine::Ref<HPGauge> gauge;
  switch (command._commandType()) {
    case Command::PlayerToEnemy:
    case Command::OtherToEnemy:
      attacker = _player.get(), defender = _enemy.get(), gauge = _enemyHpGauge;
      break;
    case Command::EnemyToPlayer:
      attacker = _enemy.get(), defender = _player.get(), gauge = _playerHpGauge;
      break;
    default:
      return;
  }
  const Action action = command._actionType();
  if (action != Action::Attack && action != Action::Critical && action != Action::Kill) return;

  // The motion-end callbacks outlive nothing: they belong to the characters of
  // this scene and check this component before touching it.
  engine::Ref<BattleManager> self(this);
  engine::Ref<BaseCharaAnim> attackerRef(attacker), defenderRef(defender);
  // The shared ending of all three actions, run when the attacker's motion ends, or at once if
  // there is no attacker, so the gauge still drops. It holds its own copy of the command because
  // PlayCommand may have returned by then; `after` is the attacker's next motion.
  auto step = [self, attackerRef, defenderRef, gauge, command](CharaAnimType after) {
    if (!self) return;
    self->PlayDamageEffect(defenderRef.get(), command);
    if (BaseCharaAnim* chara = attackerRef.get()) chara->PlayAnim(after, nullptr);
    if (HPGauge* target = gauge.get()) target->OnDamage(command._param());
  };
  if (action == Action::Kill) {
    // The defender falls after one full idle cycle.
    if (defender)
      defender->PlayAnim(CharaAnimType::Idle, [defenderRef] {
        if (BaseCharaAnim* chara = defenderRef.get()) chara->PlayAnim(CharaAnimType::Death, nullptr);
      });
    if (attacker) attacker->PlayAnim(CharaAnimType::Attack03, [step] { step(CharaAnimType::Win); });
    else step(CharaAnimType::Win);
    return;
  }
  const CharaAnimType motion = action == Action::Critical ? CharaAnimType::Attack02 : CharaAnimType::Attack01;
  if (attacker) attacker->PlayAnim(motion, [step] { step(CharaAnimType::Idle); });
  else step(CharaAnimType::Idle);
}

// Without a defender the number gets no target and keeps the place EffectManager gave it. The
// burst goes to the side that was hit: the player's for EnemyToPlayer, otherwise the enemy's.
void BattleManager::PlayDamageEffect(BaseCharaAnim* defender, const BattleCommandData& command) {
  if (::EffectManager* effects = _effectManager.get())
    effects->PlayDamageNumber(defender ? defender->GetEffectPoint() : nullptr, command._param(),
                              command._actionType() == Action::Critical);
  HitEffectController* hit =
      command._commandType() == Command::EnemyToPlayer ? _playerHitEffect.get() : _enemyHitEffect.get();
  if (hit) hit->Play();
}

void BattleManager::OnClickBattleSpeed() {
  SoundUtility::PlaySysemSe(1);  // the button select sound
  _battleSpeed += 1;
  if (_battleSpeed > MaxBattleSpeed) _battleSpeed = 1;
  // Scaled time follows the speed, so a hit burst of 0.5 scaled seconds lasts about 0.17 real
  // seconds at speed 3.
  engine::Time::SetTimeScale(static_cast<float>(_battleSpeed));
  SetSpeedButtonText();
}

void BattleManager::SetSpeedButtonText() {
  std::string text;
  for (int i = 0; i < _battleSpeed; ++i) text = Zenfold::FormatText("{0}{1}︎", {text, std::string(kSpeedMark)});
  if (engine::Text* label = _speedText.get()) label->SetText(text);
}

void BattleManager::OnClickBattleFinish() {
  SoundUtility::PlaySysemSe(1);  // the button select sound
  FinishBattle();
}

// The count goes up before finishAction runs, so the action already finds its own call in
// FinishCount(). A set action replaces the scene change, and without a transition manager nothing
// more happens.
void BattleManager::FinishBattle() {
  ++finishCount_;
  if (finishAction) {
    finishAction();
    return;
  }
  if (auto* transitions = Zenfold::SceneTransitionManager::Instance())
    transitions->ChangeScene(Zenfold::SceneId::BattleResult, Zenfold::SceneChangeEffect::ToBlack1,
                             Zenfold::SceneChangeEffect::ToBlack0, nullptr, /*isDrawLoadingUi=*/true,
                             /*isUnloadAsset=*/true);
}

void BattleManager::Deserialize(const engine::TemplateFields& f) {
  _player = f.ComponentOf<BaseCharaAnim>("_player");
  _enemy = f.ComponentOf<BaseCharaAnim>("_enemy");
  _playerHitEffect = f.ComponentOf<HitEffectController>("_playerHitEffect");
  _enemyHitEffect = f.ComponentOf<HitEffectController>("_enemyHitEffect");
  _effectManager = f.ComponentOf<::EffectManager>("_effectManager");
  _battleLog = f.ComponentOf<BattleLog>("_battleLog");
  _headerText = f.ComponentOf<engine::Text>("_headerText");
  _speedText = f.ComponentOf<engine::Text>("_speedText");
  _speedButton = f.ComponentOf<engine::Button>("_speedButton");
  _finishButton = f.ComponentOf<engine::Button>("_finishButton");
  _playerHpGauge = f.ComponentOf<HPGauge>("_playerHpGauge");
  _enemyHpGauge = f.ComponentOf<HPGauge>("_enemyHpGauge");
  std::string params;
  // A missing or empty path passes quietly here and is reported by InitializeBattle; a path that
  // fails to load is reported here as well.
  if (f.Read("_charaAnimParams", params) && !params.empty()) {
    _charaAnimParams = engine::Resources::Load<CharaAnimParams>(params);
    if (!_charaAnimParams) f.Warn("_charaAnimParams", "names no character animation data");
  }
}

}  // namespace Molvex
