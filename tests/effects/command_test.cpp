// Command texts: the parser's rules, the connecter's commands on the effects it
// started, a clip event that drives it, and the touch effect.
#include "effects/effect_command.h"
#include "effects_fixture.h"
#include "engine/template.h"

using namespace Zenfold;
using engine::GameObject;

namespace {

// One row of the table: a text and what the parser must report for it. When ok is false the
// remaining fields are not compared, because the test returns early. Values for absent keys are an
// empty name, speed 1 and an empty trail name.
struct ParseCase {
  const char* text;
  bool ok;
  EFFECT_COMMAND command;
  EFFECT_ID id;
  const char* name;
  float speed;
  const char* trail;
};

class ParserTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTest, FollowsTheTextRules) {
  const ParseCase& c = GetParam();
  EffectCommandParser p;
  ASSERT_EQ(p.Parse(c.text), c.ok);
  if (!c.ok) {
    // A rejected text must leave nothing half read. In "Command:Play|Command:Stop" the first pair
    // is fine by itself, but the repeated key has to wipe it as well.
    EXPECT_TRUE(p.argumentDic.empty());
    EXPECT_EQ(p.EffectCommand(), EFFECT_COMMAND::None);
    return;
  }
  EXPECT_EQ(p.EffectCommand(), c.command);
  EXPECT_EQ(p.EffectId(), c.id);
  EXPECT_EQ(p.EffectName(), c.name);
  EXPECT_FLOAT_EQ(p.EffectSpeed(), c.speed);
  EXPECT_EQ(p.TrailTransformName(), c.trail);
}

using C = EFFECT_COMMAND;
using I = EFFECT_ID;
// Spaces, the full-width one included, are dropped even inside keys and ids, and pair order is
// free. Pieces after a second colon are ignored. Unknown keys are accepted, so "command:Play"
// parses with command None, while an unknown value such as "Command:play" fails the whole text. An
// empty pair, as a trailing or doubled bar makes, a key without a colon and a repeated key fail
// too. A missing SpeedValue gives 1, but one that is present must be a plain decimal: "1e3" is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParserTest,
    ::testing::Values(
        ParseCase{"Command:Play|EffectId:Eff_Test", true, C::Play, I::Eff_Test, "", 1, ""},
        ParseCase{"Command : Play | EffectId : Eff_Test", true, C::Play, I::Eff_Test, "", 1, ""},
        ParseCase{"Command\xE3\x80\x80:\xE3\x80\x80Play|Effect Id:Eff_Touch Effect", true, C::Play, I::Eff_TouchEffect, "", 1, ""},
        ParseCase{"Command:SetEffectSpeed", true, C::SetEffectSpeed, I::None, "", 1, ""},
        ParseCase{"Command:SetEffectSpeed|SpeedValue:0.5", true, C::SetEffectSpeed, I::None, "", 0.5f, ""},
        ParseCase{"SpeedValue:2|Command:SetEffectSpeed", true, C::SetEffectSpeed, I::None, "", 2, ""},
        ParseCase{"Command:Play|EffectId:Eff_Test|EffectName:Child", true, C::Play, I::Eff_Test, "Child", 1, ""},
        ParseCase{"Command:SetTrailTransform|TrailTransformName:Hand", true, C::SetTrailTransform, I::None, "", 1, "Hand"},
        ParseCase{"Command:Play:extra|EffectId:Eff_Test:more", true, C::Play, I::Eff_Test, "", 1, ""},
        ParseCase{"EffectId:Eff_Test", true, C::None, I::Eff_Test, "", 1, ""},
        ParseCase{"Command:None|Other:anything", true, C::None, I::None, "", 1, ""},
        ParseCase{"Command:Play|EffectId:Eff_Test|", false, C::None, I::None, "", 1, ""},
        ParseCase{"", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:Play||EffectId:Eff_Test", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:Play|EffectId", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:Play|Command:Stop", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:play", false, C::None, I::None, "", 1, ""},
        ParseCase{"command:Play", true, C::None, I::None, "", 1, ""},
        ParseCase{"Command:Play|EffectId:Eff_Nothing", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:Play|EffectId:", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:SetEffectSpeed|SpeedValue:fast", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:SetEffectSpeed|SpeedValue:", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:SetEffectSpeed|SpeedValue:1.2.3", false, C::None, I::None, "", 1, ""},
        ParseCase{"Command:SetEffectSpeed|SpeedValue:1e3", false, C::None, I::None, "", 1, ""}));

