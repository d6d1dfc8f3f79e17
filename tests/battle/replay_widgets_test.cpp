// The replay's widgets on their own: the HP gauge's two-stage display, the
// battle log's sentences, the banner queue, damage numbers and timed clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/replay_battle_log.h"
#include "battle/replay_effects.h"
#include "engine/particles.h"
#include "battle/replay_hp_gauge.h"
#include "replay_fixture.h"

namespace {

using namespace Molvex;
using History = BattleCommandData::RaidHistoryResponseData;

// Tests build the widgets by hand and step the engine with Frames, so a duration can be checked as
// a number of frames: half a second is 30 of them.
class ReplayWidgetsTest : public ReplayEngineTest {
 protected:
  // A gauge with its two bars and its number.
  HPGauge* MakeGauge(HPGauge::LayoutType layout = HPGauge::LayoutType::Horizontal) {
    engine::GameObject* o = engine::GameObject::Create("Gauge");
    auto* gauge = o->AddComponent<HPGauge>();
    // The bars and the number are wired up before the gauge is returned, because the tests call
    // Initialize straight away and then read these three objects.
    gauge->_gauge = engine::GameObject::Create("_gauge", o);
    gauge->_damageGauge = engine::GameObject::Create("_damageGauge", o);
    gauge->_hpText = engine::GameObject::Create("_hpText", o)->AddComponent<engine::Text>();
    gauge->_layoutType = layout;
    return gauge;
  }
  // Reads the x scale, so it suits horizontal gauges; the vertical test looks at localScale.y
  // itself.
  static float Fill(const engine::Ref<engine::GameObject>& bar) { return bar->transform().localScale.x; }
};

// ---- HP gauge

TEST_F(ReplayWidgetsTest, GaugeDropsAtOnceThenHoldsThenShrinksTheDamageBarInThirtyFrames) {
  HPGauge* gauge = MakeGauge();
  gauge->Initialize(1200, 1200);
  // Pins the trailing bar at full length, so the wait and the shrink below start from a known 1.0.
  gauge->_damageGauge->transform().localScale.x = 1.0f;
  // 1200 - 850 leaves 350, and 350 / 1200 = 0.2917. The result is false because HP is left; the
  // table in the next test expects true once HP is 0.
  EXPECT_FALSE(gauge->OnDamage(850));
  EXPECT_EQ(gauge->_hpText->text(), "350/1200");
  EXPECT_NEAR(Fill(gauge->_gauge), 0.2917f, 1e-4f);
  Frames(29);
  EXPECT_EQ(gauge->state(), HPGauge::HpGaugeState::DamageWait);
  EXPECT_FLOAT_EQ(Fill(gauge->_damageGauge), 1.0f);
  Frames(1);  // the 30th frame ends the wait
  EXPECT_EQ(gauge->state(), HPGauge::HpGaugeState::Damage);
  EXPECT_FLOAT_EQ(Fill(gauge->_damageGauge), 1.0f);
  // Half of the 30-frame shrink. The shrink is linear, so the bar stands midway between 1.0 and
  // 0.2917, at about 0.646.
  Frames(15);
  EXPECT_NEAR(Fill(gauge->_damageGauge), (1.0f + 0.2917f) / 2, 1e-3f);
  Frames(15);
  EXPECT_NEAR(Fill(gauge->_damageGauge), 0.2917f, 1e-4f);
  EXPECT_EQ(gauge->state(), HPGauge::HpGaugeState::None);
}

TEST_F(ReplayWidgetsTest, GaugeKeepsHpWithinZeroAndTheMaximumForAnyLoss) {
  // `start` is the HP before the hit, `loss` goes to OnDamage, and `dead` is the result expected
  // from it. A loss of -300 at 400 would give 700 and is capped at 500. 400 - INT_MIN does not fit
  // in an int, so that row also guards the arithmetic against overflow, and the 0/0 row guards the
  // fill against a division by zero.
  struct Case { const char* what; int max, start, loss; int hp; const char* text; float fill; bool dead; };
  const Case cases[] = {
      {"over-kill", 500, 500, 900, 0, "0/500", 0.0f, true},
      {"exact kill", 500, 120, 120, 0, "0/500", 0.0f, true},
      {"huge loss", 500, 500, INT_MAX, 0, "0/500", 0.0f, true},
      {"negative loss heals up to full", 500, 400, -300, 500, "500/500", 1.0f, false},
      {"most negative loss", 500, 400, INT_MIN, 500, "500/500", 1.0f, false},
      {"zero maximum shows an empty bar", 0, 0, 10, 0, "0/0", 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HPGauge* gauge = MakeGauge();
    gauge->Initialize(c.max, c.start);
    EXPECT_EQ(gauge->OnDamage(c.loss), c.dead);
    EXPECT_EQ(gauge->_nowHp, c.hp);
    EXPECT_EQ(gauge->_hpText->text(), c.text);
    EXPECT_FLOAT_EQ(Fill(gauge->_gauge), c.fill);
    // 30 frames of wait, 30 of shrink and one to spare: by then the trailing bar must agree with
    // the main one, also after a heal.
    Frames(61);
    EXPECT_FLOAT_EQ(Fill(gauge->_damageGauge), c.fill);
  }
}

TEST_F(ReplayWidgetsTest, SecondHitDuringTheShrinkHoldsTheDamageBarWhereItStandsThenShrinksFromThere) {
  HPGauge* gauge = MakeGauge();
  gauge->Initialize(1000, 1000);
  gauge->OnDamage(400);  // 0.6
  Frames(30 + 10);       // ten frames into the shrink
  const float stood = Fill(gauge->_damageGauge);
  // A third of the way from 1.0 to 0.6: 0.6 + 0.4 * 2/3 = 0.867.
  EXPECT_NEAR(stood, 0.6f + 0.4f * (1.0f - 10.0f / 30.0f), 1e-4f);
  gauge->OnDamage(300);  // 0.3
  EXPECT_FLOAT_EQ(Fill(gauge->_gauge), 0.3f);
  // The second hit starts a new wait of 30 frames, during which the trailing bar stays at 0.867
  // while the main bar already shows 0.3.
  Frames(30);
  EXPECT_FLOAT_EQ(Fill(gauge->_damageGauge), stood);
  Frames(30);
  EXPECT_NEAR(Fill(gauge->_damageGauge), 0.3f, 1e-5f);
}

TEST_F(ReplayWidgetsTest, VerticalGaugeChangesOnlyTheYScale) {
  HPGauge* gauge = MakeGauge(HPGauge::LayoutType::Vertical);
  // An x scale other than 1 makes a stray write to x visible; y must end at 50 / 200 = 0.25.
  gauge->_gauge->transform().localScale = {0.7f, 1.0f};
  gauge->Initialize(200, 200);
  gauge->OnDamage(150);
  EXPECT_FLOAT_EQ(gauge->_gauge->transform().localScale.y, 0.25f);
  EXPECT_FLOAT_EQ(gauge->_gauge->transform().localScale.x, 0.7f);
}

// ---- battle log

BattleCommandData Command(int id, int type, int param, int action) { return BattleCommandData(id, History{type, param, action}); }

TEST_F(ReplayWidgetsTest, LogSentencesNameTheSidesAndTheAction) {
  // A log without a game object is enough here, because Sentence hands its text back; the tests
  // that use AddLog attach a Text first.
  BattleLog log;
  log.Initialize("A", "B");
  struct Case { int type, param, action; const char* line; };
  // Type 1 is A against B, 2 is B against A and 3 is everyone against B. Type 9 has no names, so
  // just the particles around them remain. Action 0 adds no phrase for the blow, and a negative
  // number is printed as it is.
  const Case cases[] = {
      {1, 120, 2, "AがBに攻撃がクリティカルヒット、120ダメージを与えた"},
      {2, 40, 1, "BがAに攻撃、40ダメージを与えた"},
      {3, 75, 3, "みんながBに止めを刺した、75ダメージを与えた"},
      {9, 5, 1, "がに攻撃、5ダメージを与えた"},
      {1, -7, 0, "AがBに、-7ダメージを与えた"},
  };
  for (const Case& c : cases) EXPECT_EQ(log.Sentence(Command(0, c.type, c.param, c.action)), c.line);
}

TEST_F(ReplayWidgetsTest, LogPutsTheNewestLineFirstAndEndsWithALineBreak) {
  auto* log = engine::GameObject::Create("Log")->AddComponent<BattleLog>();
  log->_text = engine::GameObject::Create("Text", log->gameObject())->AddComponent<engine::Text>();
  log->Initialize("A", "B");
  log->AddLog(Command(0, 1, 10, 1));
  log->AddLog(Command(1, 2, 20, 1));
  EXPECT_EQ(log->_logText(), "BがAに攻撃、20ダメージを与えた\nAがBに攻撃、10ダメージを与えた\n");
  EXPECT_EQ(log->_text->text(), log->_logText());
}

TEST_F(ReplayWidgetsTest, LongLogKeepsEveryLineButShowsOnlyTheNewest) {
  auto* log = engine::GameObject::Create("Log")->AddComponent<BattleLog>();
  log->_text = engine::GameObject::Create("Text", log->gameObject())->AddComponent<engine::Text>();
  log->Initialize("A", "B");
  for (int i = 0; i < 500; ++i) log->AddLog(Command(i, 1, i, 1));
  // Counting line breaks counts log lines, because each entry ends with one, the oldest included.
  auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
  EXPECT_EQ(lines(log->_logText()), 500);
  // The full history stays in _logText, while the Text component gets the newest kShownLines
  // lines, which keeps the drawn string bounded in a long battle.
  EXPECT_EQ(lines(log->_text->text()), BattleLog::kShownLines);
  EXPECT_EQ(log->_text->text().substr(0, log->_text->text().find('\n')), "AがBに攻撃、499ダメージを与えた");
}

// ---- banners, damage numbers, timed clean-up

TEST_F(ReplayWidgetsTest, BannersPlayStrictlyOneAfterAnotherWithCallbacksInCallOrder) {
  auto* effects = engine::GameObject::Create("Effects")->AddComponent<EffectManager>();
  std::vector<int> finished;
  // `i` is captured by value so that a callback reports its own banner, while `finished` is
  // captured by reference and outlives the loop below that runs the callbacks.
  for (int i = 0; i < 3; ++i) effects->PlayTextAnim("banner" + std::to_string(i), [&finished, i] { finished.push_back(i); });
  EXPECT_TRUE(effects->IsPlaying());
  int frames = 0, mostShown = 0;
  std::vector<std::string> shownOrder;
  // The limit of 1200 frames turns a queue that never drains into a failed check instead of a
  // hang.
  while (effects->IsPlaying() && frames < 60 * 20) {
    Frames(1);
    ++frames;
    int shown = 0;
    for (auto& banner : effects->animControllerList)
      if (banner && banner->gameObject()->activeSelf()) {
        ++shown;
        const std::string text = static_cast<TextAnimController*>(banner.get())->textObj->text();
        // A text is noted when it differs from the last one, so a banner on screen for many frames
        // counts once, yet one that came back after another would be listed twice and fail the
        // comparison.
        if (shownOrder.empty() || shownOrder.back() != text) shownOrder.push_back(text);
      }
    mostShown = std::max(mostShown, shown);
  }
  EXPECT_FALSE(effects->IsPlaying());
  EXPECT_EQ(mostShown, 1);
  EXPECT_EQ(shownOrder, (std::vector<std::string>{"banner0", "banner1", "banner2"}));
  EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
  // Finished banners must be destroyed, not just hidden, or their objects would pile up under the
  // manager.
  EXPECT_EQ(effects->gameObject()->ChildCount(), 0u);
}

TEST_F(ReplayWidgetsTest, DamageNumbersShowAtOnceSideBySideAndGoAfterTheirClip) {
  auto* effects = engine::GameObject::Create("Effects")->AddComponent<EffectManager>();
  effects->damageNumberOrigin = "Animation/DamageNumber/DamageNumber";
  engine::GameObject* target = engine::GameObject::Create("Target");
  // Away from the origin, so a number left at its default place fails the position checks.
  target->transform().anchoredPosition = {120, -300};
  DamageNumberAnimController* plain = effects->PlayDamageNumber(&target->transform(), 120, false);
  DamageNumberAnimController* critical = effects->PlayDamageNumber(&target->transform(), -45, true);
  ASSERT_TRUE(plain && critical);
  Frames(1);
  EXPECT_TRUE(plain->gameObject()->activeInHierarchy());
  EXPECT_TRUE(critical->gameObject()->activeInHierarchy());
  EXPECT_EQ(plain->_damageText->text(), "120");
  EXPECT_EQ(critical->_damageText->text(), "-45");
  EXPECT_EQ(plain->transform().WorldPosition().x, target->transform().WorldPosition().x);
  EXPECT_EQ(plain->transform().WorldPosition().y, target->transform().WorldPosition().y);
  // A critical hit looks like any other hit.
  EXPECT_EQ(plain->_damageText->fontSize(), critical->_damageText->fontSize());
  // Unlike banners, damage numbers do not count as playing, so whoever waits on IsPlaying is not
  // held up by them.
  EXPECT_FALSE(effects->IsPlaying());
  // The raw pointer would dangle once the number is destroyed; the Ref turns false instead, which
  // is what the last check reads.
  engine::Ref<DamageNumberAnimController> first(plain);
  Frames(120);
  EXPECT_FALSE(first);
}

TEST_F(ReplayWidgetsTest, DestroyEffectRemovesItsObjectAfterItsTime) {
  struct Case { float time; int framesAlive; };
  // -1 leaves the component's own default time in place, and the 60 frames expected then amount to
  // one second.
  for (Case c : {Case{0.5f, 30}, Case{-1, 60}}) {
    SCOPED_TRACE(c.time);
    engine::GameObject* o = engine::GameObject::Create("Burst");
    auto* effect = o->AddComponent<DestroyEffect>();
    if (c.time > 0) effect->time = c.time;
    engine::Ref<engine::GameObject> alive(o);
    // Checks one frame before the end and one frame after it: for 0.5 s the object is there after
    // 29 frames and gone after 31.
    Frames(c.framesAlive - 1);
    EXPECT_TRUE(alive);
    Frames(2);
    EXPECT_FALSE(alive);
  }
}

TEST_F(ReplayWidgetsTest, HitEffectMovesOntoItsPointAndHidesAfterItsBurst) {
  engine::GameObject* o = engine::GameObject::Create("Hit");
  auto* hit = o->AddComponent<HitEffectController>();
  engine::GameObject* flash = engine::GameObject::Create("Flash", o);
  flash->SetActive(false);
  hit->_flash = flash;
  engine::GameObject* point = engine::GameObject::Create("Point");
  point->transform().anchoredPosition = {200, 150};
  hit->_followPoint = point;
  hit->_burstTime = 0.25f;
  Frames(1);
  hit->Play();
  EXPECT_EQ(o->transform().WorldPosition().x, point->transform().WorldPosition().x);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_TRUE(hit->IsPlaying());
  // 0.25 s is 15 frames, so 16 are just past the end of the burst.
  Frames(16);
  EXPECT_FALSE(hit->IsPlaying());
  EXPECT_FALSE(flash->activeSelf());
  // At three times speed the same burst is over in a third of the frames.
  engine::Time::SetTimeScale(3);
  hit->Play();
  // At time scale 3 the 0.25 s burst takes 5 frames, so 6 are enough. PlayCount below adds up both
  // plays.
  Frames(6);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_EQ(hit->PlayCount(), 2);
}

TEST_F(ReplayWidgetsTest, HitEffectBurstsItsSparksAndHidesThemOnceTheyHaveRunOut) {
  engine::GameObject* o = engine::GameObject::Create("Hit");
  auto* hit = o->AddComponent<HitEffectController>();
  engine::GameObject* particle = engine::GameObject::Create("Particle", o);
  auto* sparks = particle->AddComponent<engine::ParticleSystem>();
  // Nothing but Play may start the sparks. Twelve leave at time 0 and live exactly 0.5 s, or 30
  // frames, twice as long as the burst.
  sparks->playOnAwake = false;
  sparks->bursts = {{0.f, 12}};
  sparks->startLifetime = {0.5f, 0.5f};
  particle->SetActive(false);
  hit->_particle = particle;
  hit->_burstTime = 0.25f;
  Frames(1);

  hit->Play();
  Frames(1);
  EXPECT_TRUE(particle->activeSelf());
  EXPECT_EQ(sparks->ParticleCount(), 12);
  // The burst is over before its sparks are: they fly on, then the object goes.
  Frames(16);
  // 17 frames after Play: past the burst's 15 but short of the sparks' 30, so hiding the object
  // now would cut them off in flight.
  EXPECT_FALSE(hit->IsPlaying());
  EXPECT_TRUE(particle->activeSelf());
  EXPECT_GT(sparks->ParticleCount(), 0);
  Frames(20);
  // 37 frames after Play the sparks have outlived their 30, and the object may be hidden.
  EXPECT_EQ(sparks->ParticleCount(), 0);
  EXPECT_FALSE(particle->activeSelf());
  // The next hit bursts again.
  hit->Play();
  Frames(1);
  EXPECT_EQ(sparks->ParticleCount(), 12);
}

}  // namespace
