// Pool creation, start, end, take-over and lookup rules of the UI manager, on
// the fixture configuration in fixtures/Boot/UiManager.json.
#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "engine/template.h"
#include "ui_fixture.h"

using namespace Zenfold;
using uitest::Log;
using uitest::TestScreen;

namespace {

// Drives the UI manager through whole screen lifetimes and checks what a caller can see:
// instances, handles, pool counts, hook order and drawing order. Tests that need pooled screens
// first call FillPools, which steps frames until the creation reports its end. A screen then opens
// either in one call through Start or in two, where StartUi hands out a handle and StartUI on its
// uiCtrl delivers the data. Ending the screen frees both the handle and the pool entry, so many
// checks simply start the same kind again. The hook log and the UiEnvData values are global and
// are reset by the fixture between tests.
class UiManagerTest : public uitest::UiTest {
 protected:
  // The result is null both when nothing could be started and when the screen is not a TestScreen,
  // so a null check covers the two cases together.
  static TestScreen* Start(UI_ID id, const UiObject& data = {}) {
    return dynamic_cast<TestScreen*>(UiUtility::StartUI(id, data));
  }
  // Entries whose uiCtrl is empty are skipped, so the count stays usable after screens have been
  // destroyed.
  int PooledOf(UI_ID id) {
    return static_cast<int>(std::count_if(Manager()->uiPoolData.begin(), Manager()->uiPoolData.end(),
                                          [id](auto& p) { return p->uiCtrl && p->uiCtrl->UiId() == id; }));
  }
};

// Rows that the configuration leaves out are filled in with a pool count of 0 and no take-over.
// FindLoadOption therefore finds a row for Ui_Credit, while None lies outside the table and gives
// null.
TEST_F(UiManagerTest, ConfigurationIsCompletedToOneRowPerKind) {
  auto* m = Manager();
  EXPECT_EQ(m->uiInstanceMaxSize, 2);
  EXPECT_EQ(m->uiCtrls.size(), 2u);
  EXPECT_EQ(m->uiResourcesPath, "Screens/");
  EXPECT_EQ(m->uiLoadOptionDic.size(), static_cast<size_t>(kUiIdCount));
  EXPECT_EQ(m->uiIdString[0], "Ui_BlackPlate");
  EXPECT_EQ(m->uiIdString[18], "Ui_Title");
  const UiLoadOption* credit = m->FindLoadOption(UI_ID::Ui_Credit);  // not authored
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->poolCount, 0);
  EXPECT_FALSE(credit->isForcePlay);
  EXPECT_EQ(m->FindLoadOption(UI_ID::Ui_CharaTop)->isForcePlay, true);
  EXPECT_EQ(m->FindLoadOption(UI_ID::None), nullptr);
}