TEST(ParserLimits, AnOverlongTextIsRejected) {
  EffectCommandParser p;
  // The text is well formed apart from its length: the 42 characters before the name push it past
  // the limit whatever kMaxCommandLength is, so length is the one reason left to reject it.
  std::string text = "Command:Play|EffectId:Eff_Test|EffectName:" + std::string(EffectCommandParser::kMaxCommandLength, 'a');
  EXPECT_FALSE(p.Parse(text));
}

// Gives each test a manager with two pooled instances of Eff_Test and a connecter on a separate
// object. The pools are filled before the connecter exists, so a Play command finds instances
// ready.
class ConnecterTest : public efftest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    manager = MakeManager({Row("Eff_Test", 2)});
    FillPools(manager);
    connecter = GameObject::Create("Actor")->AddComponent<EffectCommandConnecter>();
  }
  // Counts pool entries in use across the manager, so it also catches an effect that was started
  // but not recorded in the connecter's effCtrls.
  int Playing() const {
    int n = 0;
    for (auto& p : manager->effectPoolData) n += p->isUsedPool;
    return n;
  }
  EffectManager* manager = nullptr;
  EffectCommandConnecter* connecter = nullptr;
};

TEST_F(ConnecterTest, PlayAddsTheHandleAndItsEndRemovesIt) {
  connecter->ExecuteEffectCommand("Command : Play | EffectId : Eff_Test");
  ASSERT_EQ(connecter->effCtrls.size(), 1u);
  EXPECT_TRUE(connecter->effCtrls[0]->IsUse());
  // No further command is sent: the effect's own end has to take the handle out of the list, and
  // by then its pool entry must be free again.
  ASSERT_GT(StepUntil([&] { return connecter->effCtrls.empty(); }), 0);
  EXPECT_EQ(Playing(), 0);
}

TEST_F(ConnecterTest, RejectedAndEmptyCommandsTouchNothing) {
  // The texts fail in different ways: some break the parser's rules, like the trailing bar and the
  // repeated key, while others parse but lack a command or a usable effect id. The outcome must be
  // the same for all of them, with no handle kept and no pool entry taken.
  for (const char* text : {"Command:Play|EffectId:Eff_Test|", "Command:PlayAsync|EffectId:Eff_Test", "Command:Play",
                           "Command:Play|EffectId:None", "EffectId:Eff_Test", "Command:Play|EffectId:Eff_Test|Command:Play"}) {
    SCOPED_TRACE(text);
    connecter->ExecuteEffectCommand(text);
    EXPECT_TRUE(connecter->effCtrls.empty());
    EXPECT_EQ(Playing(), 0);
  }
}

TEST_F(ConnecterTest, StopBeforePlayDoesNothingAndAfterPlayEndsTheEffectOnceItRanOut) {
  // Stop with an empty list must be harmless, since a clip or caller may send it before anything
  // was played.
  connecter->ExecuteEffectCommand("Command:Stop");
  EXPECT_TRUE(connecter->effCtrls.empty());
  connecter->ExecuteEffectCommand("Command:Play|EffectId:Eff_Test");
  ASSERT_EQ(connecter->effCtrls.size(), 1u);
  auto* root = connecter->effCtrls[0]->effCtrl->gameObject();
  auto* ps = root->GetComponent<engine::ParticleSystem>();
  // Every system loops, so the effect cannot run out by itself and its end further down can be put
  // down to the Stop command.
  for (auto& e : connecter->effCtrls[0]->effCtrl->effects) e->gameObject()->GetComponent<engine::ParticleSystem>()->looping = true;
  Step(30);
  ASSERT_EQ(connecter->effCtrls.size(), 1u) << "looping: still running";
  connecter->ExecuteEffectCommand("Command:Stop");
  // Stop ends emission at once but leaves the living particles alone. The handle stays in the list
  // until the last of them died, so code that needs the effect gone must wait for the list to
  // empty.
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_EQ(connecter->effCtrls.size(), 1u) << "its particles still live";
  ASSERT_GT(StepUntil([&] { return connecter->effCtrls.empty(); }), 0);
}

