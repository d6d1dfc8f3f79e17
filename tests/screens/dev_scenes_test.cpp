// The developer scenes: the battle prototype's timing and damage edge cases,
// the showcase's stepping, effects and generated clips, and the two previews,
// on objects made here and on the shipped engine scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "../battle/scripted_random.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "frame/register.h"
#include "screens/dev/battle_scene.h"
#include "screens/dev/register_dev_scenes.h"
#include "screens/dev/showcase_game_manager.h"
#include "screens/dev/showcase_previews.h"

namespace {

using Molvex::BaseChara;
using Molvex::BattleScene;
using Molvex::GameManager;
using Molvex::HPGauge;
using State = BattleScene::GameState;

// Fixture for the tests that need the engine. World, resources, time and input are process-wide,
// so each test starts and ends by clearing them, and no object or pending key passes from one test
// to the next.
class DevSceneTest : public ::testing::Test {
 protected:
  // The engine, frame and scene component types are registered before a test loads a scene or adds
  // a component.
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes();
    Zenfold::RegisterFrameComponents();
    Molvex::RegisterDevSceneComponents();
    // A function-local static is initialised once per process, so the call is not made again when
    // the suite is repeated. Its result is not needed.
    static const int clips = engine::AdvanceMotionAfterUpdates();
    (void)clips;
  }
  void SetUp() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    engine::Time::Reset();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
    engine::Input::Reset();
  }
  // Runs n frames of a fixed 1/60 second, so frame counts in the tests do not depend on the
  // machine's speed. An event pushed before the call is seen by the first of these frames.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Input::BeginFrame();
      engine::World::Get().Step(1.0f / 60.0f);
    }
  }
  // One frame with the key pressed, one with it released.
  static void PressKey(int key) {
    // Down and up go into separate frames, so the scene sees the key held for one frame. A call
    // therefore costs two frames, and the key is up again when it returns.
    for (auto type : {engine::InputEvent::Type::KeyDown, engine::InputEvent::Type::KeyUp}) {
      engine::InputEvent e;
      e.type = type;
      e.key = key;
      engine::Input::Push(e);
      Frames(1);
    }
  }
  // The load is asynchronous: two frames are run so that the scene's objects can be found when
  // this returns. Those frames count towards any timing measured afterwards.
  static void LoadScene(const std::string& name) {
    engine::World::Get().LoadSceneAsync(name);
    Frames(2);
  }
};

// ---------------------------------------------------------------- battle prototype

struct Fighters {
  // Plain pointers to objects living in the world; they must not be used after World::Clear, which
  // the edge case loop calls before each new battle.
  BattleScene* scene;
  BaseChara *player, *enemy;
  HPGauge *playerGauge, *enemyGauge;
};

// Builds a battle without a scene file. All links, parameters and the random source are set before
// the first frame runs, so the scene finds them complete when it starts.
Fighters MakeBattle(Zenfold::CharaBattleParam player, Zenfold::CharaBattleParam enemy) {
  auto* root = engine::GameObject::Create("Battle");
  Fighters f{};
  f.player = engine::GameObject::Create("Player", root)->AddComponent<BaseChara>();
  f.enemy = engine::GameObject::Create("Enemy", root)->AddComponent<BaseChara>();
  f.playerGauge = engine::GameObject::Create("PlayerGauge", root)->AddComponent<HPGauge>();
  f.enemyGauge = engine::GameObject::Create("EnemyGauge", root)->AddComponent<HPGauge>();
  f.scene = root->AddComponent<BattleScene>();
  f.scene->_playerParam = player;
  f.scene->_enemyParam = enemy;
  f.scene->_player = f.player;
  f.scene->_enemy = f.enemy;
  f.scene->_playerHpGauge = f.playerGauge;
  f.scene->_enemyHpGauge = f.enemyGauge;
  f.scene->SetRandom(std::make_unique<FixedRandom>(50, 1.0f));  // no spread, never doubled
  return f;
}

