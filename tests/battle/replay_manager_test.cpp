// The replay driver on the shipped battle screen: the order of a battle,
// speed, the finishing wait, bad data, and the scene's end task.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/template.h"
#include "replay_fixture.h"

namespace {

using namespace Molvex;
using History = BattleCommandData::RaidHistoryResponseData;
using State = BattleManager::BattleState;
const std::string kMark = "▶︎︎";  // the triangle and two text-presentation selectors

// Gives each test a battle scene freshly built from its template. A test may call SetUp again to
// start over: the base class clears the world, so both pointers are fetched anew and those kept
// from before must not be used.
class ReplayManagerTest : public ReplayEngineTest {
 protected:
  void SetUp() override {
    ReplayEngineTest::SetUp();
    engine::GameObject* controller = engine::ObjectTemplate::Instantiate("Scene/BattleReplayScene");
    ASSERT_NE(controller, nullptr);
    scene = controller->GetComponent<BattleReplayScene>();
    ASSERT_NE(scene, nullptr);
    manager = scene->_battleManager.get();
    ASSERT_NE(manager, nullptr);
    // A do-nothing default, so a battle that reaches its end has something to call. Tests that
    // count finishes replace it after SetUp.
    manager->finishAction = [] {};
  }

  // A history entry is {type, damage, action}. Type 1 is the player's hit, 2 the boss's and 3
  // another player's; action 1 is a normal attack, 2 a critical and 3 the kill. So {2, 40, 1}
  // takes 40 from the player.
  static BattleManager::EndRaidResponseData Raid(std::vector<History> history, int hp = 500, int enemyHp = 1000,
                                                 std::string resourceId = "101") {
    BattleManager::EndRaidResponseData raid;
    raid.name = "灼熱の竜 討伐戦";
    raid.enemyName = "B";
    raid.hp = hp;
    raid.enemyHp = enemyHp;
    raid.resourceId = std::move(resourceId);
    raid.history = std::move(history);
    return raid;
  }
  // Every log entry ends in a newline, so counting newlines gives the number of commands played so
  // far.
  int LogLines() const {
    const std::string log = manager->_battleLog->_logText();
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }
  // Frames until `done` holds; false after `limit` frames.
  template <class F>
  static bool FramesUntil(F done, int limit = 60 * 60) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // default limit of 3600 frames is a minute at 60 per second, and turns a stuck replay into a
    // failure instead of a hang.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  static CharaAnimType Motion(const engine::Ref<BaseCharaAnim>& chara) { return chara->_targetMotion->_animType; }