TEST_F(ConnecterTest, SpeedPauseResumeAndTrailReachEveryRunningEffect) {
  // Two plays use up both pool entries, so each later command is checked on two effects with all
  // their systems, not just on the newest one.
  connecter->ExecuteEffectCommand("Command:Play|EffectId:Eff_Test");
  connecter->ExecuteEffectCommand("Command:Play|EffectId:Eff_Test");
  ASSERT_EQ(connecter->effCtrls.size(), 2u);
  auto systemsOf = [](const EffectManager::Handle& h) {
    std::vector<engine::ParticleSystem*> out;
    for (auto& e : h->effCtrl->effects) out.push_back(e->gameObject()->GetComponent<engine::ParticleSystem>());
    return out;
  };
  connecter->ExecuteEffectCommand("Command:SetEffectSpeed|SpeedValue:0.5");
  for (auto& h : connecter->effCtrls)
    for (auto* ps : systemsOf(h)) EXPECT_FLOAT_EQ(ps->simulationSpeed, 0.5f);
  // Without SpeedValue the parser reports 1, so the same command brings the effects back from 0.5
  // to normal speed.
  connecter->ExecuteEffectCommand("Command:SetEffectSpeed");
  for (auto& h : connecter->effCtrls)
    for (auto* ps : systemsOf(h)) EXPECT_FLOAT_EQ(ps->simulationSpeed, 1.f);

  connecter->ExecuteEffectCommand("Command:Pause");
  for (auto& h : connecter->effCtrls)
    for (auto* ps : systemsOf(h)) EXPECT_TRUE(ps->IsPaused());
  connecter->ExecuteEffectCommand("Command:Resume");
  for (auto& h : connecter->effCtrls)
    for (auto* ps : systemsOf(h)) EXPECT_FALSE(ps->IsPaused());

  // The inactive Hand is the sole object of that name at this point, so a search that looked at
  // inactive objects would find it and set a trail.
  auto* hidden = GameObject::Create("Hand");
  hidden->SetActive(false);
  connecter->ExecuteEffectCommand("Command:SetTrailTransform|TrailTransformName:Hand");
  for (auto& h : connecter->effCtrls)
    EXPECT_EQ(h->effCtrl->effects[0]->ComponentOption().TrailTransform(), nullptr) << "only active objects";
  // The active Hand sits below Body, so the search has to reach children. The hidden one still
  // exists under the same name and must be passed over.
  auto* holder = GameObject::Create("Body");
  auto* hand = GameObject::Create("Hand", holder);
  connecter->ExecuteEffectCommand("Command:SetTrailTransform|TrailTransformName:Hand");
  for (auto& h : connecter->effCtrls)
    for (auto& e : h->effCtrl->effects) EXPECT_EQ(e->ComponentOption().TrailTransform(), hand);
}

TEST_F(ConnecterTest, AClipEventPlaysAndReSpeedsThroughTheConnecterOfItsObject) {
  auto* actor = connecter->gameObject();
  auto* anim = actor->AddComponent<engine::Animation>();
  anim->clip = engine::Resources::Load<engine::AnimationClip>("Clip");
  ASSERT_NE(anim->clip, nullptr);
  anim->Play();
  // One step is enough for the clip's event at time 0 to fire and go through the connecter on the
  // same object.
  Step(1);
  ASSERT_EQ(connecter->effCtrls.size(), 1u) << "the event at 0 s played Eff_Test";
  EffectController* ctrl = connecter->effCtrls[0]->effCtrl.get();
  auto* child = ctrl->effects[1]->gameObject()->GetComponent<engine::ParticleSystem>();
  // A child that had run out by itself would look just like a stopped one in the last check.
  child->looping = true;  // emits on unless something stops it
  Step(8);
  // The test itself sends no speed command, so the 0.5 can come just from a later event of the
  // clip.
  for (auto& e : ctrl->effects) EXPECT_FLOAT_EQ(e->gameObject()->GetComponent<engine::ParticleSystem>()->simulationSpeed, 0.5f);
  EXPECT_TRUE(child->IsEmitting()) << "the other function's Stop did not reach the connecter";
}

