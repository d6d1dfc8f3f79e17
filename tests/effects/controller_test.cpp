// The effect controller over particle systems built in code: collection, end
// detection, playing by name, speed, trails and pausing.
#include "effects/effect_controller.h"
#include "effects_fixture.h"

using namespace Zenfold;
using engine::GameObject;
using engine::ParticleSystem;

namespace {

// A short burst: `count` particles living `life` seconds, no movement.
ParticleSystem* AddBurst(GameObject* o, int count, float life) {
  auto* ps = o->AddComponent<ParticleSystem>();
  // The emission time is shorter than any lifetime used in these tests, so the last particle's
  // death decides when a system is finished, not the end of emission.
  ps->duration = 0.05f;
  ps->bursts = {{0, count}};
  ps->startLifetime = life;
  ps->startSpeed = 0;
  return ps;
}

// Holds one effect of two systems with separate lifetimes, and ends counts how often the
// controller reported an end. A test has to call Build itself, since the pointers are null until
// then.
class ControllerTest : public efftest::EffectTest {
 protected:
  // Root "Fx" (system, controller) with a child "Child" (system), built
  // inactive as the pool builds its instances, then activated.
  void Build(float rootLife = 0.1f, float childLife = 0.2f) {
    root = GameObject::Create("Fx");
    // The object stays inactive until systems, controller and end action are all in place, so
    // nothing runs on a half-built effect.
    root->SetActive(false);
    rootPs = AddBurst(root, 3, rootLife);
    child = GameObject::Create("Child", root);
    childPs = AddBurst(child, 2, childLife);
    ctrl = root->AddComponent<EffectController>();
    ctrl->CollectEffects();
    ctrl->SetEffectEndAction([this] { ++ends; });
    root->SetActive(true);
  }
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  ParticleSystem* rootPs = nullptr;
  ParticleSystem* childPs = nullptr;
  EffectController* ctrl = nullptr;
  int ends = 0;
};

TEST_F(ControllerTest, RootAndChildSystemsBecomeTwoComponentsThatDoNotStartOnActivation) {
  Build();
  ASSERT_EQ(ctrl->effects.size(), 2u);
  // The root's component comes first and the child's second. Other tests rely on this order when
  // they use effects[0] and effects[1].
  EXPECT_EQ(ctrl->effects[0]->EffectName(), "Fx");
  EXPECT_EQ(ctrl->effects[1]->EffectName(), "Child");
  ctrl->CollectEffects();  // collecting again adds nothing
  EXPECT_EQ(ctrl->effects.size(), 2u);
  Step(3);
  EXPECT_FALSE(ctrl->IsPlayingEffect());
  EXPECT_EQ(rootPs->ParticleCount() + childPs->ParticleCount(), 0);
}

TEST_F(ControllerTest, WithoutParticleSystemsNothingIsCollectedAndItNeverEnds) {
  auto* o = GameObject::Create("Empty");
  auto* c = o->AddComponent<EffectController>();
  int n = 0;
  c->SetEffectEndAction([&n] { ++n; });
  // With nothing to play there is nothing that could finish, so the end action must not fire. A
  // caller cannot wait for the end of such an effect.
  c->PlayAllEffect();
  Step(30);
  EXPECT_TRUE(c->effects.empty());
  EXPECT_EQ(n, 0);
}

TEST_F(ControllerTest, EndsOnceAfterTheLastParticleOfEveryComponentDied) {
  Build(0.1f, 0.3f);
  ctrl->PlayAllEffect();
  EXPECT_TRUE(ctrl->IsPlayingEffect());
  bool aliveBeforeEnd = false;
  int frames = StepUntil([&] {
    // Sampled only while no end was reported, so the flag keeps its value from the last check
    // before the end.
    if (ends == 0) aliveBeforeEnd = childPs->ParticleCount() > 0;
    return ends > 0;
  });
  ASSERT_GT(frames, 0);
  EXPECT_TRUE(aliveBeforeEnd) << "the frame before the end still had the child's particles";
  // 0.3 s at 60 steps a second is 18 steps. An end tied to the root's 0.1 s would come after about
  // 6.
  EXPECT_GE(frames, 18) << "not before the 0.3 s child";
  EXPECT_EQ(childPs->ParticleCount(), 0);
  EXPECT_FALSE(ctrl->IsPlayingEffect());
  Step(30);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(root->activeSelf()) << "not auto-destroyed: nothing else happens to it";

  // Played again, it ends again.
  ctrl->PlayAllEffect();
  ASSERT_GT(StepUntil([&] { return ends == 2; }), 0);
}

TEST_F(ControllerTest, ByNamePlaysTheFirstMatchAndAnUnknownNameDoesNothing) {
  Build();
  ctrl->PlayEffect("Nope");
  EXPECT_FALSE(ctrl->IsPlayingEffect());
  Step(40);
  EXPECT_EQ(ends, 0);

  ctrl->PlayEffect("Child");
  EXPECT_FALSE(ctrl->effects[0]->IsPlayingEffect());
  EXPECT_TRUE(ctrl->effects[1]->IsPlayingEffect());
  Step(1);
  EXPECT_EQ(rootPs->ParticleCount(), 0);
  EXPECT_EQ(childPs->ParticleCount(), 2);
  // The root was not played, so the end must not wait for it: one played component is enough to
  // finish the effect.
  ASSERT_GT(StepUntil([&] { return ends == 1; }), 0);
}

TEST_F(ControllerTest, EveryPlayStartsAtSpeedOne) {
  Build();
  ctrl->SetAllEffectSpeed(2);
  EXPECT_FLOAT_EQ(rootPs->simulationSpeed, 2);
  EXPECT_FLOAT_EQ(childPs->simulationSpeed, 2);
  // The two systems now differ, at 2 and 0.5, so the play below has to reset each of them and not
  // just a shared value.
  ctrl->SetEffectSpeed("Child", 0.5f);
  EXPECT_FLOAT_EQ(childPs->simulationSpeed, 0.5f);
  ctrl->PlayAllEffect();
  EXPECT_FLOAT_EQ(rootPs->simulationSpeed, 1);
  EXPECT_FLOAT_EQ(childPs->simulationSpeed, 1);
}

TEST_F(ControllerTest, AComponentFollowsItsTrailShiftedByItsLocalOffset) {
  Build();
  auto* target = GameObject::Create("Target");
  auto& opt = ctrl->effects[1]->ComponentOption();
  opt.offsetPos = {5, -7};
  root->transform().localScale = {2, 2};  // the offset is local: not scaled by the parent
  ctrl->SetEffectTrailTransform("Child", target);
  // Two places show that the trail is followed step by step, not read once. With the target at
  // (100, 200) the child belongs at (110, 186), and at (-40, 310) it belongs at (30, 296).
  for (engine::Vector2 at : {engine::Vector2{100, 200}, engine::Vector2{-40, 310}}) {
    target->transform().SetWorldPosition(at);
    Step(1);
    engine::Vector2 expected = at + engine::Vector2{10, -14};  // the parent's scale 2 applied to the local offset
    EXPECT_NEAR(child->transform().WorldPosition().x, expected.x, 0.01f);
    EXPECT_NEAR(child->transform().WorldPosition().y, expected.y, 0.01f);
  }
  // The trail ends with the next play (none is authored); the component then
  // holds the place last set, plus its offset.
  ctrl->PlayAllEffect();
  // Set after the play, which has dropped the trail, so the target can no longer pull the child
  // away. The scaled offset (10, -14) still applies, giving (310, 386).
  ctrl->SetAllEffectPosition({300, 400});
  Step(1);
  EXPECT_EQ(opt.TrailTransform(), nullptr);
  EXPECT_NEAR(child->transform().WorldPosition().x, 310, 0.01f);
  EXPECT_NEAR(child->transform().WorldPosition().y, 386, 0.01f);
}

TEST_F(ControllerTest, StopEndsOnlyAfterTheLastLiveParticleDied) {
  Build();
  rootPs->looping = true;
  // At 60 a second about one particle is born per step. The youngest lives 0.25 s, or 15 steps, so
  // one step after the stop is too early for the end.
  rootPs->rateOverTime = 60;
  rootPs->startLifetime = 0.25f;
  ctrl->PlayAllEffect();
  Step(30);
  ASSERT_EQ(ends, 0) << "a looping effect runs on";
  ctrl->StopAllEffect();
  Step(1);
  EXPECT_GT(rootPs->ParticleCount(), 0);
  EXPECT_EQ(ends, 0);
  int frames = StepUntil([&] { return ends > 0; });
  ASSERT_GT(frames, 0);
  EXPECT_EQ(rootPs->ParticleCount(), 0);
}

TEST_F(ControllerTest, AnEffectStoppedInTheFrameItWasPlayedEndsInTheNext) {
  Build();
  ctrl->PlayAllEffect();
  // Stopped before any step, the systems had no chance to emit. An end check that waited to see a
  // particle first would never fire, and the effect would count as playing for good.
  ctrl->StopAllEffect();
  Step(1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(rootPs->ParticleCount(), 0);
  ctrl->PlayEffect("Child");
  ctrl->StopEffect("Child");
  Step(1);
  EXPECT_EQ(ends, 2);
}

TEST_F(ControllerTest, APausedEffectKeepsItsParticlesAndStaysPlaying) {
  Build();
  ctrl->PlayAllEffect();
  // Two steps are about 0.03 s, well within the root's 0.1 s life, so its three particles are
  // alive when the pause begins. The 60 paused steps would outlast every lifetime if time still
  // ran.
  Step(2);
  ctrl->PauseAllEffect();
  Step(60);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(ctrl->IsPlayingEffect());
  EXPECT_EQ(rootPs->ParticleCount(), 3);
  ctrl->ResumeAllEffect();
  ASSERT_GT(StepUntil([&] { return ends > 0; }), 0);
}

TEST_F(ControllerTest, AnAutoDestroyedEffectRemovesItsObjectAfterTheEndAction) {
  Build();
  ctrl->effectOption.isAutoDestroy = true;
  engine::Ref<GameObject> ref(root);
  bool aliveInAction = false;
  // Records whether the object still existed inside the action. Destruction comes after it, so an
  // end action may still use the effect, but root must not be used once ref is false.
  ctrl->SetEffectEndAction([&] { aliveInAction = static_cast<bool>(ref); });
  ctrl->PlayAllEffect();
  ASSERT_GT(StepUntil([&] { return !ref; }), 0);
  EXPECT_TRUE(aliveInAction);
}

}  // namespace