TEST_F(UiManagerTest, PoolCreationBuildsInactiveNamedInstancesUnderTheirRoots) {
  // No creation has been asked for yet, so the expected count is zero. Progress must then read as
  // complete instead of dividing by zero.
  EXPECT_FLOAT_EQ(Manager()->LoadUiPoolProgress(), 1.f) << "nothing expected yet";
  FillPools();
  auto* m = Manager();
  // Loading, Title, CharaTop, CharaEquip, Header, ItemList x2; Option has no
  // template, RaidDetail asks for the asset-package loader, which always fails.
  EXPECT_EQ(m->UiPoolSize(), 7);
  EXPECT_EQ(PooledOf(UI_ID::Ui_ItemList), 2);
  EXPECT_EQ(PooledOf(UI_ID::Ui_Option), 0);
  EXPECT_EQ(PooledOf(UI_ID::Ui_RaidDetail), 0);
  // This is the number of instances asked for, not the number built: the 7 that exist plus one
  // each for Ui_Option and Ui_RaidDetail, which failed.
  EXPECT_EQ(m->LoadingPoolSize(), 9);
  EXPECT_FALSE(m->IsLoadingUiPool());
  for (auto& p : m->uiPoolData) {
    UiBase* s = p->uiCtrl.get();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    // A pooled instance counts as ended from its creation, which is what lets the first start pick
    // it.
    EXPECT_TRUE(s->IsEndUI());
    EXPECT_FALSE(p->IsUsedPool);
    EXPECT_EQ(s->gameObject()->name(), UiIdName(s->UiId()));
    EXPECT_EQ(s->gameObject()->transform().anchoredPosition, (engine::Vector2{0, 0}));
    // Ui_Header is the one pooled kind here that hangs under ScreenRoot, so it is also missing
    // from the sibling lists of UIRoot in the drawing order test.
    const char* root = s->UiId() == UI_ID::Ui_Header ? "ScreenRoot" : "UiRoot";
    EXPECT_EQ(s->gameObject()->parent()->name(), root) << UiIdName(s->UiId());
    if (auto* t = dynamic_cast<TestScreen*>(s)) {
      // The instances have been inactive since they were built, and Awake waits for the first
      // activation.
      EXPECT_EQ(t->awakes, 0) << "no hook runs before the first start";
    }
  }
  // The two instances of one kind draw in consecutive orders.
  std::vector<int> itemListOrders;
  for (auto& p : m->uiPoolData)
    if (p->uiCtrl->UiId() == UI_ID::Ui_ItemList) itemListOrders.push_back(p->uiCtrl->RenderOrder());
  // The first instance takes the kind's order, 30, and the next one adds 1. The comparison also
  // fixes the sequence of the entries in uiPoolData.
  EXPECT_EQ(itemListOrders, (std::vector<int>{30, 31}));
}

TEST_F(UiManagerTest, ProgressRisesStepByStepAndASecondCreationIsDropped) {
  auto* m = Manager();
  bool done = false, secondDone = false;
  int endActions = 0;
  m->CreateUiPool([&] { done = true; ++endActions; });
  EXPECT_TRUE(m->IsLoadingUiPool());
  // The first creation has not had a frame yet, so this call arrives while it is still running.
  // Its end action is dropped along with the request.
  m->CreateUiPool([&] { secondDone = true; });
  std::vector<float> seen;
  for (int i = 0; i < 600 && !done; ++i) {
    // Progress is sampled before each step, so the first value is taken before loading has had a
    // frame.
    seen.push_back(m->LoadUiPoolProgress());
    Step();
  }
  ASSERT_TRUE(done);
  // The extra frames give a late second end action, or a creation that was queued instead of
  // dropped, time to show up.
  Step(30);
  EXPECT_EQ(endActions, 1);
  EXPECT_FALSE(secondDone) << "a creation asked for while one runs is dropped";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the gauge never goes back";
  EXPECT_GE(seen.front(), 0.f);
  EXPECT_LE(seen.back(), 1.f);
  EXPECT_FLOAT_EQ(m->LoadUiPoolProgress(), 7.f / 9.f) << "kinds that failed never count as done";

  // Existing instances are not made again, and count for the next creation.
  done = false;
  // Title needs 1 instance and ItemList 2, and all three exist. The end action has to run inside
  // this call, because no frame is stepped before the check.
  m->CreateUiPool(std::vector<UI_ID>{UI_ID::Ui_Title, UI_ID::Ui_ItemList}, [&] { done = true; });
  EXPECT_TRUE(done) << "nothing to load: the end action runs at once";
  EXPECT_EQ(m->UiPoolSize(), 7);
  // The expected count belongs to the latest creation: it is 3 now, not 9 + 3.
  EXPECT_EQ(m->LoadingPoolSize(), 3);
  EXPECT_FLOAT_EQ(m->LoadUiPoolProgress(), 1.f) << "(7 + 0) / 3, capped";
}