// The arguments are attack, defence, speed and hit points, in that order; all are ints, so a
// swapped pair would still compile.
Zenfold::CharaBattleParam Param(int atk, int def, int speed, int hp) {
  Zenfold::CharaBattleParam p;
  p._atk = atk;
  p._def = def;
  p._speed = speed;
  p._hp = hp;
  return p;
}

// The frame of the first update in GameBattle: 31 updates waiting to start, 31 more starting.
constexpr int kFirstBattleFrame = 64;

TEST_F(DevSceneTest, TheFightStartsAfterTwoWaitsOfJustOverThirtyFrames) {
  Fighters f = MakeBattle(Param(10, 0, 5, 1000), Param(10, 0, 5, 1000));
  // The frames are absolute and come in pairs around each change: 31 and 32 for the start, 62 and
  // 63 for the battle. A shift of one frame either way fails the test.
  struct Step {
    int frame;
    State state;
  } steps[] = {{1, State::GameAwake},   {31, State::GameAwake},  {32, State::GameStart},
               {62, State::GameStart},  {63, State::GameBattle}, {kFirstBattleFrame + 4, State::GameBattle}};
  int at = 0;
  for (const Step& s : steps) {
    // Frames takes a count, so only the distance from the previous row is run: 1, 30, 1, 30, 1 and
    // then 5 frames.
    Frames(s.frame - at);
    at = s.frame;
    EXPECT_EQ(f.scene->state(), s.state) << "after frame " << s.frame;
  }
  // This is frame 68, the fifth battle update. Frame 69 is the sixth, where both sides strike for
  // 10 - 0 = 10; the next blows fall on frame 75.
  EXPECT_EQ(f.enemyGauge->_nowHp, 1000);  // speed 5: the first attack on the 6th battle update
  Frames(1);
  EXPECT_EQ(f.enemyGauge->_nowHp, 990);
  EXPECT_EQ(f.playerGauge->_nowHp, 990);
  Frames(5);
  EXPECT_EQ(f.enemyGauge->_nowHp, 990);
  Frames(1);  // and again on every 6th
  EXPECT_EQ(f.enemyGauge->_nowHp, 980);
}

// Damage is attack minus defence. In the first row 110 - 10 = 100 on each of three updates takes
// 1000 to 700; in the second 10 - 20 = -10 twice lifts 500 to 520. A speed of 1000 keeps the enemy
// from striking within those few updates.
TEST_F(DevSceneTest, BattleEdgeCases) {
  struct Case {
    const char* what;
    Zenfold::CharaBattleParam player, enemy;
    int battleUpdates;
    int enemyHpBefore;  // set on the gauge just before the fight, -1 to leave it full
    int playerHp, enemyHp;
    State state;
  } cases[] = {
      {"speed 0 attacks on every update", Param(110, 0, 0, 500), Param(0, 10, 1000, 1000), 3, -1, 500, 700,
       State::GameBattle},
      {"an attack below the defence heals", Param(10, 0, 0, 500), Param(0, 20, 1000, 1000), 2, 500, 500, 520,
       State::GameBattle},
      // The shared gauge never shows more than the maximum: healing stops there.
      {"healing stops at the maximum", Param(10, 0, 0, 500), Param(0, 20, 1000, 1000), 5, 990, 500, 1000,
       State::GameBattle},
      {"the player's blow lands first and the emptied enemy still strikes back", Param(1010, 0, 0, 500),
       Param(60, 10, 0, 1000), 1, -1, 440, 0, State::GameFinish},
      {"the fight ends with a gauge and nobody strikes again", Param(1010, 0, 0, 500), Param(60, 10, 0, 1000), 20,
       -1, 440, 0, State::GameFinish},
  };
  for (const Case& c : cases) {
    engine::World::Get().Clear();
    Fighters f = MakeBattle(c.player, c.enemy);
    // Stops after frame 63, when the state is GameBattle but no battle update has run. A gauge
    // value set here is what the first blow meets, and each further frame is exactly one battle
    // update.
    Frames(kFirstBattleFrame - 1);
    if (c.enemyHpBefore >= 0) f.enemyGauge->SetHP(c.enemyHpBefore);
    Frames(c.battleUpdates);
    EXPECT_EQ(f.playerGauge->_nowHp, c.playerHp) << c.what;
    EXPECT_EQ(f.enemyGauge->_nowHp, c.enemyHp) << c.what;
    EXPECT_EQ(f.scene->state(), c.state) << c.what;
  }
}