  BattleManager* manager = nullptr;
  BattleReplayScene* scene = nullptr;
};

// The boss goes 1000, 900, 0 and the player 500, 460. A log line appears when its command is
// dequeued, before its damage lands, which is why each check sees the previous hit on the gauge
// but not the new one.
TEST_F(ReplayManagerTest, WorkedBattlePlaysEachCommandInTurnAndTheBossFallsAfterOneIdleCycle) {
  manager->InitializeBattle(Raid({{1, 100, 1}, {2, 40, 1}, {1, 900, 3}}), "A");
  EXPECT_EQ(manager->_headerText->text(), "灼熱の竜 討伐戦");
  EXPECT_EQ(manager->_enemyHpGauge->_hpText->text(), "1000/1000");
  EXPECT_EQ(manager->_playerHpGauge->_hpText->text(), "500/500");

  // Each command starts once the previous attack is over and its damage is on the gauge.
  ASSERT_TRUE(FramesUntil([&] { return LogLines() == 2; }));
  EXPECT_EQ(manager->_enemyHpGauge->_hpText->text(), "900/1000");
  // The boss's attack has just been logged, but its 40 has not landed yet.
  EXPECT_EQ(manager->_playerHpGauge->_nowHp, 500);
  ASSERT_TRUE(FramesUntil([&] { return LogLines() == 3; }));
  EXPECT_EQ(manager->_playerHpGauge->_hpText->text(), "460/500");
  EXPECT_EQ(manager->_enemyHpGauge->_nowHp, 900);

  // The finishing blow: the boss idles one whole cycle from its first frame, then dies.
  EXPECT_EQ(Motion(manager->_enemy), CharaAnimType::Idle);
  // A node lasts _frame + 1 updates. Nodes with _frame 4 and 9 would make a cycle of 5 + 10 = 15,
  // of which 14 remain to be stepped here.
  int idleCycle = 0;
  for (const MotionNode& node : manager->_enemy->_animDataDic.at(CharaAnimType::Idle)->_motionNodes)
    idleCycle += node._frame + 1;
  int frames = 0;
  while (Motion(manager->_enemy) != CharaAnimType::Death && frames < 600) Frames(1), ++frames;
  EXPECT_EQ(frames, idleCycle - 1);  // the update that dequeued the Kill was the cycle's first

  ASSERT_TRUE(FramesUntil([&] { return Motion(manager->_player) == CharaAnimType::Win; }));
  EXPECT_EQ(manager->_enemyHpGauge->_hpText->text(), "0/1000");
  // The newest entry comes first, so the killing blow heads the log and the opening attack closes
  // it.
  EXPECT_EQ(manager->_battleLog->_logText(),
            "AがBに止めを刺した、900ダメージを与えた\n"
            "BがAに攻撃、40ダメージを与えた\n"
            "AがBに攻撃、100ダメージを与えた\n");
  // Two more seconds show that both end poses hold and do not fall back to idle.
  Frames(120);
  EXPECT_EQ(Motion(manager->_player), CharaAnimType::Win);
  EXPECT_EQ(Motion(manager->_enemy), CharaAnimType::Death);
}

TEST_F(ReplayManagerTest, TheStartBannerIsQueuedOnceWhenTheReplayIsSetUp) {
  manager->InitializeBattle(Raid({{1, 10, 1}}), "A");
  ASSERT_EQ(manager->_effectManager->animControllerList.size(), 1u);
  // The size check above must come first, as front() on an empty list is undefined. The cast
  // relies on the start banner being the one entry queued by the setup.
  auto* banner = static_cast<TextAnimController*>(manager->_effectManager->animControllerList.front().get());
  EXPECT_EQ(banner->textObj->text(), "バトル開始！");
  Frames(400);
  EXPECT_FALSE(manager->_effectManager->IsPlaying());
}

// Three presses from speed 1 give 2, 3 and back to 1, with one mark per speed step in the label.
TEST_F(ReplayManagerTest, SpeedButtonCyclesOneTwoThreeAndSetsTheTimeScale) {
  manager->InitializeBattle(Raid({}), "A");
  EXPECT_EQ(manager->_speedText->text(), kMark);
  struct Step { int speed; std::string text; };
  for (const Step& s : {Step{2, kMark + kMark}, Step{3, kMark + kMark + kMark}, Step{1, kMark}}) {
    manager->OnClickBattleSpeed();
    EXPECT_EQ(manager->_battleSpeed, s.speed);
    EXPECT_EQ(manager->_speedText->text(), s.text);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), static_cast<float>(s.speed));
  }
}

// The wait is counted in scaled time: 300 frames at speed 1, 150 at 2 and 100 at 3 all come to 300
// updates.
TEST_F(ReplayManagerTest, TheFinishingWaitIsThreeHundredUpdatesAtEverySpeed) {
  struct Case { int presses; int frames; };
  for (Case c : {Case{0, 300}, Case{1, 150}, Case{2, 100}}) {
    SCOPED_TRACE(c.presses);
    // A fresh scene for each case also puts the time scale back to 1, so the presses count from
    // speed 1.
    SetUp();
    int finished = 0;
    manager->finishAction = [&finished] { ++finished; };
    manager->InitializeBattle(Raid({}), "A");  // an empty history finishes at once
    // Pressed before any frame has run, so the whole wait passes at the chosen speed.
    for (int i = 0; i < c.presses; ++i) manager->OnClickBattleSpeed();
    ASSERT_TRUE(FramesUntil([&] { return manager->state() == State::Finish; }, 5));
    // Stopping one frame short and then stepping once more pins the exact frame, not just an upper
    // bound.
    Frames(c.frames - 1);
    EXPECT_EQ(finished, 0);
    Frames(1);
    EXPECT_EQ(finished, 1);
    Frames(400);
    EXPECT_EQ(finished, 1);  // only once
  }
}