TEST_F(UiManagerTest, StartEndAndRestartOfAPooledKind) {
  FillPools();
  // A shared pointer lets the later checks compare identity, so they show that the screen received
  // this very object and not an equal value.
  auto data = std::make_shared<int>(5);
  TestScreen* title = Start(UI_ID::Ui_Title, data);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->gameObject()->activeSelf());
  EXPECT_FALSE(title->IsEndUI());
  EXPECT_EQ(title->awakes, 1);
  EXPECT_EQ(CastAs<int>(title->lastData), data);
  // Activation runs Awake first, and the data is cast before the start hook so that StartUiCommon
  // can already use it. Filling the pools added nothing to the log.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Ui_Title.awake", "Ui_Title.cast", "Ui_Title.start"}));
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Title));
  EXPECT_EQ(UiUtility::GetUI(UI_ID::Ui_Title), title);

  // One instance, no take-over: the second start gets nothing and changes nothing.
  EXPECT_EQ(Start(UI_ID::Ui_Title), nullptr);
  EXPECT_EQ(title->starts, 1);
  EXPECT_EQ(CastAs<int>(title->lastData), data);

  UiUtility::EndUI(UI_ID::Ui_Title);
  EXPECT_FALSE(title->gameObject()->activeSelf());
  EXPECT_TRUE(title->IsEndUI());
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Title));
  EXPECT_EQ(UiUtility::GetUI(UI_ID::Ui_Title), nullptr);

  EXPECT_EQ(Start(UI_ID::Ui_Title), title) << "the same instance comes back";
  EXPECT_EQ(title->awakes, 1) << "the creation hook runs once";
  // A start without data overwrites what the previous opening left behind, so old data does not
  // leak into the new one.
  EXPECT_FALSE(title->lastData.has_value());
}

TEST_F(UiManagerTest, ForcePlayTakesOverTheOpenScreenAndItsHandle) {
  FillPools();
  auto* m = Manager();
  // StartUi only reserves the screen and returns its handle. The start hook and the data follow
  // with StartUI on uiCtrl, which is why the test calls both.
  auto first = m->StartUi(UI_ID::Ui_CharaTop, nullptr);
  ASSERT_TRUE(first);
  first->uiCtrl->StartUI(std::string("first"));
  auto second = m->StartUi(UI_ID::Ui_CharaTop, nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(second, first) << "the handle that holds the open screen is reused";
  second->uiCtrl->StartUI(std::string("second"));
  auto* screen = static_cast<TestScreen*>(second->uiCtrl.get());
  EXPECT_EQ(screen->starts, 2);
  EXPECT_EQ(std::any_cast<std::string>(screen->lastData), "second");
  // A take-over that claimed a fresh handle without giving back the old one would leave 2 in use
  // here.
  int inUse = static_cast<int>(std::count_if(m->uiCtrls.begin(), m->uiCtrls.end(), [](auto& h) { return h->IsUse(); }));
  EXPECT_EQ(inUse, 1);
  screen->EndUI();
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_CharaTop));
  // Both variables point to the same handle, so ending the second opening also frees what the
  // first caller holds.
  EXPECT_FALSE(first->IsUse());
}

TEST_F(UiManagerTest, KindsWithSeveralInstancesCannotBeFoundById) {
  FillPools();
  TestScreen* a = Start(UI_ID::Ui_ItemList);
  TestScreen* b = Start(UI_ID::Ui_ItemList);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Both instances are open and the kind does not take over, so a third start has nothing to use.
  EXPECT_EQ(Start(UI_ID::Ui_ItemList), nullptr);
  EXPECT_EQ(UiUtility::GetUI(UI_ID::Ui_ItemList), nullptr);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_ItemList));
  // Ending by id relies on the same lookup as GetUI. With two instances the id is ambiguous, so
  // the call leaves both open, and a caller has to end one by pointer as below.
  UiUtility::EndUI(UI_ID::Ui_ItemList);
  EXPECT_FALSE(a->IsEndUI());
  EXPECT_FALSE(b->IsEndUI());
  UiUtility::EndUI(b);
  EXPECT_TRUE(b->IsEndUI());
  // Only b was ended, so it is the one free instance that this start can return.
  EXPECT_EQ(Start(UI_ID::Ui_ItemList), b);
}

