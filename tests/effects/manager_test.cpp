// The pool manager on the fixture environment (two handles, templates under
// Effects/): configuration, handle limit, pools, force play, ends, non-pooled
// kinds, pool creation and progress.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "effects_fixture.h"
#include "engine/template.h"

using namespace Zenfold;
using engine::GameObject;

namespace {

class ManagerTest : public efftest::EffectTest {
 protected:
  // Entries whose instance is gone are skipped: effCtrl is tested before EffectId() is called on
  // it.
  static int PooledOf(EffectManager* m, EFFECT_ID id) {
    return static_cast<int>(std::count_if(m->effectPoolData.begin(), m->effectPoolData.end(),
                                          [id](auto& p) { return p->effCtrl && p->effCtrl->EffectId() == id; }));
  }
};

// Only Eff_TouchEffect is authored here. The row found for Eff_Test is therefore one the manager
// added itself, with a count of 0 and no force play.
TEST_F(ManagerTest, ConfigurationIsCompletedToOneRowPerKindAndTheHandlesAreFixed) {
  auto* m = MakeManager({Row("Eff_TouchEffect", 2, true)});
  EXPECT_EQ(m->effectInstanceSizeMax, 2);
  EXPECT_EQ(m->effectCtrls.size(), 2u);
  EXPECT_EQ(m->effectResourcesPath, "Effects/");
  EXPECT_EQ(m->effIdString[0], "Eff_Test");
  EXPECT_EQ(m->effIdString[1], "Eff_TouchEffect");
  ASSERT_EQ(m->effLoadOptionDic.size(), 2u);
  const EffectLoadOption* test = m->FindLoadOption(EFFECT_ID::Eff_Test);  // not authored
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->poolCount, 0);
  EXPECT_FALSE(test->isForcePlay);
  EXPECT_TRUE(m->FindLoadOption(EFFECT_ID::Eff_TouchEffect)->isForcePlay);
  // None has no row, and neither None nor Max can be played. Each lookup or play of them answers
  // with null.
  EXPECT_EQ(m->FindLoadOption(EFFECT_ID::None), nullptr);
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::None), nullptr);
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Max), nullptr);

  // A second manager yields to the first.
  auto* second = GameObject::Create("Second");
  // The second object is destroyed inside AddComponent, which a raw pointer cannot show. The Ref
  // has to be taken before that call, so that it can turn empty.
  engine::Ref<GameObject> ref(second);
  second->AddComponent<EffectManager>();
  EXPECT_FALSE(ref);
  EXPECT_EQ(EffectManager::Instance(), m);
}

// No kind has a pool here, so the instances are made on demand and the two handles are the only
// limit. The refused third play must leave no trace: its end action stays silent even after the
// other two have ended.
TEST_F(ManagerTest, AThirdPlayFindsNoHandleUntilOneOfTheFirstTwoEnded) {
  auto* m = MakeManager({});
  int ended = 0;
  auto a = m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; });
  auto b = m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; });
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  int thirdEnded = 0;
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++thirdEnded; }), nullptr);
  EXPECT_EQ(m->effectCtrls.size(), 2u) << "the handle list does not grow";
  // StepUntil gives up after 300 frames, 5 seconds at 1/60 s a frame, and returns -1, which fails
  // the assertion instead of hanging the test.
  ASSERT_GT(StepUntil([&] { return ended == 2; }), 0);
  EXPECT_EQ(thirdEnded, 0);
  EXPECT_NE(m->PlayEffect(EFFECT_ID::Eff_Test), nullptr);
}

// Runs the same scene twice, without and with force play. The pool holds one instance while the
// environment has two handles, so the second play is short of an instance and not of a handle.
TEST_F(ManagerTest, ABusySinglePoolRefusesAndForcePlayTakesTheRunningEffectOver) {
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "force play" : "no force play");
    // The manager of the previous pass has to go first. A second manager yields to a living one,
    // so the new rows would otherwise never take effect.
    engine::World::Get().Clear();
    auto* m = MakeManager({Row("Eff_TouchEffect", 1, force)});
    FillPools(m);
    int firstEnds = 0, secondEnds = 0;
    auto first = m->PlayEffect(EFFECT_ID::Eff_TouchEffect, [&] { ++firstEnds; });
    ASSERT_NE(first, nullptr);
    // The address is remembered to prove below that force play reuses the running instance and
    // does not make another one.
    EffectController* instance = first->effCtrl.get();
    // A few frames let the first play get under way. It must still be running at the second call,
    // or there would be nothing to refuse or take over.
    Step(5);
    auto second = m->PlayEffect(EFFECT_ID::Eff_TouchEffect, [&] { ++secondEnds; });
    if (!force) {
      EXPECT_EQ(second, nullptr);
      ASSERT_GT(StepUntil([&] { return firstEnds == 1; }), 0);
      continue;
    }
    ASSERT_EQ(second, first) << "the same handle";
    EXPECT_EQ(second->effCtrl.get(), instance) << "the same instance";
    EXPECT_EQ(PooledOf(m, EFFECT_ID::Eff_TouchEffect), 1);
    ASSERT_GT(StepUntil([&] { return secondEnds == 1; }), 0);
    // Half a second more, so that a late end action of the first play or a repeated one of the
    // second would show in the counts.
    Step(30);
    EXPECT_EQ(firstEnds, 0) << "the taken-over play's end action never runs";
    EXPECT_EQ(secondEnds, 1);
  }
}

