// The demo panel: text (Japanese, rich text, wrapping, truncation), buttons, a
// toggle, a slider, a scroll view and an input field with an IME composition,
// driven by real input and saved as a screenshot a person can look at.
#include "engine/render.h"
#include "engine/text.h"
#include "support/headless_app.h"
#include "tests/widgets/widget_fixture.h"

using namespace engine;

namespace {

class ScreenshotTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    WidgetTest::SetUp();
  }
  testsupport::HeadlessApp app_;
};

// Fraction of pixels in `r` far from `bg`: how much is drawn there.
double Ink(const Texture& shot, Rect r, Color bg) {
  int hit = 0, total = 0;
  for (int y = static_cast<int>(r.y); y < r.y + r.h; y += 2)
    for (int x = static_cast<int>(r.x); x < r.x + r.w; x += 2) {
      Color p = shot.PixelAt(x, y);
      ++total;
      hit += std::fabs(p.r - bg.r) + std::fabs(p.g - bg.g) + std::fabs(p.b - bg.b) > 0.3f;
    }
  return total ? static_cast<double>(hit) / total : 0;
}

bool HasColor(const Texture& shot, Rect r, Color c) {
  for (int y = static_cast<int>(r.y); y < r.y + r.h; ++y)
    for (int x = static_cast<int>(r.x); x < r.x + r.w; ++x) {
      Color p = shot.PixelAt(x, y);
      if (std::fabs(p.r - c.r) < 0.1f && std::fabs(p.g - c.g) < 0.1f && std::fabs(p.b - c.b) < 0.1f) return true;
    }
  return false;
}

TEST_F(ScreenshotTest, DemoPanelReadsWell) {
  GameObject* demo = ObjectTemplate::Instantiate("Widgets/Demo");
  ASSERT_NE(demo, nullptr);
  Frame();
  GameObject* panel = demo->Find("Panel");
  ASSERT_NE(panel, nullptr);

  // Play with it the way a player would.
  auto* slider = panel->Find("Slider")->GetComponent<Slider>();
  auto* sliderLabel = panel->Find("SliderValue")->GetComponent<Text>();
  slider->onValueChanged.AddListener([&](float v) { sliderLabel->SetText("音量 " + std::to_string(static_cast<int>(v))); });
  Rect track = panel->Find("Slider")->transform().WorldRect();
  Tap(Vector2{track.x + track.w * 0.4f, track.Center().y});
  EXPECT_EQ(slider->value(), 40);

  GameObject* scroll = panel->Find("ScrollView");
  Drag(scroll->transform().WorldRect().Center(), {0, -150}, 8);
  Wait(1.5f);

  GameObject* field = panel->Find("InputField");
  Tap(field);
  TypeText("ゆうしゃ");
  Compose("あれく", 3);
  EXPECT_EQ(field->GetComponent<InputField>()->text(), "ゆうしゃ");

  const std::string file = std::string(RAID_DOCS_SCREENS) + "/widgets.png";
  auto shot = app_.Shot(file);
  ASSERT_NE(shot, nullptr);

  const Color paper{0xf6 / 255.f, 0xf1 / 255.f, 0xe7 / 255.f, 1};
  Rect rich = panel->Find("RichText")->transform().WorldRect();
  EXPECT_GT(Ink(*shot, rich, paper), 0.03) << "the paragraph is drawn";
  EXPECT_TRUE(HasColor(*shot, rich, {1, 0, 0, 1})) << "the red tag shows red";
  EXPECT_TRUE(HasColor(*shot, rich, {0, 0, 1, 1})) << "the nested blue tag shows blue";
  Rect title = panel->Find("TitleBand")->transform().WorldRect();
  EXPECT_TRUE(HasColor(*shot, title, {1, 1, 1, 1})) << "the white title is drawn";
  // Unchanged labels cost no layout and no composing on later frames.
  auto labels = demo->GetComponentsInChildren<Text>();
  ASSERT_GT(labels.size(), 10u);
  std::vector<uint64_t> layouts, composes;
  for (Text* t : labels) {
    layouts.push_back(t->layoutCount());
    composes.push_back(t->composeCount());
  }
  Frame(3);
  ASSERT_TRUE(app_.SaveScreenshot(file));
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i]->layoutCount(), layouts[i]) << labels[i]->gameObject()->name();
    EXPECT_EQ(labels[i]->composeCount(), composes[i]) << labels[i]->gameObject()->name();
  }
  // Nothing of the scrolled list leaks out of its viewport.
  Rect view = scroll->transform().WorldRect();
  EXPECT_LT(Ink(*shot, {view.x, view.y + view.h + 4, view.w, 20}, paper), 0.01);
}

}  // namespace