TEST_F(ConnecterTest, AnEffectTakenOverByAnotherConnecterIsNoLongerCommandedByTheFirst) {
  // The manager and connecter members belong to the world cleared here. From this point the test
  // works with m, a and b, and must not touch the members.
  engine::World::Get().Clear();
  // With one instance and force play, each Play takes over the same object, even while it is in
  // use. That is how two connecters come to have started the same effect.
  auto* m = MakeManager({Row("Eff_TouchEffect", 1, true)});
  FillPools(m);
  auto* a = GameObject::Create("A")->AddComponent<EffectCommandConnecter>();
  auto* b = GameObject::Create("B")->AddComponent<EffectCommandConnecter>();
  a->ExecuteEffectCommand("Command:Play|EffectId:Eff_TouchEffect");
  auto* ps = m->effectPoolData[0]->effCtrl->gameObject()->GetComponent<engine::ParticleSystem>();
  // Looping keeps the system emitting, so IsEmitting turns false only through a Stop that really
  // reached it.
  ps->looping = true;
  b->ExecuteEffectCommand("Command:Play|EffectId:Eff_TouchEffect");
  ASSERT_EQ(b->effCtrls.size(), 1u);
  // A's handle went stale when B took the instance. Its Stop must leave the system alone and A's
  // list empty, or A would cut off an effect that is now B's.
  a->ExecuteEffectCommand("Command:Stop");
  EXPECT_TRUE(a->effCtrls.empty());
  EXPECT_TRUE(ps->IsEmitting()) << "B's effect runs on";
  a->ExecuteEffectCommand("Command:Play|EffectId:Eff_TouchEffect");  // A takes it back
  ASSERT_EQ(a->effCtrls.size(), 1u);
  a->ExecuteEffectCommand("Command:Play|EffectId:Eff_TouchEffect");  // and again: held once
  EXPECT_EQ(a->effCtrls.size(), 1u);
  // The same rule the other way round: A holds the instance again, so B's Stop must not reach it,
  // while A's Stop below does.
  b->ExecuteEffectCommand("Command:Stop");
  EXPECT_TRUE(b->effCtrls.empty());
  EXPECT_TRUE(ps->IsEmitting());
  a->ExecuteEffectCommand("Command:Stop");
  EXPECT_FALSE(ps->IsEmitting());
  ASSERT_GT(StepUntil([&] { return a->effCtrls.empty(); }), 0);
}

TEST_F(ConnecterTest, ATouchPlaysTheEffectAtTheTouchedPoint) {
  engine::World::Get().Clear();
  auto* m = MakeManager({Row("Eff_TouchEffect", 2, true)});
  FillPools(m);
  auto* touch = m->gameObject()->AddComponent<InvokeEffectAtTouch>();
  Step(3);
  for (auto& p : m->effectPoolData) EXPECT_FALSE(p->isUsedPool) << "no touch, nothing plays";
  // The id is set after the idle steps and before the first touch, since it selects what a touch
  // plays.
  touch->effId = EFFECT_ID::Eff_TouchEffect;
  // Down and up go into separate steps, so each tap is a full press and release. Three taps meet
  // two instances, so the last one has to reuse an instance that may still be playing.
  for (engine::Vector2 at : {engine::Vector2{200, 300}, engine::Vector2{800, 1500}, engine::Vector2{540, 960}}) {
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, at));
    Step(1);
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, at));
    Step(1);
  }
  // Three taps on a pool of two with force play: the first instance was taken
  // over by the third tap and stands there.
  auto* first = m->effectPoolData[0]->effCtrl->gameObject();
  auto* second = m->effectPoolData[1]->effCtrl->gameObject();
  EXPECT_TRUE(m->effectPoolData[0]->isUsedPool && m->effectPoolData[1]->isUsedPool);
  auto near = [](engine::Vector2 a, engine::Vector2 b) { return (a - b).Length() < 0.01f; };
  EXPECT_TRUE(near(first->transform().WorldPosition(), {540, 960}));
  EXPECT_TRUE(near(second->transform().WorldPosition(), {800, 1500}));
  auto* ps = first->GetComponent<engine::ParticleSystem>();
  ASSERT_GT(ps->ParticleCount(), 0);
  // Old particles may remain from the first tap, so one particle at the new point is enough. It
  // shows that the system emitted after the move, not before it.
  bool atTap = false;
  for (int i = 0; i < ps->ParticleCount(); ++i) atTap |= near(ps->Particle(i).position, {540, 960});
  EXPECT_TRUE(atTap) << "a particle was born at the last tap";
  ASSERT_GT(StepUntil([&] { return !m->effectPoolData[0]->isUsedPool && !m->effectPoolData[1]->isUsedPool; }), 0);
}

}  // namespace