TEST_F(ManagerTest, AnEndedPooledEffectFreesItsHandleAndInstanceAndRunsItsEndActionOnce) {
  auto* m = MakeManager({Row("Eff_Test", 2)});
  FillPools(m);
  ASSERT_EQ(m->EffectPoolSize(), 2);
  int ended = 0;
  auto h = m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; });
  ASSERT_NE(h, nullptr);
  // A copy of the entry is kept because the handle drops its own usePoolIns when the effect ends,
  // while the entry stays in the pool and is checked afterwards.
  auto entry = h->usePoolIns;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, m->effectPoolData[0]) << "the first free entry";
  EXPECT_TRUE(entry->isUsedPool);
  EffectController* ctrl = h->effCtrl.get();
  EXPECT_TRUE(ctrl->gameObject()->activeSelf());
  EXPECT_EQ(ctrl->EffectId(), EFFECT_ID::Eff_Test);
  // A pooled instance must outlive its play to be used again. One made on demand has this flag set
  // and is destroyed at its end.
  EXPECT_FALSE(ctrl->effectOption.isAutoDestroy);
  EXPECT_EQ(ctrl->gameObject()->parent(), m->gameObject());

  ASSERT_GT(StepUntil([&] { return ended > 0; }), 0);
  Step(20);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(h->IsUse());
  EXPECT_EQ(h->usePoolIns, nullptr);
  EXPECT_FALSE(entry->isUsedPool);
  EXPECT_FALSE(ctrl->gameObject()->activeSelf());
  // A free handle's operations do nothing.
  h->StopEffect();
  h->SetPosition({1, 2});
  // Plays take the first free entry, so getting this one again shows that the end really released
  // it.
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_Test)->usePoolIns, entry) << "back in the pool";
}

// Without rows the pool count of Eff_Test is 0, and PlayEffect makes an instance for each play.
// Handle and instance have separate lives: the handle is only freed, the object is destroyed.
TEST_F(ManagerTest, ANonPooledInstanceIsDestroyedAfterItEndedAndMadeAnewForTheNextPlay) {
  auto* m = MakeManager({});
  int ended = 0;
  auto h = m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; });
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->usePoolIns, nullptr);
  engine::Ref<GameObject> first(h->effCtrl->gameObject());
  EXPECT_TRUE(h->effCtrl->effectOption.isAutoDestroy);
  ASSERT_GT(StepUntil([&] { return ended > 0; }), 0);
  // Checked straight after the step in which the end action was seen, so the object must be gone
  // by the end of that same frame.
  EXPECT_FALSE(first);
  EXPECT_FALSE(h->IsUse());
  auto again = m->PlayEffect(EFFECT_ID::Eff_Test);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->effCtrl->gameObject(), nullptr);
  EXPECT_EQ(m->EffectPoolSize(), 0);
}