TEST_F(DevSceneTest, AnAttackLungesAndTheResetButtonReloadsTheScene) {
  LoadScene("Battle");
  auto* scene = engine::World::Get().FindObjectOfType<BattleScene>();
  ASSERT_NE(scene, nullptr);
  BaseChara* player = scene->_player.get();
  ASSERT_TRUE(player && player->_attackTween);
  EXPECT_EQ(player->_hpGauge.get(), scene->_playerHpGauge.get());
  EXPECT_EQ(scene->_playerHpGauge->_maxHp, scene->_playerParam._hp);
  // The lunge is checked while the fight is still waiting to start: with the two loading frames,
  // at most 25 frames have passed by the second check, so no blow of the fight itself moves the
  // player.
  const engine::Vector2 home = player->transform().anchoredPosition;
  player->Attack();
  Frames(3);
  EXPECT_NE(player->transform().anchoredPosition, home);  // on its way
  Frames(20);
  EXPECT_EQ(player->transform().anchoredPosition, home);  // and back

  Frames(kFirstBattleFrame + 200);
  // Makes sure the enemy has lost hit points first; otherwise the full gauge after the reset would
  // prove nothing.
  ASSERT_LT(scene->_enemyHpGauge->_nowHp, scene->_enemyParam._hp);
  // The reset reloads the scene, so its objects are looked up afresh afterwards and the old
  // pointer is only compared.
  scene->OnClickReset();
  Frames(2);
  auto* fresh = engine::World::Get().FindObjectOfType<BattleScene>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, scene);
  EXPECT_EQ(fresh->state(), State::GameAwake);
  EXPECT_EQ(fresh->_enemyHpGauge->_nowHp, fresh->_enemyParam._hp);
}

// ---------------------------------------------------------------- showcase

