// The battle replay: turns an ended raid's history into a queue of playback
// commands and plays them one by one (attack motion, then damage number, hit
// burst and gauge drop), then, 300 logic updates after the last command
// started, finishes the replay.
//
// [Timing] One frame runs _battleSpeed logic updates (1 to 3); each is one
// state update followed by one update of each character, so commands, motions
// and the finishing wait all speed up, while the gauges run on their own
// frames. Motion-end callbacks run inside the character updates, after that
// update's state step.
//
// [Commands] A command starts only when both characters are idle. The other
// participants' hits are shown as the player's. A command of an unknown type
// or action adds its log line and nothing else. After a Kill the felled
// character is never idle again, so nothing after it plays.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "battle/chara_anim.h"
#include "battle/logic/battle_command.h"
#include "battle/replay_battle_log.h"
#include "battle/replay_effects.h"
#include "battle/replay_hp_gauge.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widgets.h"
#include "frame/state_machine.h"
#include "net/records/response_records.h"

namespace Molvex {

class BattleManager : public engine::Component {
  ENGINE_COMPONENT(BattleManager)
 public:
  enum class BattleState : std::int32_t { Start = 0, Battle = 1, Finish = 2 };
  using EndRaidResponseData = Zenfold::GetEndRaidListApiResponse::EndRaidResponseData;
  static constexpr int MaxBattleSpeed = 3;
  static constexpr int kFinishWaitUpdates = 300;
  static constexpr int kPlayerCharaId = 1;
  static constexpr std::string_view kStartBanner = "バトル開始！";
  static constexpr std::string_view kSpeedMark = "▶︎";  // U+25B6 U+FE0E

  struct CharaStatus {
    std::int32_t _hp = 0;
    std::int32_t _maxHp = 0;
  };

  std::int32_t _stateFrame = 0;  // logic updates since entering Finish (or since start)
  EndRaidResponseData _targetRaidData;
  std::deque<BattleCommandData> _battleCommandQueue;
  engine::Ref<BaseCharaAnim> _player, _enemy;
  engine::Ref<HitEffectController> _playerHitEffect, _enemyHitEffect;
  engine::Ref<::EffectManager> _effectManager;
  std::shared_ptr<CharaAnimParams> _charaAnimParams;
  engine::Ref<BattleLog> _battleLog;
  engine::Ref<engine::Text> _headerText, _speedText;
  engine::Ref<engine::Button> _speedButton, _finishButton;
  std::int32_t _battleSpeed = 1;
  engine::Ref<HPGauge> _playerHpGauge, _enemyHpGauge;

  // What finishing does: by default the change back to the battle result
  // (black fades, loading overlay, unused assets released).
  std::function<void()> finishAction;

  BattleManager();

  // Gauges full, queue filled, characters entering, banner queued, speed
  // label, log names; the replay runs from the next frame. A boss resourceId
  // that names no character (or is no number) falls back to the first boss of
  // the animation data, with one warning, so the battle still shows.
  void InitializeBattle(const EndRaidResponseData& raidData, const std::string& userName);
  void OnClickBattleSpeed();
  void OnClickBattleFinish();

  // One frame of the replay: _battleSpeed logic updates.
  void Step();
  BattleState state() const { return _stateMachine.state(); }
  bool IsInitialized() const { return initialized_; }
  int FinishCount() const { return finishCount_; }
  // The character id the boss is shown with.
  int EnemyCharaId() const { return enemyCharaId_; }

  // Authored fields: object paths of every reference above and
  // "_charaAnimParams" (the asset path).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void UpdateState();
  void UpdateCommand();
  bool IsIdle() const;
  void PlayCommand(const BattleCommandData& command);
  void PlayDamageEffect(BaseCharaAnim* defender, const BattleCommandData& command);
  void InitializeState();
  void SetSpeedButtonText();
  void FinishBattle();
  int ResolveEnemyCharaId(const std::string& resourceId) const;

  void OnEnterStart();
  BattleState OnUpdateStart() { return BattleState::Battle; }
  void OnExitStart() {}
  void OnEnterBattle() {}
  BattleState OnUpdateBattle();
  void OnExitBattle() {}
  void OnEnterFinish() { _stateFrame = 0; }
  BattleState OnUpdateFinish();
  void OnExitFinish() {}

  Zenfold::StateMachine<BattleState> _stateMachine;
  bool initialized_ = false;
  bool statesAdded_ = false;
  int finishCount_ = 0;
  int enemyCharaId_ = 0;
};

}  // namespace Molvex