// The third argument of PlayEffect picks a component by name; "Child" exists in the template and
// "Nope" does not. The refusal is tried on a free pooled instance, on a running one that force
// play would take over, and on one made on demand.
TEST_F(ManagerTest, APlayOfANameNoComponentHasIsEmptyAndKeepsNothing) {
  auto* m = MakeManager({Row("Eff_Test", 1), Row("Eff_TouchEffect", 1, true)});
  FillPools(m);
  int ended = 0;
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; }, "Nope"), nullptr);
  // The refused play has to undo whatever it claimed: the entry is free, its instance inactive and
  // both handles unused. Otherwise the pool of one would be blocked for the play of "Child" below.
  EXPECT_FALSE(m->effectPoolData[0]->isUsedPool);
  EXPECT_FALSE(m->effectPoolData[0]->effCtrl->gameObject()->activeSelf());
  for (auto& h : m->effectCtrls) EXPECT_FALSE(h->IsUse());
  auto child = m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; }, "Child");
  ASSERT_NE(child, nullptr);
  ASSERT_GT(StepUntil([&] { return ended == 1; }), 0);

  // Taken over with a name it lacks, a running effect runs on with its own end action.
  auto touch = m->PlayEffect(EFFECT_ID::Eff_TouchEffect, [&] { ++ended; });
  ASSERT_NE(touch, nullptr);
  // The row allows force play and the only instance is busy, so this call meets the running
  // effect. The name has to be refused without disturbing that play: its end action still raises
  // the count to 2.
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_TouchEffect, nullptr, "Nope"), nullptr);
  EXPECT_TRUE(touch->IsUse());
  ASSERT_GT(StepUntil([&] { return ended == 2; }), 0);

  // Made on demand, it is not left behind.
  engine::World::Get().Clear();
  auto* fresh = MakeManager({});
  size_t before = fresh->gameObject()->ChildCount();
  EXPECT_EQ(fresh->PlayEffect(EFFECT_ID::Eff_Test, nullptr, "Nope"), nullptr);
  // Destroyed objects are released at the end of a frame, so the children are counted after one
  // step.
  Step(1);
  EXPECT_EQ(fresh->gameObject()->ChildCount(), before);
}

// Each CreateEffectPool call adds the full row count to what is already there: 3 entries after the
// first round, 6 after the second.
TEST_F(ManagerTest, PoolCreationAddsItsCountEachTimeAndReportsItsProgress) {
  auto* m = MakeManager({Row("Eff_Test", 3), Row("Eff_TouchEffect", 0)});
  EXPECT_FLOAT_EQ(m->LoadEffectPoolProgress(), 1.f) << "nothing expected yet";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    bool done = false;
    int ignored = 0;
    m->CreateEffectPool([&] { done = true; });
    EXPECT_TRUE(m->IsLoadingEffectPool());
    m->CreateEffectPool([&] { ++ignored; });  // dropped while one runs
    // The expected total is the sum of the row counts, 3 + 0.
    EXPECT_EQ(m->LoadingPoolSize(), 3);
    EXPECT_FLOAT_EQ(m->LoadEffectPoolProgress(), 0.f) << "the template is still loading";
    std::vector<float> seen;
    ASSERT_GT(StepUntil([&] {
                seen.push_back(m->LoadEffectPoolProgress());
                return done;
              }),
              0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the gauge never goes back";
    // The gauge is the made share of the expected count, read once a frame. Seeing 1/3 means one
    // of three instances existed at the end of some frame, so the pool is filled over several
    // frames and not in one go.
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), 1.f / 3.f) != seen.end());
    EXPECT_FLOAT_EQ(m->LoadEffectPoolProgress(), 1.f);
    EXPECT_FALSE(m->IsLoadingEffectPool());
    EXPECT_EQ(ignored, 0);
    EXPECT_EQ(m->EffectPoolSize(), 3 * round);
  }
  for (auto& p : m->effectPoolData) {
    EXPECT_FALSE(p->effCtrl->gameObject()->activeSelf());
    EXPECT_FALSE(p->isUsedPool);
  }
  // Disposing a kind without entries must not touch the others: the 6 of Eff_Test remain.
  m->DisposeEffectPool(EFFECT_ID::Eff_TouchEffect);
  EXPECT_EQ(m->EffectPoolSize(), 6);
  m->DisposeEffectPool(EFFECT_ID::Eff_Test);
  EXPECT_EQ(m->EffectPoolSize(), 0);
}

// Disposal is no normal end. The handles become free at once, but the end actions are dropped, as
// the 60 further frames confirm.
TEST_F(ManagerTest, DisposingThePoolsFreesTheHandlesOfTheirEffects) {
  auto* m = MakeManager({Row("Eff_Test", 1), Row("Eff_TouchEffect", 1)});
  FillPools(m);
  int ended = 0;
  auto a = m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; });
  auto b = m->PlayEffect(EFFECT_ID::Eff_TouchEffect, [&] { ++ended; });
  ASSERT_TRUE(a && b);
  m->DisposeAllEffectPool();
  EXPECT_EQ(m->EffectPoolSize(), 0);
  EXPECT_FALSE(a->IsUse());
  EXPECT_FALSE(b->IsUse());
  Step(60);
  EXPECT_EQ(ended, 0);
  // A kind with a pool count above 0 plays from its pool alone and does not fall back to an
  // instance made on demand, so an emptied pool means no play.
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_Test), nullptr) << "no instance left";
}

