// The real boot scene headless: the covering effects of scene changes, as a player sees them.
#include <filesystem>

#include "engine/render.h"
#include "frame_fixture.h"
#include "screens/register.h"

using Zenfold::SceneChangeEffect;
using Zenfold::SceneId;

namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions o;
    o.headless = true;
    o.audio = false;
    ASSERT_TRUE(app_.Init(o));
    Zenfold::RegisterFrameComponents();
    Molvex::RegisterGameRootComponents();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    dir_ = std::string(RAID_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(dir_);
    // A bright backdrop, so that covering shows.
    auto* bg = engine::GameObject::Create("backdrop");
    bg->DontDestroyOnLoad();
    bg->transform().StretchToParent();
    bg->AddComponent<engine::Image>()->color = {0.95f, 0.92f, 0.85f, 1};
    engine::World::Get().LoadSceneAsync("Boot");
    for (int i = 0; i < 300 && !AtTitle(); ++i) app_.Iterate();
    ASSERT_TRUE(AtTitle()) << "the start-up chain did not reach the title";
  }
  void TearDown() override { engine::World::Get().Clear(); }
  static bool AtTitle() {
    auto* m = Zenfold::SceneTransitionManager::Instance();
    return m && m->activeSceneId() == SceneId::Title && !m->isSceneChangeing;
  }
  // Share of the screen that is dark (covered), from the PNG the platform writes.
  double Covered(const std::string& name) {
    std::string file = dir_ + "/" + name + ".png";
    EXPECT_TRUE(app_.SaveScreenshot(file));
    auto tex = engine::Texture::LoadFile(file);
    if (!tex) return -1;
    int dark = 0, total = 0;
    for (int y = 0; y < tex->height(); y += 16)
      for (int x = 0; x < tex->width(); x += 16, ++total) {
        engine::Color c = tex->PixelAt(x, y);
        dark += (c.r + c.g + c.b) / 3 < 0.25f;
      }
    return static_cast<double>(dark) / total;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_.Iterate();
  }
  engine::App app_;
  std::string dir_;
};

TEST_F(ScreenshotTest, BlackFadeCoversTheScreenBeforeTheSceneEnds) {
  EXPECT_LT(Covered("title_before_change"), 0.05);
  Zenfold::SceneTransitionManager::Instance()->ChangeScene(SceneId::CharaTop, SceneChangeEffect::ToBlack1,
                                                           SceneChangeEffect::ToBlack0, nullptr, false, false);
  Frames(8);
  EXPECT_LT(Covered("change_toblack1_mid"), 0.05) << "a fade under way is grey, not yet dark";
  Frames(11);
  EXPECT_GT(Covered("change_toblack1_covered"), 0.95);
}

TEST_F(ScreenshotTest, DissolveSpreadsUntilItCoversTheScreen) {
  Zenfold::SceneTransitionManager::Instance()->ChangeScene(SceneId::CharaEquip, SceneChangeEffect::eDissolveIn,
                                                           SceneChangeEffect::eDissolveOut, nullptr, false, false);
  Frames(24);
  double mid = Covered("change_dissolve_mid");
  EXPECT_GT(mid, 0.15);
  EXPECT_LT(mid, 0.85);
  Frames(22);
  EXPECT_GT(Covered("change_dissolve_covered"), 0.95);
}

}  // namespace