TEST(ShowcaseRules, TheArrowsWrapAndTheCounterCountsTo26) {
  // The second value is the highest number that can be reached, which may be below 26. With 23 as
  // the last, 23 steps on to 1, and both 1 and 0 step back to the last.
  struct Case {
    int id, last, next, previous;
  } cases[] = {{1, 26, 2, 26}, {26, 26, 1, 25}, {23, 23, 1, 22}, {0, 23, 1, 23}, {5, 23, 6, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(GameManager::NextId(c.id, c.last), c.next) << c.id;
    EXPECT_EQ(GameManager::PreviousId(c.id, c.last), c.previous) << c.id;
  }
  // The total in the text is 26 whatever the last reachable number is.
  EXPECT_EQ(GameManager::CounterText(7), "7/26");
}

TEST(ShowcaseRules, HandlersNumberTheEffectsAndOnlyExplosionsAndGunShotsStayInTheWorld) {
  for (size_t i = 0; i < Molvex::kShowcaseEffectEvents.size(); ++i)
    EXPECT_EQ(Molvex::ShowcaseEffectOfEvent(Molvex::kShowcaseEffectEvents[i]), static_cast<int>(i));
  // A name outside the table gives -1, which is no valid effect index.
  EXPECT_EQ(Molvex::ShowcaseEffectOfEvent("Explosion_M_AnimEvent"), -1);
  std::set<int> inWorld;
  for (int n = 0; n < 25; ++n)
    if (Molvex::ShowcaseEffectStaysInWorld(n)) inWorld.insert(n);
  EXPECT_EQ(inWorld, (std::set<int>{10, 11, 12, 20, 21, 22}));
  // Label and state are separate: the label is the text shown, the state names the animation to
  // play, and several effects can go with similar motions.
  EXPECT_EQ(Molvex::FindShowcaseAnim(14)->label, "Magic_Smoke");
  EXPECT_EQ(Molvex::FindShowcaseAnim(14)->state, "Throw_Magic");
  EXPECT_EQ(Molvex::FindShowcaseAnim(27), nullptr);
}

// Row n (from 2) shows the effect n - 2: each state's clip calls that handler and no other.
TEST_F(DevSceneTest, EveryShowcaseStateHasAClipThatCallsItsRowsEffect) {
  auto scene = engine::Resources::Load<engine::JsonAsset>("Scenes/Showcase");
  ASSERT_TRUE(scene);
  // dump() without an indent writes no spaces, which is why the search below can look for key,
  // colon and path as one unbroken string.
  const std::string text = scene->json().dump();
  for (const Molvex::ShowcaseAnimRow& row : Molvex::kShowcaseAnims) {
    // Spaces in a state name become underscores in the clip's file name, while the key in the
    // scene keeps the spaces.
    std::string file(row.state);
    std::replace(file.begin(), file.end(), ' ', '_');
    auto clip = engine::Resources::Load<engine::AnimationClip>("Animation/Showcase/" + file);
    ASSERT_TRUE(clip) << row.state;
    EXPECT_EQ(clip->wrap, engine::AnimationClip::Wrap::Loop) << row.state;
    EXPECT_NE(text.find("\"" + std::string(row.state) + "\":\"Animation/Showcase/" + file + "\""), std::string::npos)
        << row.state << " is not a state of the showcase's model";
    // Row 1 is the idle row and has no effect, so its clip must be without events; id - 2 would
    // also be a negative index.
    if (row.id == 1) {
      EXPECT_TRUE(clip->events.empty());
      continue;
    }
    // Without this check a clip with no events would pass, because the loop below would have
    // nothing to compare. Row 2 maps to handler 0 and row 26 to handler 24, the last.
    ASSERT_FALSE(clip->events.empty()) << row.state;
    for (const auto& e : clip->events) EXPECT_EQ(e.function, Molvex::kShowcaseEffectEvents[row.id - 2]) << row.state;
  }
}

// Reads the static handle to the current manager, so it is called after LoadScene and the result
// is checked for null.
GameManager* ShowcaseManager() { return GameManager::Gm.get(); }

TEST_F(DevSceneTest, TheArrowsStepWithTheGreyTintAndTheCounter) {
  LoadScene("Showcase");
  GameManager* gm = ShowcaseManager();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->Text_Anim && gm->Text_Count && gm->UI_Image_Arrow[0] && gm->UI_Image_Arrow[1] && gm->m_Anim);
  EXPECT_EQ(gm->Text_Anim->text(), "Idle");
  EXPECT_EQ(gm->Text_Count->text(), "1/26");

  // The key is pushed by hand here because PressKey also releases it, and the grey tint has to be
  // checked while the key is still down.
  engine::InputEvent down;
  down.type = engine::InputEvent::Type::KeyDown;
  down.key = engine::kKeyRight;
  engine::Input::Push(down);
  Frames(1);
  EXPECT_EQ(gm->UI_Image_Arrow[1]->color, GameManager::kArrowPressed);
  EXPECT_EQ(gm->UI_Image_Arrow[0]->color, engine::Color::White());
  EXPECT_EQ(gm->Text_Count->text(), "2/26");
  EXPECT_EQ(gm->Text_Anim->text(), "Run_Smoke");
  EXPECT_EQ(gm->m_Anim->currentState(), "Run");
  engine::InputEvent up = down;
  up.type = engine::InputEvent::Type::KeyUp;
  engine::Input::Push(up);
  Frames(1);
  EXPECT_EQ(gm->UI_Image_Arrow[1]->color, engine::Color::White());

  // From 2 the first press goes back to 1 and the second wraps round to EffectID, the upper limit
  // of the stepping.
  PressKey(engine::kKeyLeft);
  PressKey(engine::kKeyLeft);  // below 2: the last reachable number
  EXPECT_EQ(gm->CurrentID, gm->EffectID);
  EXPECT_EQ(gm->Text_Count->text(), std::to_string(gm->EffectID) + "/26");
  EXPECT_EQ(gm->Text_Anim->text(), Molvex::FindShowcaseAnim(gm->EffectID)->label);
}