// The kill leaves the other two commands in the queue and the state at Battle, so the automatic
// finish does not run. After twenty seconds the finish button is what calls finishAction.
TEST_F(ReplayManagerTest, NothingAfterAKillIsPlayedAndTheReplayWaitsForTheFinishButton) {
  manager->InitializeBattle(Raid({{1, 1000, 3}, {2, 50, 1}, {1, 10, 1}}), "A");
  int finished = 0;
  manager->finishAction = [&finished] { ++finished; };
  Frames(60 * 20);
  EXPECT_EQ(LogLines(), 1);
  EXPECT_EQ(manager->_battleCommandQueue.size(), 2u);
  EXPECT_EQ(manager->state(), State::Battle);
  EXPECT_EQ(manager->_playerHpGauge->_nowHp, 500);
  EXPECT_EQ(finished, 0);
  manager->OnClickBattleFinish();
  EXPECT_EQ(finished, 1);
}

// The first entry has an unknown type, the second an unknown action and the third both. The valid
// fourth shows that the queue goes on after them.
TEST_F(ReplayManagerTest, UnknownTypesAndActionsAddALogLineAndNothingElse) {
  manager->InitializeBattle(Raid({{9, 70, 1}, {1, 80, 7}, {0, 90, 0}, {1, 100, 1}}), "A");
  ASSERT_TRUE(FramesUntil([&] { return LogLines() >= 1; }));
  // The three bad commands take one update each; the fourth is dequeued on the next.
  EXPECT_TRUE(FramesUntil([&] { return LogLines() == 4; }, 4));
  EXPECT_EQ(manager->_enemyHpGauge->_nowHp, 1000);
  EXPECT_EQ(manager->_playerHpGauge->_nowHp, 500);
  // The fourth command is logged by now but has not landed, so any effect counted here would come
  // from a bad entry.
  EXPECT_EQ(manager->_enemyHitEffect->PlayCount() + manager->_playerHitEffect->PlayCount(), 0);
  ASSERT_TRUE(FramesUntil([&] { return manager->_enemyHpGauge->_nowHp == 900; }));
  EXPECT_EQ(manager->_enemyHitEffect->PlayCount(), 1);
  const std::string log = manager->_battleLog->_logText();
  EXPECT_EQ(log.substr(0, log.find('\n')),
            "AがBに攻撃、100ダメージを与えた");
}

TEST_F(ReplayManagerTest, OtherPlayersHitsAreShownAsThePlayersWithADamageNumberOnTheBoss) {
  manager->InitializeBattle(Raid({{3, 250, 2}}), "A");
  ASSERT_TRUE(FramesUntil([&] { return LogLines() == 1; }));
  // Compares with the _animType stored in the entry filed under Attack02, not with the key itself.
  EXPECT_EQ(Motion(manager->_player), manager->_player->_animDataDic.at(CharaAnimType::Attack02)->_animType);
  ASSERT_TRUE(FramesUntil([&] { return manager->_enemyHpGauge->_nowHp == 750; }));
  EXPECT_EQ(manager->_enemyHitEffect->PlayCount(), 1);
  auto numbers = manager->_effectManager->root->GetComponentsInChildren<DamageNumberAnimController>();
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0]->_damageText->text(), "250");
  // On the boss's right-hand side.
  EXPECT_GT(numbers[0]->transform().WorldPosition().x, manager->_enemy->transform().WorldPosition().x);
}

