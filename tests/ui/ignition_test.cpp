// The ignition scene fills the UI pools behind the loading gauge, which follows
// the pool progress, and hands over to the game scene and on to the title.
#include <algorithm>
#include <set>

#include "frame/scene_transition_manager.h"
#include "ui/ui_loading.h"
#include "ui_fixture.h"

using namespace Zenfold;

namespace {

class IgnitionTest : public uitest::UiTest {};

TEST_F(IgnitionTest, FillsEveryPoolWhileTheGaugeFollowsProgress) {
  UiManager* ui = Manager();
  engine::ObjectTemplate::Instantiate("Boot/Transitions");
  auto* transitions = SceneTransitionManager::Instance();
  ASSERT_TRUE(ui && transitions);

  transitions->ChangeScene(SceneId::Ignition);
  std::vector<float> gauge, progress;
  std::vector<int> poolSizes;
  UiLoading* loading = nullptr;
  for (int i = 0; i < 600 && (transitions->isSceneChangeing || transitions->activeSceneId() != SceneId::Title); ++i) {
    Step();
    progress.push_back(ui->LoadUiPoolProgress());
    poolSizes.push_back(ui->UiPoolSize());
    if (!loading) loading = dynamic_cast<UiLoading*>(UiUtility::GetUI(UI_ID::Ui_Loading));
    if (loading && loading->loadingGauge) gauge.push_back(loading->loadingGauge->value());
  }
  ASSERT_EQ(transitions->activeSceneId(), SceneId::Title) << "ignition -> game -> title did not complete";
  ASSERT_NE(loading, nullptr) << "the loading overlay was never opened";

  // The loading pool came first, alone: the overlay was open while the rest filled.
  EXPECT_EQ(ui->uiPoolData.front()->uiCtrl->UiId(), UI_ID::Ui_Loading);
  EXPECT_EQ(ui->UiPoolSize(), 7);
  auto firstFull = std::find(poolSizes.begin(), poolSizes.end(), 7);
  ASSERT_NE(firstFull, poolSizes.end());

  // The gauge rose through several intermediate values and never went back.
  // Each frame it shows the progress as the previous frame left it (the first
  // value is set in the frame the creation starts, mid-frame).
  ASSERT_GE(gauge.size(), 2u);
  EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
  std::set<float> distinct(gauge.begin(), gauge.end());
  EXPECT_GE(distinct.size(), 4u);
  for (size_t i = 1; i < gauge.size(); ++i)
    EXPECT_TRUE(std::find(progress.begin(), progress.end(), gauge[i]) != progress.end()) << "gauge at " << gauge[i];
  EXPECT_GT(*distinct.rbegin(), 0.5f);

  // The overlay stays open in gauge mode for the title to close.
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Loading));
  EXPECT_FALSE(loading->loadingLogo->gameObject()->activeSelf());
  EXPECT_TRUE(loading->loadingGauge->gameObject()->activeSelf());
  EXPECT_FALSE(ui->IsLoadingUiPool());
}

TEST_F(IgnitionTest, WaitsForAPoolCreationThatIsAlreadyRunning) {
  UiManager* ui = Manager();
  engine::ObjectTemplate::Instantiate("Boot/Transitions");
  bool ownDone = false;
  ui->CreateUiPool(std::vector<UI_ID>{UI_ID::Ui_Title}, [&ownDone] { ownDone = true; });
  ASSERT_TRUE(ui->IsLoadingUiPool());
  SceneTransitionManager::Instance()->ChangeScene(SceneId::Ignition);
  for (int i = 0; i < 600 && SceneTransitionManager::Instance()->activeSceneId() != SceneId::Title; ++i) Step();
  EXPECT_TRUE(ownDone);
  EXPECT_EQ(SceneTransitionManager::Instance()->activeSceneId(), SceneId::Title);
  EXPECT_EQ(ui->UiPoolSize(), 7);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Loading));
}

TEST_F(IgnitionTest, SceneChangesWithTheOverlayOpenAndCloseItInTextMode) {
  UiManager* ui = Manager();
  engine::ObjectTemplate::Instantiate("Boot/Transitions");
  auto* transitions = SceneTransitionManager::Instance();
  FillPools();
  transitions->ChangeScene(SceneId::Game);  // its controller changes on to the title
  for (int i = 0; i < 120 && transitions->activeSceneId() != SceneId::Title; ++i) Step();
  ASSERT_EQ(transitions->activeSceneId(), SceneId::Title);

  transitions->ChangeScene(SceneId::Empty, SceneChangeEffect::eNone, SceneChangeEffect::eNone, nullptr, true, false);
  auto* loading = dynamic_cast<UiLoading*>(UiUtility::GetUI(UI_ID::Ui_Loading));
  ASSERT_NE(loading, nullptr) << "the overlay opens when the change starts";
  EXPECT_TRUE(loading->loadingLogo->gameObject()->activeSelf());
  EXPECT_FALSE(loading->loadingGauge->gameObject()->activeSelf());
  for (int i = 0; i < 120 && transitions->isSceneChangeing; ++i) Step();
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Loading));
  (void)ui;
}

}  // namespace