TEST_F(DevSceneTest, ClipEventsSpawnEffectsInTheirPlaceAndSteppingClearsThem) {
  LoadScene("Showcase");
  GameManager* gm = ShowcaseManager();
  ASSERT_NE(gm, nullptr);
  PressKey(engine::kKeyRight);  // Run: smoke under the feet anchor
  ASSERT_FALSE(gm->EffectTmpList.empty());
  engine::GameObject* smoke = gm->EffectTmpList.front().get();
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->parent(), gm->EffectPosGroup[0].get());
  EXPECT_EQ(smoke->transform().anchoredPosition, (engine::Vector2{0, 0}));

  // A Ref turns false once its object is destroyed, which the plain pointer cannot show.
  engine::Ref<engine::GameObject> first = smoke;
  // Ten steps lead from 2 to 12, and 12 - 2 = 10 is the first effect that stays in the world.
  for (int i = 0; i < 10; ++i) PressKey(engine::kKeyRight);  // to 12: Explosion_S
  ASSERT_EQ(gm->CurrentID, 12);
  EXPECT_FALSE(first);  // the step cleared it
  bool exploded = false;
  // The event comes at some point within the clip, so up to 120 frames, two seconds, are allowed.
  // An entry's object may already be gone, hence the test of the last Ref as well as of the list.
  for (int i = 0; i < 120 && !exploded; ++i) {
    Frames(1);
    exploded = !gm->EffectTmpList.empty() && gm->EffectTmpList.back();
  }
  ASSERT_TRUE(exploded);
  engine::GameObject* blast = gm->EffectTmpList.back().get();
  EXPECT_EQ(blast->parent(), gm->EffectWorldRoot.get());  // not under the anchor
  // The blast and its anchor have different parents, so only their world positions can be
  // compared.
  const engine::Vector2 at = blast->transform().WorldPosition(), anchor = gm->EffectPosGroup[10]->transform().WorldPosition();
  EXPECT_NEAR(at.x, anchor.x, 0.5f);
  EXPECT_NEAR(at.y, anchor.y, 0.5f);

  // Once its particles have run out the effect removes itself.
  engine::Ref<engine::GameObject> gone = blast;
  // Four seconds are enough for the particles to run out. The clip loops and may spawn more blasts
  // meanwhile, so this one is followed by its own Ref.
  Frames(240);
  EXPECT_FALSE(gone);
}

TEST_F(DevSceneTest, EveryEffectTemplateIsAParticleEffect) {
  LoadScene("Showcase");
  GameManager* gm = ShowcaseManager();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->EffectPrefabGroup.size(), 25u);
  for (int n = 0; n < 25; ++n) {
    // Spawns each effect directly, without waiting for a clip event, so a broken template is
    // reported by its number.
    engine::GameObject* effect = gm->SpawnEffect(n);
    ASSERT_NE(effect, nullptr) << n;
    EXPECT_FALSE(effect->GetComponentsInChildren<engine::ParticleSystem>().empty()) << n;
    EXPECT_EQ(effect->parent(), Molvex::ShowcaseEffectStaysInWorld(n) ? gm->EffectWorldRoot.get() : gm->EffectPosGroup[n].get())
        << n;
  }
}