// Each case must log its whole history and keep both HP values at zero or above. The boss's HP
// must also not exceed its maximum, so a damage of -500 may not heal it past 1000.
TEST_F(ReplayManagerTest, BadRaidDataNeverStopsTheReplay) {
  struct Case { const char* what; std::vector<History> history; int hp, enemyHp; std::string resourceId; };
  const Case cases[] = {
      {"boss id that names no character", {{1, 10, 1}}, 500, 1000, "999"},
      {"boss id that is no number", {{1, 10, 1}}, 500, 1000, "dragon"},
      {"empty boss id", {{1, 10, 1}}, 500, 1000, ""},
      {"negative damage", {{1, -500, 1}, {2, -1, 2}}, 500, 1000, "101"},
      {"huge damage", {{1, INT_MAX, 3}}, 500, 1000, "101"},
      {"most negative damage", {{2, INT_MIN, 1}}, 500, 1000, "101"},
      {"HP 0", {{1, 10, 1}, {2, 10, 1}}, 0, 0, "101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    manager->InitializeBattle(Raid(c.history, c.hp, c.enemyHp, c.resourceId), "A");
    // Even an id that matches no character must leave the boss with a running motion and a
    // picture.
    ASSERT_NE(manager->_enemy->_targetMotion, nullptr);
    EXPECT_NE(manager->_enemy->_image->texture, nullptr);
    // Either condition may end the wait, because a history whose last command is a kill stays in
    // Battle and does not reach Finish.
    EXPECT_TRUE(FramesUntil([&] { return manager->state() == State::Finish || LogLines() == int(c.history.size()); }));
    Frames(120);
    EXPECT_EQ(LogLines(), static_cast<int>(c.history.size()));
    EXPECT_GE(manager->_enemyHpGauge->_nowHp, 0);
    EXPECT_LE(manager->_enemyHpGauge->_nowHp, std::max(c.enemyHp, 0));
    EXPECT_GE(manager->_playerHpGauge->_nowHp, 0);
  }
  // The fallback is the first boss of the animation data.
  SetUp();
  manager->InitializeBattle(Raid({}, 500, 1000, "999"), "A");
  EXPECT_EQ(manager->EnemyCharaId(), manager->_charaAnimParams->_charaAnimDatas.at(1)._id);
}

TEST_F(ReplayManagerTest, TenThousandEntriesPlayOneAtATime) {
  std::vector<History> history;
  // Attacks alternate between player and boss, with a critical at every third entry. At 1 damage
  // each, a side loses at most 5000 of its 100000 HP, so nobody falls early.
  for (int i = 0; i < 10000; ++i) history.push_back({i % 2 ? 2 : 1, 1, i % 3 ? 1 : 2});
  manager->InitializeBattle(Raid(history, 100000, 100000), "A");
  EXPECT_EQ(manager->_battleCommandQueue.size(), 10000u);
  manager->OnClickBattleSpeed();
  manager->OnClickBattleSpeed();
  Frames(600);
  const int played = LogLines();
  EXPECT_GT(played, 5);
  // Played and queued commands must add up to 10000. Command ids count from 0 in history order, so
  // after 7 played commands the front one has id 7.
  EXPECT_EQ(manager->_battleCommandQueue.size(), 10000u - played);
  EXPECT_EQ(manager->_battleCommandQueue.front()._commandId, played);
}

TEST_F(ReplayManagerTest, LeavingTheSceneAtSpeedThreePutsTheTimeScaleBackToOne) {
  BattleReplayScene* controller = scene;
  manager->InitializeBattle(Raid({{1, 10, 1}}), "A");
  manager->OnClickBattleSpeed();
  manager->OnClickBattleSpeed();
  // Confirms that the scale really was 3, or the final check could pass without EndScene resetting
  // anything.
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 3);
  bool ended = false;
  ASSERT_TRUE(controller->EndScene([&ended] { ended = true; }));
  ASSERT_TRUE(FramesUntil([&] { return ended; }, 10));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
