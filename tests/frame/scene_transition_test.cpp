/*
 * Drives the scene manager through whole changes and checks the order of steps, the current scene
 * id and what is kept or released. A test asks for a change, steps the world until the manager
 * reports that it has ended, and then reads the shared log that the recording controllers, effect
 * probes, scene markers and overlay callbacks have written. The cases cover dropped and chained
 * requests, the list handed to the new controller, targets that lack a part, passing through an
 * engine scene, and the lifetime of tasks and of the manager itself.
 */
#include "frame_fixture.h"

using namespace frametest;
using Zenfold::SceneChangeEffect;
using Zenfold::SceneId;

namespace {

class SceneTransitionTest : public FrameTest {};

TEST_F(SceneTransitionTest, FirstChangeStartsFromNoScene) {
  EXPECT_EQ(Manager()->activeSceneId(), SceneId::None);
  Go(SceneId::Title);
  // With no old scene there are no end or destroy entries, and a change with default arguments
  // opens no overlay.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Title.created", "Title.start", "Title.started", "Title.loaded"}));
  EXPECT_EQ(Manager()->activeSceneId(), SceneId::Title);
  EXPECT_TRUE(Manager()->IsLoadEnd());
}

TEST_F(SceneTransitionTest, StepsRunInOrderUnderEffectsAndOverlay) {
  Go(SceneId::Title);
  // Drops the entries of Title's own start, so that the list compared below begins with this
  // change.
  Log().clear();
  auto* m = Manager();
  std::vector<SceneId> idsSeen;
  m->ChangeScene(SceneId::CharaTop, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, nullptr, true, false);
  while (m->isSceneChangeing) {
    // Sampled before each step, so the last sample still belongs to the change. The new id can be
    // read only after the loop.
    idsSeen.push_back(m->activeSceneId());
    Step();
  }
  // Effect entries are left out here because their place relative to the other steps is checked
  // separately below.
  EXPECT_EQ(Without("fx:"), (std::vector<std::string>{"overlay.open", "Title.end", "Title.ended", "Title.destroyed",
                                                      "CharaTop.created", "CharaTop.start", "CharaTop.started",
                                                      "overlay.close", "CharaTop.loaded"}));
  // The out effect covers before the overlay opens; the in effect starts after it closes.
  EXPECT_LT(IndexOf("fx:ToBlack1.on"), IndexOf("overlay.open"));
  EXPECT_LT(IndexOf("overlay.close"), IndexOf("fx:ToBlack0.on"));
  EXPECT_LT(IndexOf("fx:ToBlack0.on"), IndexOf("CharaTop.loaded"));
  // The old scene stays current for the whole change.
  EXPECT_TRUE(std::all_of(idsSeen.begin(), idsSeen.end(), [](SceneId id) { return id == SceneId::Title; }));
  EXPECT_EQ(m->activeSceneId(), SceneId::CharaTop);
  ASSERT_TRUE(RecordingScene::last);
  // The controller saw IsLoaded as false inside LoadEndedScene, and the flag is true afterwards,
  // so it is set only once that call has returned.
  EXPECT_FALSE(RecordingScene::last->loadedFlagDuringCall);
  EXPECT_TRUE(RecordingScene::last->IsLoaded);
}

TEST_F(SceneTransitionTest, ChangesToTheCurrentSceneOrDuringAChangeAreDropped) {
  Go(SceneId::Title);
  Log().clear();
  auto list = std::make_shared<std::vector<std::any>>();
  // Every optional argument is filled in, so a request that was only partly dropped would show up
  // as an effect or overlay entry.
  Manager()->ChangeScene(SceneId::Title, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, list, true, true);
  EXPECT_FALSE(Manager()->isSceneChangeing);
  Step(5);
  EXPECT_TRUE(Log().empty());

  Manager()->ChangeScene(SceneId::CharaTop);
  // The first request already holds the manager in this frame, and the second is dropped rather
  // than queued. The 30 extra frames below would reveal a queued one.
  Manager()->ChangeScene(SceneId::Ranking);  // same frame: lost
  Settle();
  Step(30);
  EXPECT_EQ(Manager()->activeSceneId(), SceneId::CharaTop);
  EXPECT_EQ(IndexOf("Ranking.created"), static_cast<size_t>(-1));
}

TEST_F(SceneTransitionTest, ChangeFromLoadEndedSceneIsHonoured) {
  Go(SceneId::EquipDetail);  // its controller changes on to CharaEquip when loaded
  // Go waits for one change, and this second wait covers the chained change if it is still
  // running.
  Settle();
  EXPECT_EQ(Manager()->activeSceneId(), SceneId::CharaEquip);
  EXPECT_LT(IndexOf("EquipDetail.loaded"), IndexOf("CharaEquip.loaded"));
}

TEST_F(SceneTransitionTest, SendListReachesTheControllerAsTheSameObject) {
  auto list = std::make_shared<std::vector<std::any>>();
  list->push_back(7);
  Manager()->ChangeScene(SceneId::Title, SceneChangeEffect::eNone, SceneChangeEffect::eNone, list);
  Settle();
  // Comparing shared pointers compares identity, so a copy of the list with the same content would
  // fail.
  EXPECT_EQ(RecordingScene::last->received, list);
  Go(SceneId::CharaTop);
  // A change without a list hands over null and not the list of the change before.
  EXPECT_EQ(RecordingScene::last->received, nullptr);
}

TEST_F(SceneTransitionTest, TargetsWithoutAControllerStillComplete) {
  // No template, a template without a controller, and a scene without a load-option row.
  for (SceneId id : {SceneId::RegisterUser, SceneId::Option, SceneId::Ranking, SceneId::Title}) {
    Go(id);
    EXPECT_EQ(Manager()->activeSceneId(), id);
    EXPECT_FALSE(Manager()->isLoading);
  }
  EXPECT_NE(IndexOf("Ranking.loaded"), static_cast<size_t>(-1));  // the row is missing, the template is not
  Go(SceneId::RegisterUser);
  EXPECT_EQ(Manager()->activeScene.get(), nullptr);
  // RegisterUser has no controller to write anything, so the removal of the old one stays the last
  // entry.
  EXPECT_EQ(Log().back(), "Title.destroyed");
}

TEST_F(SceneTransitionTest, EngineSceneRowsPassThroughEmptySceneAndReleaseAssets) {
  Go(SceneId::Title);
  // The returned pointer is dropped at once, so only the cache keeps the asset and a release can
  // evict it.
  engine::Resources::Load("Data/Loose");  // cached, referenced by nothing
  Log().clear();
  Go(SceneId::BattleReplay);  // isUnloadAsset is false, the row asks for an engine scene
  EXPECT_FALSE(engine::Resources::IsCached("Data/Loose"));
  size_t empty = IndexOf("engine:EmptyScene"), replay = IndexOf("engine:BattleReplayScene");
  // A missing entry has the largest index and would pass the first comparison below, so its
  // presence is asserted first.
  ASSERT_NE(empty, static_cast<size_t>(-1));
  EXPECT_LT(IndexOf("Title.ended"), empty);
  EXPECT_LT(empty, replay);
  EXPECT_LT(replay, IndexOf("Title.destroyed"));  // the old controller lives until after the loads
  EXPECT_LT(IndexOf("Title.destroyed"), IndexOf("BattleReplay.created"));
  EXPECT_EQ(engine::World::Get().activeSceneName(), "BattleReplayScene");
  EXPECT_NE(engine::World::Get().FindRoot("SceneTransitionManager"), nullptr);  // survivors stay
  // The marker object of the empty scene goes when the next engine scene replaces it.
  EXPECT_EQ(engine::World::Get().FindRoot("EmptyMarker"), nullptr);
}

TEST_F(SceneTransitionTest, AssetReleaseOnRequestWithoutEngineScene) {
  Go(SceneId::Title);
  engine::Resources::Load("Data/Loose");
  Go(SceneId::CharaTop);
  // The plain change keeps the unused asset. Only the next request, whose last argument is true,
  // releases it.
  EXPECT_TRUE(engine::Resources::IsCached("Data/Loose"));
  Manager()->ChangeScene(SceneId::CharaEquip, SceneChangeEffect::eNone, SceneChangeEffect::eNone, nullptr, false, true);
  Settle();
  EXPECT_FALSE(engine::Resources::IsCached("Data/Loose"));
  // Assets were released without going through the empty engine scene.
  EXPECT_EQ(IndexOf("engine:EmptyScene"), static_cast<size_t>(-1));
}

TEST_F(SceneTransitionTest, TasksOfTheOldControllerStopWithIt) {
  Go(SceneId::Title);
  int steps = 0;
  auto* title = RecordingScene::last;
  // The counter is passed as a parameter and not captured. The lambda object dies at the end of
  // this statement while the coroutine lives on, so a capture would dangle, whereas the parameter
  // is kept in the coroutine frame.
  title->StartTask([](int& n) -> engine::Task {
    for (;;) {
      ++n;
      co_await engine::NextFrame();
    }
  }(steps));
  Go(SceneId::CharaTop);
  // Read only after the change, because the task may go on counting while its controller still
  // exists.
  int atEnd = steps;
  Step(10);
  EXPECT_EQ(steps, atEnd);
}

TEST_F(SceneTransitionTest, SecondSingletonRemovesItselfAndTheFirstSurvivesSceneLoads) {
  auto* first = Manager();
  engine::ObjectTemplate::Instantiate("Boot/Manager");
  // Gives the second manager a frame in which to remove itself.
  Step();
  EXPECT_EQ(Zenfold::SceneTransitionManager::Instance(), first);
  int managers = 0;
  // Roots already marked destroyed can still be in the list, so they are not counted.
  for (auto& r : engine::World::Get().roots()) managers += !r->IsDestroyed() && r->name() == "SceneTransitionManager";
  EXPECT_EQ(managers, 1);
  engine::World::Get().LoadSceneAsync("EmptyScene");
  Step(2);
  EXPECT_EQ(Zenfold::SceneTransitionManager::Instance(), first);
}

}  // namespace