TEST_F(UiManagerTest, EndCallbackThatStartsTheSameKindGetsTheInstance) {
  FillPools();
  TestScreen* title = Start(UI_ID::Ui_Title);
  ASSERT_NE(title, nullptr);
  UiBase* reopened = nullptr;
  UiObject returned;
  // Title has a single instance and no take-over, so this start succeeds only if the entry was
  // freed before the callback ran.
  title->UiEndCallback = [&](const UiObject& r) {
    returned = r;
    reopened = UiUtility::StartUI(UI_ID::Ui_Title, std::string("again"));
  };
  title->EndUI(std::string("result"));
  EXPECT_EQ(std::any_cast<std::string>(returned), "result");
  EXPECT_EQ(reopened, title);
  // EndUI still has to return after the callback. Hiding the object or marking it ended at that
  // point would close the screen that was just reopened.
  EXPECT_TRUE(title->gameObject()->activeSelf());
  EXPECT_FALSE(title->IsEndUI()) << "the screen was started again inside the callback";
  EXPECT_EQ(std::any_cast<std::string>(title->lastData), "again");
}

TEST_F(UiManagerTest, ReleaseRunsOncePerStart) {
  FillPools();
  auto* m = Manager();
  int released = 0;
  // The release action belongs to this opening alone. The later Start passes none, so the counter
  // must stay at 1 through the ends that follow.
  auto handle = m->StartUi(UI_ID::Ui_Title, [&released] { ++released; });
  ASSERT_TRUE(handle);
  UiBase* title = handle->uiCtrl.get();
  title->StartUI({});
  title->EndUI();
  EXPECT_EQ(released, 1);
  // Opened again by someone else: a stale second end of the old opening must not
  // be able to free it, and an end of the new opening frees it once.
  TestScreen* again = Start(UI_ID::Ui_Title);
  ASSERT_EQ(again, title);
  again->EndUI();
  again->EndUIImmidiate();
  EXPECT_EQ(released, 1);
  // The end hook itself is not limited to one run per start: the first EndUI, the second EndUI and
  // EndUIImmidiate each add one. Only the freeing must not repeat.
  EXPECT_EQ(again->ends, 3);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Title));
  EXPECT_EQ(Start(UI_ID::Ui_Title), title);
  EXPECT_EQ(Start(UI_ID::Ui_Title), nullptr) << "the double end did not free the entry twice";
}

TEST_F(UiManagerTest, KindsMissingFromTheConfigurationAreCreatedAtEachStart) {
  FillPools();
  const int pooled = Manager()->UiPoolSize();
  TestScreen* a = Start(UI_ID::Ui_Credit);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name(), "Ui_Credit");
  EXPECT_EQ(UiUtility::GetUI(UI_ID::Ui_Credit), a);
  // The Ref reads as false once its object is destroyed, whereas the raw pointer must not be used
  // after the step below.
  engine::Ref<TestScreen> first(a);
  a->EndUI();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // Ending a non-pooled screen hides it at once, but the object goes away with the next frame.
  Step();
  EXPECT_FALSE(first) << "a closed non-pooled screen goes";
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Credit));
  TestScreen* b = Start(UI_ID::Ui_Credit);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->awakes, 1);
  EXPECT_EQ(Manager()->UiPoolSize(), pooled) << "non-pooled screens are not pool entries";
}