TEST_F(ManagerTest, AMissingTemplatePlaysNothingAndLogsOneLineNamingIt) {
  auto* m = MakeManager({Row("Eff_TouchEffect", 2)});
  // Changed on the woken manager, which by then holds the environment's own path.
  m->effectResourcesPath = "Missing/";
  testing::internal::CaptureStderr();
  int ended = 0;
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_Test, [&] { ++ended; }), nullptr);
  // Pool creation has to call its end action even when nothing could be loaded; otherwise a caller
  // waiting for it would never go on.
  FillPools(m);
  std::string log = testing::internal::GetCapturedStderr();
  // One line for the direct play and one for the pool. The pool wants two instances but reports
  // its missing template once.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_NE(log.find("Missing/Eff_Test"), std::string::npos) << log;
  EXPECT_NE(log.find("Missing/Eff_TouchEffect"), std::string::npos) << log;
  EXPECT_EQ(m->EffectPoolSize(), 0);
  EXPECT_EQ(m->PlayEffect(EFFECT_ID::Eff_TouchEffect), nullptr);
  Step(30);
  EXPECT_EQ(ended, 0);
}

TEST_F(ManagerTest, AsyncPlayReportsItsHandleOrNothing) {
  auto* m = MakeManager({});
  EffectManager::Handle got;
  bool reported = false;
  m->StartTask(m->PlayEffectAsync(EFFECT_ID::Eff_Test, [&](EffectManager::Handle h) {
    got = h;
    reported = true;
  }));
  ASSERT_GT(StepUntil([&] { return reported; }), 0);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->IsUse());

  m->effectResourcesPath = "Missing/";
  reported = false;
  testing::internal::CaptureStderr();
  // Here got still holds the handle of the first play, so the null expected below can only come
  // from this callback.
  m->StartTask(m->PlayEffectAsync(EFFECT_ID::Eff_Test, [&](EffectManager::Handle h) {
    got = h;
    reported = true;
  }));
  ASSERT_GT(StepUntil([&] { return reported; }), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, nullptr);
}

// Three bad sizes, three results: 1 << 30 is lowered to kMaxInstances, -3 is raised to 0, and a
// string leaves the default of 16. A bad size does not spoil the other fields, as the path is
// still read.
TEST_F(ManagerTest, EnvironmentValuesOutsideTheirBoundsAreClamped) {
  nlohmann::json j = {{"effectInstanseMaxSize", 1 << 30}, {"effectResourcePath", "X/"}};
  testing::internal::CaptureStderr();
  EXPECT_EQ(EffectEnvData::FromJson(j, "t").effectInstanseMaxSize, EffectEnvData::kMaxInstances);
  j["effectInstanseMaxSize"] = -3;
  EXPECT_EQ(EffectEnvData::FromJson(j, "t").effectInstanseMaxSize, 0);
  j["effectInstanseMaxSize"] = "many";
  EXPECT_EQ(EffectEnvData::FromJson(j, "t").effectInstanseMaxSize, 16) << "a wrong type keeps the default";
  EXPECT_EQ(EffectEnvData::FromJson(j, "t").effectResourcePath, "X/");
  testing::internal::GetCapturedStderr();
}

// The list holds a row with a huge count, a string in place of a row, and a good row. The string
// is skipped without ending the reading, so the last row still arrives.
TEST_F(ManagerTest, AuthoredRowsAreReadAndAnOversizedPoolIsCapped) {
  const nlohmann::json def = {
      {"name", "EffectManager"},
      {"components",
       {{{"type", "Zenfold::EffectManager"},
         {"isAutoCreatePool", true},
         {"effLoadOption",
          {{{"effectIdName", "Eff_Test"}, {"poolCount", 1000000}},
           "not a row",
           {{"effectIdName", "Eff_TouchEffect"}, {"poolCount", 2}, {"isForcePlay", true}}}}}}}};
  testing::internal::CaptureStderr();
  GameObject* root = engine::ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(root, nullptr);
  auto* m = root->GetComponent<EffectManager>();
  ASSERT_NE(m, nullptr);
  // Two entries are at fault, the million and the string, and two lines are logged.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_TRUE(m->isAutoCreatePool);
  EXPECT_EQ(m->FindLoadOption(EFFECT_ID::Eff_Test)->poolCount, EffectManager::kMaxPoolCount);
  EXPECT_TRUE(m->FindLoadOption(EFFECT_ID::Eff_TouchEffect)->isForcePlay);
  EXPECT_EQ(m->FindLoadOption(EFFECT_ID::Eff_TouchEffect)->poolCount, 2);
}

}  // namespace
