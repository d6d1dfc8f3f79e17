/*
 * Draws small scenes in a headless app and judges them by the colours in the resulting picture. A
 * test builds objects in the world and then asks Coverage what share of a rectangle has a given
 * colour. Each call takes a new shot, so a change made between two calls shows in the second. The
 * app has to be started before the first object is made, which SetUp does.
 */
#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/world.h"
#include "support/headless_app.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Renders the world headless and reads back the PNG the platform writes.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app_.Start()); }
  void TearDown() override { app_.Stop(); }
  // Fraction of sampled pixels inside `r` that are close to `c`.
  double Coverage(const Rect& r, Color c) {
    // The same file is written again for each shot. A failed shot counts as no coverage.
    auto tex = app_.Shot(file_);
    if (!tex) return 0;
    int hit = 0, total = 0;
    // Looks at every eighth pixel across and down, enough for large flat areas.
    for (int y = static_cast<int>(r.y); y < r.y + r.h; y += 8)
      for (int x = static_cast<int>(r.x); x < r.x + r.w; x += 8) {
        Color p = tex->PixelAt(x, y);
        ++total;
        // The tolerance of 0.08 is about 20 steps of 255 in each channel. Alpha is not compared.
        hit += std::abs(p.r - c.r) < 0.08f && std::abs(p.g - c.g) < 0.08f && std::abs(p.b - c.b) < 0.08f;
      }
    return total ? static_cast<double>(hit) / total : 0;
  }
  testsupport::HeadlessApp app_;
  // Must stay above file_, which is built from it: members are initialised in the order they are
  // declared.
  testsupport::TempDir dir_{"raid_render"};
  const std::string file_ = dir_ / "frame.png";
};

TEST_F(RenderTest, ImagesDrawInHierarchyOrderAndCanvasLayers) {
  auto* back = GameObject::Create("back");
  back->transform().StretchToParent();
  back->AddComponent<Image>()->color = {1, 0, 0, 1};
  auto* front = GameObject::Create("front");
  front->transform().sizeDelta = {200, 200};  // centred square
  front->AddComponent<Image>()->color = {0, 0, 1, 1};
  // The canvas centre is (540, 960), so the square covers 440..640 and 860..1060.
  EXPECT_GT(Coverage({440, 860, 200, 200}, {0, 0, 1, 1}), 0.95);
  EXPECT_GT(Coverage({0, 0, 300, 300}, {1, 0, 0, 1}), 0.95);
  // A canvas with a higher order draws above later siblings.
  auto* layer = back->AddComponent<Canvas>();
  layer->sortingOrder = 10;
  EXPECT_GT(Coverage({440, 860, 200, 200}, {1, 0, 0, 1}), 0.95);
}

TEST_F(RenderTest, DissolveThresholdHidesMoreAsItRises) {
  auto* go = GameObject::Create("dissolve");
  go->transform().StretchToParent();
  auto* image = go->AddComponent<Image>();
  image->color = {1, 1, 1, 1};
  image->material = std::make_shared<Material>();
  image->material->shader = "Dissolve";
  const Rect screen{0, 0, kDesignWidth, kDesignHeight};
  // Above the highest possible coverage of 1, so the first threshold passes its check whatever it
  // shows.
  double prev = 1.1;
  for (float th : {0.f, 0.3f, 0.6f, 1.f}) {
    image->material->SetFloat("_Threshold", th);
    double white = Coverage(screen, {1, 1, 1, 1});
    EXPECT_LT(white, prev) << "threshold " << th;
    prev = white;
  }
  EXPECT_LT(prev, 0.01);  // fully dissolved
}

TEST_F(RenderTest, FilledImageDrawsOnlyItsFraction) {
  auto* go = GameObject::Create("gauge");
  go->transform().sizeDelta = {800, 100};
  auto* image = go->AddComponent<Image>();
  image->color = {0, 1, 0, 1};
  image->type = Image::Type::Filled;
  image->fillAmount = 0.25f;
  // The gauge spans x 140..940; a quarter reaches x = 340.
  EXPECT_GT(Coverage({150, 930, 180, 40}, {0, 1, 0, 1}), 0.95);
  EXPECT_LT(Coverage({360, 930, 560, 40}, {0, 1, 0, 1}), 0.05);
}

}  // namespace
