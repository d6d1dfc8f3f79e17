// The shipped effect templates in the built assets, on the headless engine: the
// boot scene's effect manager fills its touch pool by itself, a real tap shows
// the sparkle at the tapped point above everything without taking the touch,
// and the test effect plays and goes.
#include <gtest/gtest.h>

#include "effects/effect_command.h"
#include "effects/effect_env_data.h"
#include "effects/effect_manager.h"
#include "effects/register.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "support/headless_app.h"

using namespace Zenfold;
using engine::GameObject;

namespace {

// The manager comes from the shipped template, so these tests check values stored in the built
// assets, not values set up in code. A fatal failure in SetUp skips the test body, yet TearDown
// still runs.
class EffectAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    RegisterEffectComponents();
    EffectEnvData::Reset();
    GameObject* root = engine::ObjectTemplate::Instantiate("Effect/Pool/EffectManager");
    ASSERT_NE(root, nullptr);
    manager_ = root->GetComponent<EffectManager>();
    ASSERT_NE(manager_, nullptr);
    // A size above zero does not by itself rule out a pool that is still filling, and the first
    // test compares the size with the configured poolCount, so loading must be over too.
    ASSERT_TRUE(app_.FramesUntil([&] { return manager_->EffectPoolSize() > 0 && !manager_->IsLoadingEffectPool(); }));
  }
  void TearDown() override {
    app_.Stop();
    EffectEnvData::Reset();
  }
  int Busy() const {
    int n = 0;
    for (auto& p : manager_->effectPoolData) n += p->isUsedPool;
    return n;
  }
  testsupport::HeadlessApp app_;
  EffectManager* manager_ = nullptr;
};

TEST_F(EffectAssetsTest, ATapShowsTheSparkleThereAboveTheScreensWithoutTakingTheTouch) {
  const EffectLoadOption* touch = manager_->FindLoadOption(EFFECT_ID::Eff_TouchEffect);
  ASSERT_NE(touch, nullptr);
  EXPECT_GT(touch->poolCount, 1);
  EXPECT_TRUE(touch->isForcePlay);
  // The whole pool is as large as the touch effect's own share, which is why the entries below are
  // read as touch effects without checking their id.
  EXPECT_EQ(manager_->EffectPoolSize(), touch->poolCount);
  ASSERT_NE(manager_->gameObject()->GetComponent<InvokeEffectAtTouch>(), nullptr);

  // A button under the tap still gets it.
  auto* screen = GameObject::Create("Screen");
  auto* canvas = screen->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 500;
  auto* buttonObject = GameObject::Create("Button", screen);
  buttonObject->transform().sizeDelta = {300, 300};
  buttonObject->AddComponent<engine::Image>();
  auto* button = buttonObject->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  app_.Frame();

  const engine::Vector2 at = buttonObject->transform().WorldPosition();
  app_.Tap(at);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(Busy(), 1);
  // Reads entry 0 because the first tap is expected to take the first entry. A pool that hands
  // entries out in another order needs a change here.
  EffectController* ctrl = manager_->effectPoolData[0]->effCtrl.get();
  EXPECT_GE(ctrl->effects.size(), 2u) << "a ring and sparkles";
  int live = 0;
  for (auto& e : ctrl->effects) {
    auto* ps = e->gameObject()->GetComponent<engine::ParticleSystem>();
    // A system that took part in raycasts could catch the tap in place of the button below it.
    EXPECT_FALSE(ps->raycastTarget);
    EXPECT_LT((e->transform().WorldPosition() - at).Length(), 0.5f);
    live += ps->ParticleCount();
  }
  EXPECT_GT(live, 0);
  // Drawn after the screen's canvas.
  auto order = engine::CollectDrawOrder();
  // -1 means not found. Both checks after the loop are needed: with the button missing at -1, a
  // sparkle at 0 would still pass the first one.
  int buttonAt = -1, sparkleAt = -1;
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    if (order[i].graphic->gameObject() == buttonObject) buttonAt = i;
    if (dynamic_cast<engine::ParticleSystem*>(order[i].graphic)) sparkleAt = i;
  }
  EXPECT_GT(sparkleAt, buttonAt);
  EXPECT_GE(buttonAt, 0);

  // Taps faster than the sparkle fades never run the pool dry.
  for (int i = 0; i < 3 * touch->poolCount; ++i) {
    // Neighbouring taps lie 20 units apart (100, 120, 140 and so on), far more than the 0.5
    // tolerance, so an instance left at an earlier tap cannot count as this one.
    const engine::Vector2 p{100.f + 20 * i, 1500};
    app_.Tap(p);
    bool shown = false;
    for (auto& e : manager_->effectPoolData)
      shown |= e->isUsedPool && (e->effCtrl->effects[0]->transform().WorldPosition() - p).Length() < 0.5f;
    EXPECT_TRUE(shown) << "tap " << i;
  }
  ASSERT_TRUE(app_.FramesUntil([&] { return Busy() == 0; }, std::chrono::seconds(10)));
  for (auto& p : manager_->effectPoolData) EXPECT_FALSE(p->effCtrl->gameObject()->activeSelf());
}

TEST_F(EffectAssetsTest, TheTestEffectIsMadeOnDemandPlaysItsComponentsAndGoes) {
  bool ended = false;
  auto h = manager_->PlayEffect(EFFECT_ID::Eff_Test, [&] { ended = true; });
  ASSERT_NE(h, nullptr);
  // No pool instance stands behind this handle: the effect was made for this call, so it has to be
  // destroyed at its end, not put back.
  EXPECT_EQ(h->usePoolIns, nullptr);
  // The Ref turns false once the object is destroyed, which a raw pointer could not tell. It is
  // taken now, while the object surely exists.
  engine::Ref<GameObject> obj(h->effCtrl->gameObject());
  EXPECT_EQ(h->effCtrl->effects.size(), 2u);
  h->SetPosition({540, 900});
  app_.Frames(3);
  for (auto& e : h->effCtrl->effects) EXPECT_TRUE(e->IsPlayingEffect());
  ASSERT_TRUE(app_.FramesUntil([&] { return ended; }, std::chrono::seconds(10)));
  // h is still in scope here, so holding a handle does not keep the effect's object alive.
  EXPECT_FALSE(obj);
}

}  // namespace
