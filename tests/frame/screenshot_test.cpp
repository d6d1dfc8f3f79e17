// The real boot scene headless: the covering effects of scene changes, as a player sees them.
#include "engine/render.h"
#include "frame_fixture.h"
#include "screens/register.h"
#include "support/headless_app.h"

using Zenfold::SceneChangeEffect;
using Zenfold::SceneId;

namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    Zenfold::RegisterFrameComponents();
    Molvex::RegisterGameRootComponents();
    // A bright backdrop, so that covering shows.
    auto* bg = engine::GameObject::Create("backdrop");
    // The backdrop must outlive the engine scene load that follows, or there would be no bright
    // surface to measure against.
    bg->DontDestroyOnLoad();
    bg->transform().StretchToParent();
    // The mean of the three channels is about 0.91, far above the 0.25 limit that Covered uses for
    // dark.
    bg->AddComponent<engine::Image>()->color = {0.95f, 0.92f, 0.85f, 1};
    engine::World::Get().LoadSceneAsync("Boot");
    // Iterates until the start-up changes have settled at the title, for at most 300 rounds.
    for (int i = 0; i < 300 && !AtTitle(); ++i) app_.Iterate();
    ASSERT_TRUE(AtTitle()) << "the start-up chain did not reach the title";
  }
  void TearDown() override { app_.Stop(); }
  // The manager can still be null early in start-up. A change under way does not count as arrived,
  // since a request made then would be dropped.
  static bool AtTitle() {
    auto* m = Zenfold::SceneTransitionManager::Instance();
    return m && m->activeSceneId() == SceneId::Title && !m->isSceneChangeing;
  }
  // Share of the screen that is dark (covered), from the PNG the platform writes.
  double Covered(const std::string& name) {
    auto tex = app_.Shot(std::string(RAID_BINARY_DIR) + "/screens/" + name + ".png");
    // Marks a missing picture with a value outside the 0 to 1 range of a real share.
    if (!tex) return -1;
    int dark = 0, total = 0;
    // Samples every 16th pixel in both directions, one in 256. A picture of 1280 by 720 would give
    // 80 * 45 = 3600 samples.
    for (int y = 0; y < tex->height(); y += 16)
      for (int x = 0; x < tex->width(); x += 16, ++total) {
        engine::Color c = tex->PixelAt(x, y);
        dark += (c.r + c.g + c.b) / 3 < 0.25f;
      }
    return static_cast<double>(dark) / total;
  }
  testsupport::HeadlessApp app_;
};

TEST_F(ScreenshotTest, BlackFadeCoversTheScreenBeforeTheSceneEnds) {
  EXPECT_LT(Covered("title_before_change"), 0.05);
  Zenfold::SceneTransitionManager::Instance()->ChangeScene(SceneId::CharaTop, SceneChangeEffect::ToBlack1,
                                                           SceneChangeEffect::ToBlack0, nullptr, false, false);
  // The frame counts add up: the first picture is taken 8 frames into the change and the second
  // after 19.
  app_.Frames(8);
  EXPECT_LT(Covered("change_toblack1_mid"), 0.05) << "a fade under way is grey, not yet dark";
  app_.Frames(11);
  EXPECT_GT(Covered("change_toblack1_covered"), 0.95);
}

TEST_F(ScreenshotTest, DissolveSpreadsUntilItCoversTheScreen) {
  Zenfold::SceneTransitionManager::Instance()->ChangeScene(SceneId::CharaEquip, SceneChangeEffect::eDissolveIn,
                                                           SceneChangeEffect::eDissolveOut, nullptr, false, false);
  // Pictures are taken at 24 and 46 frames. The wide middle range only asks for a partly covered
  // screen, not for an exact share.
  app_.Frames(24);
  double mid = Covered("change_dissolve_mid");
  EXPECT_GT(mid, 0.15);
  EXPECT_LT(mid, 0.85);
  app_.Frames(22);
  EXPECT_GT(Covered("change_dissolve_covered"), 0.95);
}

}  // namespace