TEST_F(UiManagerTest, KindsThatCannotBeHadGiveNothing) {
  FillPools();
  const UI_ID cases[] = {
      UI_ID::Ui_Option,       // pooled, template missing
      UI_ID::Ui_RaidDetail,   // pooled through the asset-package loader
      UI_ID::Ui_RankingList,  // not configured, template missing
      UI_ID::Ui_SelectBoss,   // not configured, template without a screen component
      UI_ID::None,
      UI_ID::Max,
  };
  for (UI_ID id : cases) {
    EXPECT_EQ(UiUtility::StartUI(id), nullptr) << UiIdName(id);
    EXPECT_FALSE(UiUtility::IsActive(id)) << UiIdName(id);
  }
  // Ui_SelectBoss has a template but no screen component on it. The object built from it must be
  // removed again and not stay in the world as a root.
  EXPECT_EQ(engine::World::Get().FindRoot("NotAScreen"), nullptr);
}

TEST_F(UiManagerTest, HandlesDoubleWhenAllAreInUse) {
  FillPools();
  auto* m = Manager();
  ASSERT_EQ(m->uiCtrls.size(), 2u);
  // Null would count as one element of the set, so the size check is followed by a separate check
  // that null is not in it.
  std::set<UiBase*> open;
  for (UI_ID id : {UI_ID::Ui_Title, UI_ID::Ui_CharaEquip, UI_ID::Ui_Header, UI_ID::Ui_Loading, UI_ID::Ui_CharaTop})
    open.insert(UiUtility::StartUI(id));
  EXPECT_EQ(open.size(), 5u);
  EXPECT_FALSE(open.count(nullptr));
  // The third start finds both handles taken and doubles them to 4, and the fifth doubles them to
  // 8.
  EXPECT_EQ(m->uiInstanceMaxSize, 8);
  EXPECT_EQ(m->uiCtrls.size(), 8u);
  // The lookups run again after both growths, to show that handles given out earlier still hold
  // their screens.
  for (UI_ID id : {UI_ID::Ui_Title, UI_ID::Ui_CharaEquip, UI_ID::Ui_Header, UI_ID::Ui_Loading, UI_ID::Ui_CharaTop})
    EXPECT_TRUE(UiUtility::IsActive(id)) << UiIdName(id);
}

TEST_F(UiManagerTest, DestroyingAnOpenScreenFreesItsHandle) {
  FillPools();
  TestScreen* title = Start(UI_ID::Ui_Title);
  ASSERT_NE(title, nullptr);
  engine::GameObject::Destroy(title->gameObject());
  // No frame is stepped after Destroy, so the handle has to read as free at once and not after a
  // later update.
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Title));
  EXPECT_TRUE(std::none_of(Manager()->uiCtrls.begin(), Manager()->uiCtrls.end(), [](auto& h) { return h->IsUse(); }));
}

TEST_F(UiManagerTest, DisposeEmptiesThePoolsUntilTheyAreCreatedAgain) {
  FillPools();
  auto* m = Manager();
  TestScreen* title = Start(UI_ID::Ui_Title);
  ASSERT_NE(title, nullptr);
  // The title is still open when everything is disposed, so the test watches it through a Ref
  // instead of the raw pointer.
  engine::Ref<TestScreen> old(title);
  m->DisposeUiPool(UI_ID::Ui_ItemList);
  EXPECT_EQ(PooledOf(UI_ID::Ui_ItemList), 0);
  EXPECT_EQ(m->UiPoolSize(), 5);
  // Disposal does not turn a pooled kind into one that is created at each start. It stays
  // unavailable until its pool is built again.
  EXPECT_EQ(Start(UI_ID::Ui_ItemList), nullptr);

  m->DisposeAllUi();
  EXPECT_FALSE(old);
  EXPECT_EQ(m->UiPoolSize(), 0);
  for (UI_ID id : {UI_ID::Ui_Title, UI_ID::Ui_Loading, UI_ID::Ui_CharaTop}) EXPECT_EQ(Start(id), nullptr) << UiIdName(id);
  Step();
  FillPools();
  TestScreen* fresh = Start(UI_ID::Ui_Title);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->awakes, 1);
}

