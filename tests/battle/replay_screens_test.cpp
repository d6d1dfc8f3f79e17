// The battle replay as a player sees it, rendered headless: the start banner,
// a critical hit with its number, the last blow and three times speed. The
// pictures land in build/screens/replay_*.png; what they must show is asserted
// on the screen's objects and on pixel regions, not on exact pixels.
#include <gtest/gtest.h>

#include "engine/particles.h"

#include <string>

#include "battle/replay_scene.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/world.h"
#include "support/headless_app.h"

namespace {

using namespace Molvex;
using History = BattleCommandData::RaidHistoryResponseData;

// Runs the replay in a headless app that can save pictures. SetUp starts the app, registers the
// components, loads the scene and then instantiates the controller, each step needing the one
// before it.
class ReplayScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    RegisterBattleReplayComponents();
    auto load = engine::World::Get().LoadSceneAsync("BattleReplayScene");
    // The load is asynchronous and completes while frames run, so it has to be pumped before the
    // controller is created.
    ASSERT_TRUE(app_.FramesUntil([&] { return load->isDone(); }));
    engine::GameObject* controller = engine::ObjectTemplate::Instantiate("Scene/BattleReplayScene");
    ASSERT_NE(controller, nullptr);
    manager = controller->GetComponent<BattleReplayScene>()->_battleManager.get();
    ASSERT_NE(manager, nullptr);
    manager->finishAction = [] {};
  }
  void TearDown() override { app_.Stop(); }

  // Starts a battle of a 500 HP player against a 1000 HP boss. Tests pick their damage to suit
  // these totals, so a given HP value marks one particular hit.
  void Start(std::vector<History> history) {
    BattleManager::EndRaidResponseData raid;
    raid.name = "灼熱の竜 討伐戦";
    raid.enemyName = "灼熱の竜";
    raid.hp = 500;
    raid.enemyHp = 1000;
    raid.resourceId = "101";
    raid.history = std::move(history);
    manager->InitializeBattle(raid, "ナイト");
  }
  std::shared_ptr<engine::Texture> Shot(const std::string& name) {
    return app_.Shot(std::string(RAID_BINARY_DIR) + "/screens/replay_" + name + ".png");
  }
  // Some pixel of the rectangle differs from its first one: something is drawn there.
  static bool Drawn(const engine::Texture& shot, engine::Rect r) {
    // Samples every third pixel in both directions against the top-left one. A region of one flat
    // colour counts as not drawn, and so does an empty rectangle.
    const engine::Color first = shot.PixelAt(static_cast<int>(r.x), static_cast<int>(r.y));
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 3)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 3) {
        const engine::Color c = shot.PixelAt(x, y);
        if (c.r != first.r || c.g != first.g || c.b != first.b) return true;
      }
    return false;
  }
  // Takes the last number in the order of the effect root's children, or null when none is there,
  // so callers check it before use.
  DamageNumberAnimController* LatestNumber() const {
    auto numbers = manager->_effectManager->root->GetComponentsInChildren<DamageNumberAnimController>();
    return numbers.empty() ? nullptr : numbers.back();
  }
  bool FramesUntil(const std::function<bool()>& done) { return app_.FramesUntil(done); }

  testsupport::HeadlessApp app_;
  BattleManager* manager = nullptr;
};

TEST_F(ReplayScreensTest, StartBannerOverTheBattle) {
  Start({{1, 120, 1}});
  // Half a second in, the banner is still the first entry of the list and active, which the checks
  // below rely on.
  app_.Frames(30);
  auto shot = Shot("start_banner");
  ASSERT_NE(shot, nullptr);
  auto& banner = manager->_effectManager->animControllerList.at(0);
  ASSERT_TRUE(banner && banner->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Drawn(*shot, banner->animRoot->transform().WorldRect()));
  EXPECT_TRUE(Drawn(*shot, manager->_headerText->transform().WorldRect()));
  EXPECT_TRUE(Drawn(*shot, manager->_enemy->_image->transform().WorldRect()));
  EXPECT_TRUE(Drawn(*shot, manager->_player->_image->transform().WorldRect()));
}

TEST_F(ReplayScreensTest, CriticalHitWithItsNumber) {
  Start({{1, 100, 1}, {3, 150, 2}});
  // 1000 - 100 - 150 = 750, so this HP is reached when the second hit lands, and the latest number
  // must be 150.
  ASSERT_TRUE(FramesUntil([&] { return manager->_enemyHpGauge->_nowHp == 750; }));
  // A few frames let the number and the burst appear; waiting much longer could outlast them, and
  // both are checked below.
  app_.Frames(8);
  auto shot = Shot("critical_hit");
  ASSERT_NE(shot, nullptr);
  DamageNumberAnimController* number = LatestNumber();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->_damageText->text(), "150");
  EXPECT_TRUE(Drawn(*shot, number->_damageText->transform().WorldRect()));
  EXPECT_TRUE(manager->_enemyHitEffect->IsPlaying());
  auto* sparks = manager->_enemyHitEffect->_particle->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(sparks, nullptr) << "the enemy's hit effect carries its burst";
  EXPECT_GT(sparks->ParticleCount(), 0);
}

TEST_F(ReplayScreensTest, TheLastBlow) {
  Start({{1, 200, 1}, {2, 40, 2}, {1, 800, 3}});
  // The boss's own 40 goes to the player, so 1000 - 200 - 800 brings the boss to exactly 0 on the
  // kill.
  ASSERT_TRUE(FramesUntil([&] { return manager->_enemyHpGauge->_nowHp == 0; }));
  app_.Frames(10);
  auto shot = Shot("last_blow");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(manager->_enemyHpGauge->_hpText->text(), "0/1000");
  DamageNumberAnimController* number = LatestNumber();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->_damageText->text(), "800");
}

TEST_F(ReplayScreensTest, ThreeTimesSpeedWithNumbersOnBothSides) {
  std::vector<History> history;
  // Types repeat 1, 2, 3, damage grows by 7 and every fourth hit is a critical: i = 3 gives {1,
  // 41, 2}. The boss would lose 468 of 1000 and the player 234 of 500 in total, so neither falls
  // before the picture.
  for (int i = 0; i < 12; ++i) history.push_back({i % 3 == 1 ? 2 : (i % 3 == 2 ? 3 : 1), 20 + i * 7, i % 4 == 3 ? 2 : 1});
  Start(history);
  manager->OnClickBattleSpeed();
  manager->OnClickBattleSpeed();
  // Six or fewer left means at least six were dequeued, two of each type, so both sides have been
  // attacked.
  ASSERT_TRUE(FramesUntil([&] { return manager->_battleCommandQueue.size() <= 6; }));
  app_.Frames(4);
  auto shot = Shot("speed3");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(manager->_speedText->text(), "▶︎︎▶︎︎▶︎︎");
  EXPECT_TRUE(Drawn(*shot, manager->_speedText->transform().WorldRect()));
  EXPECT_TRUE(Drawn(*shot, manager->_battleLog->_text->transform().WorldRect()));
}

}  // namespace