TEST_F(DevSceneTest, TheFlipBookShowsTheWholeFrameOfTheCurveAndLoadsItThen) {
  LoadScene("Showcase");
  GameManager* gm = ShowcaseManager();
  ASSERT_NE(gm, nullptr);
  auto* book = gm->m_Anim->gameObject()->GetComponent<Molvex::FlipBookImage>();
  ASSERT_TRUE(book && book->_image);
  const int last = static_cast<int>(book->frames.size()) - 1;
  ASSERT_GT(last, 100);  // 26 motions of a few frames each
  // Fractions are cut off, so 2.5 shows frame 2, but a value just short of a whole number counts
  // as that number: 7.9995 shows 8. Values outside the range stop at the first or last frame.
  struct Case {
    float value;
    int frame;
  } cases[] = {{2.5f, 2}, {3, 3}, {7.9995f, 8}, {-1, 0}, {1e6f, last}};
  for (const Case& c : cases) {
    ASSERT_TRUE(book->SetAnimatedFloat("frame", c.value));
    EXPECT_EQ(book->shownFrame(), c.frame) << c.value;
    ASSERT_TRUE(book->_image->texture) << c.value;
    EXPECT_EQ(book->_image->texture, engine::Resources::Load<engine::Texture>(book->spritePath + book->frames[c.frame]));
  }
  // Only the property the component handles is accepted; another name returns false.
  EXPECT_FALSE(book->SetAnimatedFloat("color.a", 0.5f));
}

// ---------------------------------------------------------------- previews

TEST_F(DevSceneTest, TheEffectPreviewShowsTheNumberAtTheChosenSide) {
  LoadScene("EffectPreview");
  auto* test = engine::World::Get().FindObjectOfType<Molvex::TestEffect>();
  ASSERT_NE(test, nullptr);
  ASSERT_GE(test->shown(), 1);  // the authored trigger fired
  auto* number = engine::World::Get().FindObjectOfType<DamageNumberAnimController>();
  ASSERT_TRUE(number && number->_damageText);
  EXPECT_EQ(number->_damageText->text(), "1234567");
  // The number starts at the enemy's effect point, which matches the boss side named by the label
  // below.
  const engine::Vector2 at = number->transform().WorldPosition();
  const engine::Vector2 enemy = test->_enemy->GetEffectPoint()->WorldPosition();
  EXPECT_NEAR(at.x, enemy.x, 1.0f);
  EXPECT_NEAR(at.y, enemy.y, 1.0f);
  // The label names the side, and follows a change of it (the arrow keys toggle it).
  auto* controls = engine::World::Get().FindObjectOfType<Molvex::EffectPreviewControls>();
  ASSERT_TRUE(controls && controls->_label);
  EXPECT_EQ(controls->_label->text(), "ダメージ: ボス側");
  PressKey(engine::kKeyLeft);
  EXPECT_EQ(test->_attaker, 0);
  EXPECT_EQ(controls->_label->text(), "ダメージ: ナイト側");
}

TEST_F(DevSceneTest, TheCharaPreviewPlaysMotionsAndLoadsCharactersOnItsTriggers) {
  LoadScene("CharaPreview");
  auto* test = engine::World::Get().FindObjectOfType<Molvex::TestCharaAnim>();
  ASSERT_TRUE(test && test->_chara);
  EXPECT_EQ(test->id, 1);
  PressKey(engine::kKeyRight);  // the next motion after Idle
  // The flag works as a trigger: it is false again once the motion has been played, so one press
  // plays one motion.
  EXPECT_FALSE(test->anim);
  ASSERT_TRUE(test->_chara->_targetMotion);
  EXPECT_EQ(test->type, Molvex::CharaAnimType::Attack01);
  EXPECT_EQ(test->_chara->_targetMotion->_animType, Molvex::CharaAnimType::Attack01);
  PressKey(engine::kKeyLeft);  // the next character
  EXPECT_FALSE(test->load);
  // Only a change of id is required, so the test does not depend on which character comes next.
  // The new one starts idle and does not carry on the attack begun above.
  EXPECT_NE(test->id, 1);
  EXPECT_TRUE(test->_chara->IsIdle());
}

}  // namespace