TEST_F(UiManagerTest, DrawingOrderFollowsRenderOrder) {
  FillPools();
  auto* m = Manager();
  // The lookup goes through GetUI and uses the result unchecked, so it may only be called for open
  // kinds with a single instance.
  auto order = [](UI_ID id) { return UiUtility::GetUI(id)->gameObject()->GetComponent<engine::Canvas>(); };
  // The kinds start in a different sequence from their render orders, so a list sorted by start
  // time would fail the check below.
  for (UI_ID id : {UI_ID::Ui_CharaTop, UI_ID::Ui_Title, UI_ID::Ui_CharaEquip}) ASSERT_NE(UiUtility::StartUI(id), nullptr);
  ASSERT_TRUE(order(UI_ID::Ui_Title));
  EXPECT_EQ(order(UI_ID::Ui_Title)->sortingOrder, 5);
  EXPECT_EQ(order(UI_ID::Ui_CharaEquip)->sortingOrder, 10);
  EXPECT_EQ(order(UI_ID::Ui_CharaTop)->sortingOrder, 20);

  auto siblings = [&] {
    std::vector<std::string> names;
    engine::GameObject* root = m->UIRoot();
    // Inactive children are listed too, which is why the unopened ItemList and Loading instances
    // appear in the expected names.
    for (size_t i = 0; i < root->ChildCount(); ++i)
      if (!root->Child(i)->IsDestroyed()) names.push_back(root->Child(i)->name());
    return names;
  };
  EXPECT_EQ(siblings(), (std::vector<std::string>{"Ui_Title", "Ui_CharaEquip", "Ui_CharaTop", "Ui_ItemList",
                                                  "Ui_ItemList", "Ui_Loading"}));
  // Raising one screen re-sorts at once.
  UiUtility::GetUI(UI_ID::Ui_Title)->SetRenderOrder(25);
  EXPECT_EQ(siblings(), (std::vector<std::string>{"Ui_CharaEquip", "Ui_CharaTop", "Ui_Title", "Ui_ItemList",
                                                  "Ui_ItemList", "Ui_Loading"}));
  EXPECT_EQ(order(UI_ID::Ui_Title)->sortingOrder, 25);
  // The next start puts the kind's own order back.
  UiUtility::EndUI(UI_ID::Ui_Title);
  UiUtility::StartUI(UI_ID::Ui_Title);
  EXPECT_EQ(order(UI_ID::Ui_Title)->sortingOrder, 5);
}

TEST_F(UiManagerTest, InterruptAndResumeOnlyHideAndShow) {
  FillPools();
  TestScreen* title = Start(UI_ID::Ui_Title);
  ASSERT_NE(title, nullptr);
  title->InterruptUI();
  EXPECT_TRUE(title->IsInterruptionUI());
  EXPECT_FALSE(title->gameObject()->activeSelf());
  // Interrupting hides the object but keeps the handle in use, so activeSelf alone does not tell
  // whether a screen is open.
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Title)) << "an interrupted screen is still open";
  title->ResumeUI();
  EXPECT_FALSE(title->IsInterruptionUI());
  EXPECT_TRUE(title->gameObject()->activeSelf());
}

TEST_F(UiManagerTest, ScreensArePausableAtEveryLevel) {
  FillPools();
  TestScreen* title = Start(UI_ID::Ui_Title);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(pause_->IsRegistered(title));
  EXPECT_EQ(title->PauseLevel(), ALL_PAUSE);
  // The pause is asked for with UI_PAUSE while the screen reports ALL_PAUSE, and it must still
  // take effect.
  pause_->AllPauseStart(UI_PAUSE);
  EXPECT_TRUE(title->IsPause());
}

TEST_F(UiManagerTest, FacadeWithoutAManagerGivesNothing) {
  // Manager() must not be called in this test, since it would create the manager whose absence is
  // being checked.
  ASSERT_EQ(UiManager::Instance(), nullptr);
  EXPECT_EQ(UiUtility::StartUI(UI_ID::Ui_Title), nullptr);
  EXPECT_EQ(UiUtility::GetUI(UI_ID::Ui_Title), nullptr);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Title));
  UiUtility::EndUI(UI_ID::Ui_Title);
  UiUtility::EndUI(static_cast<UiBase*>(nullptr));
}

TEST_F(UiManagerTest, AsyncStartLoadsNonPooledTemplatesLater) {
  FillPools();
  auto* m = Manager();
  bool reported = false;
  UiManager::Handle got;
  auto report = [&](UiManager::Handle h) {
    reported = true;
    got = h;
  };
  engine::GameObject* runner = engine::GameObject::Create("runner");
  // This screen is not started through the manager. It is here to run the tasks.
  auto* host = runner->AddComponent<TestScreen>();
  host->StartTask(m->StartUiAsync(UI_ID::Ui_Credit, report, nullptr));
  EXPECT_FALSE(reported) << "a non-pooled template loads over frames";
  for (int i = 0; i < 10 && !reported; ++i) Step();
  ASSERT_TRUE(reported);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->uiCtrl->UiId(), UI_ID::Ui_Credit);

  // The flag must be cleared before each request, or the previous report would satisfy the next
  // check.
  reported = false;
  host->StartTask(m->StartUiAsync(UI_ID::Ui_Title, report, nullptr));
  EXPECT_TRUE(reported) << "a pooled kind needs no load";
  ASSERT_TRUE(got);
  // The lookup already finds the screen although StartUI has not been called on it: holding the
  // handle is enough.
  EXPECT_EQ(got->uiCtrl.get(), m->GetUIInstance(UI_ID::Ui_Title));

  reported = false;
  host->StartTask(m->StartUiAsync(UI_ID::Ui_RankingList, report, nullptr));
  for (int i = 0; i < 10 && !reported; ++i) Step();
  EXPECT_TRUE(reported);
  // Until this report, got still held the Title handle, so an empty value shows that the callback
  // was really given one.
  EXPECT_FALSE(got) << "a missing template reports an empty handle";
}

TEST_F(UiManagerTest, OversizedAuthoredCountsAreCapped) {
  // In these initializer lists, a list of pairs that begin with a string becomes an object, and
  // one more brace level makes an array around it. Dropping a level changes the shape of the
  // definition.
  const nlohmann::json def = {
      {"name", "UiManager"},
      {"components",
       {{{"type", "UiManager"},
         {"uiLoadOption",
          {{{"uiIdName", "Ui_Title"}, {"poolCount", 1000000}}, {{"uiIdName", "Ui_Header"}, {"poolCount", 3}}}}}}}};
  testing::internal::CaptureStderr();
  engine::GameObject* root = engine::ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(root, nullptr);
  auto* m = root->GetComponent<UiManager>();
  ASSERT_NE(m, nullptr);
  // Exactly one line is expected: the Title row is capped with a warning, and the Header row with
  // 3 passes silently.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(m->FindLoadOption(UI_ID::Ui_Title)->poolCount, UiManager::kMaxPoolCount);
  EXPECT_EQ(m->FindLoadOption(UI_ID::Ui_Header)->poolCount, 3);

  struct Case {
    nlohmann::json size;
    int expected;
    bool warned;
  };
  // Sizes are held between 1 and kMaxInstances. The limit itself passes without a warning, while 0
  // and -5 are raised to 1 with one.
  const Case cases[] = {{1 << 30, UiEnvData::kMaxInstances, true},
                        {UiEnvData::kMaxInstances, UiEnvData::kMaxInstances, false},
                        {0, 1, true},
                        {-5, 1, true},
                        {3, 3, false},
                        {"many", 16, false}};  // a wrong type keeps the default silently
  for (const Case& c : cases) {
    // Each case has its own capture, so a warning from one row cannot count for the next.
    testing::internal::CaptureStderr();
    EXPECT_EQ(UiEnvData::FromJson({{"uiInstanseMaxSize", c.size}}, "t").uiInstanseMaxSize, c.expected) << c.size;
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(!log.empty(), c.warned) << c.size << ": " << log;
  }
}

}  // namespace
