// Headless pictures of every framework screen over a home-screen backdrop,
// written to build/screens/<name>.png. The checks are on structure and on
// regions of the picture, never on exact pixels.
#include <unistd.h>

#include <filesystem>

#include "engine/render.h"
#include "engine/text.h"
#include "engine/widgets.h"
#include "ui/ui_connecting.h"
#include "ui/ui_loading.h"
#include "ui/ui_popup.h"
#include "ui/ui_popup_image.h"
#include "ui/ui_popup_input_text.h"
#include "ui/ui_popup_text_scroll.h"
#include "support/headless_app.h"
#include "ui_fixture.h"

using namespace Zenfold;

namespace {

// Draws each framework screen over a fixed backdrop without a window, saves the picture, and
// measures regions of it. Setup starts the app, places the backdrop, builds the UI manager and its
// pools, and takes one picture before any screen is open. Each test then starts a screen by id,
// calls Shot, and compares regions with that first picture or with each other. Because the
// thresholds are averages over regions, small drawing differences do not fail a test.
class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
    // everything set up here.
    ASSERT_TRUE(app_.Start());
    // The component types are registered before the first template is instantiated further down.
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    UiEnvData::Reset();
    UiPopupBase::stackPopupUiid.clear();

    auto* backdrop = engine::GameObject::Create("Backdrop");
    backdrop->transform().StretchToParent();
    auto* raw = backdrop->AddComponent<engine::RawImage>();
    raw->texture = engine::Resources::Load<engine::Texture>("UI/Bg/Home");
    // Without the home picture a plain light blue stands in, with a mean brightness of (0.55 +
    // 0.75 + 0.95) / 3 = 0.75. The backdrop has to be bright, or the dimming could not be
    // measured.
    if (!raw->texture) raw->color = {0.55f, 0.75f, 0.95f, 1};
    engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
    engine::ObjectTemplate::Instantiate("UI/UiManager");
    UiManager* m = UiManager::Instance();
    ASSERT_NE(m, nullptr);
    bool done = false;
    m->CreateUiPool([&done] { done = true; });
    // The pools are filled over several frames and the callback reports the end. The limit of 600
    // rounds turns a fill that never finishes into a failed test instead of a hang.
    for (int i = 0; i < 600 && !done; ++i) app_.Iterate();
    ASSERT_TRUE(done);
    // Tests run as parallel processes: each keeps its own backdrop picture.
    backdropShot_ = Shot(BackdropName(), false);
  }
  void TearDown() override {
    app_.Stop();
    UiPopupBase::stackPopupUiid.clear();
    // The backdrop picture is only working material, so it does not stay among the screens.
    // Removing a file that was never written is not an error, which covers a SetUp that stopped
    // early.
    std::filesystem::remove(std::string(RAID_SCREENS_DIR) + "/" + BackdropName() + ".png");
  }
  // Runs a few frames (layouts settle), writes the picture and reads it back.
  std::shared_ptr<engine::Texture> Shot(const std::string& name, bool settle = true) {
    // The backdrop is taken without these extra frames. For a screen they are needed, because
    // positions read after Shot count on a finished layout.
    if (settle) app_.Frames(3);
    return app_.Shot(std::string(RAID_SCREENS_DIR) + "/" + name + ".png");
  }
  static std::string BackdropName() { return "_backdrop_" + std::to_string(::getpid()); }
  // Plain average of the three colour channels; alpha is left out.
  static float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3; }
  // Mean brightness of a region of a picture.
  static float Mean(const std::shared_ptr<engine::Texture>& t, engine::Rect r) {
    float sum = 0;
    int n = 0;
    // Reads every sixth pixel in both directions, which is enough for an average: a 200 by 200
    // corner takes 34 x 34 = 1156 samples.
    for (int y = static_cast<int>(r.y); y < r.y + r.h; y += 6)
      for (int x = static_cast<int>(r.x); x < r.x + r.w; x += 6, ++n) sum += Brightness(t->PixelAt(x, y));
    // A region without any samples gives 0 instead of a division by zero.
    return n ? sum / n : 0;
  }
  // How much a region differs from the backdrop (0: the same picture).
  float Changed(const std::shared_ptr<engine::Texture>& t, engine::Rect r) {
    float sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < r.y + r.h; y += 6)
      for (int x = static_cast<int>(r.x); x < r.x + r.w; x += 6, ++n) {
        // Compares channel by channel, so a change of colour counts even at equal brightness. From
        // pure red to pure green the mean brightness stays at 1/3, but this gives (1 + 1 + 0) / 3,
        // about 0.67. Both pictures are read at the same place, so they must have the same size.
        engine::Color a = t->PixelAt(x, y), b = backdropShot_->PixelAt(x, y);
        sum += (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3;
      }
    return n ? sum / n : 0;
  }
  static engine::Rect RectOf(UiBase* screen, const char* name) {
    engine::GameObject* o = screen->gameObject()->FindDeep(name);
    // Non-fatal, so the test goes on with an empty rectangle. OnScreen then rejects it too,
    // because its size is zero.
    EXPECT_NE(o, nullptr) << name;
    return o ? o->transform().WorldRect() : engine::Rect{};
  }
  // The whole rectangle must lie within 1080 by 1920, and an empty one does not count as visible.
  static bool OnScreen(engine::Rect r) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= 1080 && r.y + r.h <= 1920 && r.w > 0 && r.h > 0; }
  // The dimmed corner is clearly darker than the backdrop there.
  void ExpectDimmed(const std::shared_ptr<engine::Texture>& t) {
    // A corner that the panels leave free, so only the plate changes it. Over the plain backdrop
    // of 0.75, the result must be below 0.75 x 0.6 = 0.45.
    engine::Rect corner{0, 0, 200, 200};
    EXPECT_LT(Mean(t, corner), Mean(backdropShot_, corner) * 0.6f);
  }

  testsupport::HeadlessApp app_;
  // Taken in SetUp before any screen opens; Changed and ExpectDimmed measure against it.
  std::shared_ptr<engine::Texture> backdropShot_;
};

TEST_F(ScreensTest, BlackPlate) {
  // Started directly by its id here, without a popup to bring it up.
  ASSERT_NE(UiUtility::StartUI(UI_ID::Ui_BlackPlate), nullptr);
  auto shot = Shot("black_plate");
  ExpectDimmed(shot);
  EXPECT_GT(Mean(shot, {0, 0, 1080, 1920}), 0.02f) << "dimmed, not black";
}

TEST_F(ScreensTest, Connecting) {
  auto* c = dynamic_cast<UiConnecting*>(UiUtility::StartUI(UI_ID::Ui_Connecting));
  ASSERT_NE(c, nullptr);
  auto shot = Shot("connecting");
  engine::Rect box = RectOf(c, "Box");
  EXPECT_TRUE(OnScreen(box));
  EXPECT_GT(Changed(shot, box), 0.1f);
  EXPECT_GT(Changed(shot, RectOf(c, "connectingText")), 0.1f);
}

TEST_F(ScreensTest, LoadingInTextAndGaugeModes) {
  auto* l = dynamic_cast<UiLoading*>(UiUtility::StartUI(UI_ID::Ui_Loading));
  ASSERT_NE(l, nullptr);
  auto text = Shot("loading_text");
  engine::Rect logo = l->loadingLogo->transform().WorldRect();
  EXPECT_TRUE(OnScreen(logo));
  // Both regions come from the same picture, because this screen has a dark background of its own
  // and a comparison with the backdrop would say little about the label.
  EXPECT_GT(Mean(text, logo), Mean(text, {0, 0, 300, 300}) + 0.05f) << "the label shows on the dark background";

  UiUtility::EndUI(l);
  auto data = std::make_shared<UiLoading::UiLoadingCastData>();
  data->loadingUiType = UiLoading::UiLoadingType::Gauge;
  ASSERT_EQ(UiUtility::StartUI(UI_ID::Ui_Loading, data), l);
  l->SetGaugeValue(0.62f);
  auto gauge = Shot("loading_gauge");
  engine::Rect bar = l->loadingGauge->transform().WorldRect();
  EXPECT_TRUE(OnScreen(bar));
  // Left of the value the bar is filled, right of it not.
  engine::Rect filled{bar.x + bar.w * 0.2f, bar.y + bar.h * 0.4f, bar.w * 0.3f, bar.h * 0.2f};
  // The value 0.62 lies between the two samples: the filled one spans 20 to 50 percent of the
  // width, the empty one 70 to 90 percent. Both use only the middle fifth of the height, away from
  // the upper and lower edges.
  engine::Rect empty{bar.x + bar.w * 0.7f, bar.y + bar.h * 0.4f, bar.w * 0.2f, bar.h * 0.2f};
  // Only the size of the difference counts, so the filled part may be lighter or darker than the
  // rest.
  EXPECT_GT(std::fabs(Mean(gauge, filled) - Mean(gauge, empty)), 0.08f);
}

TEST_F(ScreensTest, MessagePopupWithAndWithoutNo) {
  auto* p = dynamic_cast<UiPopup*>(UiUtility::StartUI(UI_ID::Ui_Popup));
  ASSERT_NE(p, nullptr);
  p->IsInvokeCloseByBlackPlate = false;
  p->OpenSimplePop(nullptr, "名前が長すぎるようです\n\r最高6文字までとなります", "");
  auto simple = Shot("popup_ok");
  ExpectDimmed(simple);
  engine::Rect ok = p->okTransform->transform().WorldRect();
  EXPECT_TRUE(OnScreen(ok));
  EXPECT_GT(Changed(simple, ok), 0.1f);
  EXPECT_FALSE(p->titleFrameRoot->activeInHierarchy());

  UiUtility::EndUI(p);
  // The same instance comes back, so what the one-button form hid has to be shown again.
  ASSERT_EQ(UiUtility::StartUI(UI_ID::Ui_Popup), p);
  p->OpenPopup(nullptr, nullptr, "ゆうしゃ で良いですか?", "確認");
  auto question = Shot("popup_ok_no");
  engine::Rect no = p->noTransform->transform().WorldRect();
  // Read again because OK has moved: alone it sits in the centre, next to No it makes room on its
  // left.
  ok = p->okTransform->transform().WorldRect();
  EXPECT_TRUE(OnScreen(no));
  EXPECT_LT(no.x + no.w, ok.x) << "the buttons do not overlap";
  EXPECT_TRUE(OnScreen(p->titleFrameRoot->transform().WorldRect()));
  EXPECT_GT(Changed(question, p->titleFrameRoot->transform().WorldRect()), 0.1f);
}

TEST_F(ScreensTest, ImagePopup) {
  auto data = std::make_shared<UiPopupImage::UiPopupImageCastData>();
  data->resourceType = UiPopupImage::UiPopupImageCastData::Type::Sprite;
  if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>("SpriteAtlas/TutorialAtlas"))
    for (auto& s : atlas->sprites()) data->resource.emplace_back(s);
  // Also taken when the atlas loads but holds no sprites, so the popup has at least one page
  // either way.
  if (data->resource.empty()) {
    // Without the tutorial pages: three plain pages.
    for (int i = 0; i < 3; ++i) {
      auto s = std::make_shared<engine::Sprite>();
      // The pages differ in their red part: 0.3, 0.5 and 0.7.
      s->texture = engine::Texture::Create(90, 160, {0.3f + 0.2f * i, 0.6f, 0.9f, 1});
      s->rect = {0, 0, 90, 160};
      data->resource.emplace_back(s);
    }
  }
  auto* p = dynamic_cast<UiPopupImage*>(UiUtility::StartUI(UI_ID::Ui_PopupImage, data));
  ASSERT_NE(p, nullptr);
  auto shot = Shot("popup_image");
  ExpectDimmed(shot);
  // Looks at the first page only, since the test never turns to another.
  EXPECT_GT(Changed(shot, p->popupSprite->transform().WorldRect()), 0.1f);
  EXPECT_TRUE(OnScreen(p->leftButton->transform().WorldRect()));
  EXPECT_TRUE(OnScreen(p->rightButton->transform().WorldRect()));
}

TEST_F(ScreensTest, InputPopup) {
  auto* p = dynamic_cast<UiPopupInputText*>(UiUtility::StartUI(UI_ID::Ui_PopupInputText));
  ASSERT_NE(p, nullptr);
  // Runs frames with the field still empty, so the text set next has to appear in a popup that is
  // already laid out.
  auto empty = Shot("popup_input_empty");
  // Set directly instead of typed, as this fixture installs no event system of its own.
  p->textInputField->SetText("ゆうしゃ");
  auto typed = Shot("popup_input");
  ExpectDimmed(typed);
  engine::Rect field = p->textInputField->transform().WorldRect();
  EXPECT_TRUE(OnScreen(field));
  EXPECT_TRUE(OnScreen(p->decideInputText->transform().WorldRect()));
  // Only the picture with text is kept as a result.
  std::filesystem::remove(std::string(RAID_SCREENS_DIR) + "/popup_input_empty.png");
  (void)empty;
}

TEST_F(ScreensTest, ScrollingTextPopup) {
  std::string notice =
      "<color=#d83a30>【重要】</color>定期メンテナンスのお知らせ\n\r\n\r"
      "いつも遊んでいただきありがとうございます。\n\r"
      "下記の日程でメンテナンスを行います。\n\r\n\r"
      "・日時: 毎週水曜日 15:00〜17:00\n\r"
      "・内容: 新しいレイドボスの追加、不具合の修正\n\r\n\r"
      "メンテナンス中はゲームを遊ぶことができません。\n\r"
      "ご迷惑をおかけしますが、よろしくお願いいたします。\n\r\n\r";
  // Eight more lines make sure the text is taller than the view. Without them the height check
  // below could fail although scrolling works.
  for (int i = 1; i <= 8; ++i) notice += "・更新内容 " + std::to_string(i) + ": 装備の強化素材のバランスを調整しました。\n\r";
  auto* p = dynamic_cast<UiPopupTextScroll*>(UiUtility::StartUI(UI_ID::Ui_PopupTextScroll, notice));
  ASSERT_NE(p, nullptr);
  auto shot = Shot("popup_text_scroll");
  ExpectDimmed(shot);
  // Searched upwards from the label, so the test does not depend on the name of the scrolling
  // object. The sizes are read after Shot, whose frames let the content grow to fit the text.
  auto* scroll = p->drawingText->gameObject()->GetComponentInParent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->content()->transform().Size().y, scroll->viewport()->transform().Size().y)
      << "the long text makes the content taller than the view";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-3) << "opens at the top";
  EXPECT_GT(Changed(shot, scroll->viewport()->transform().WorldRect()), 0.1f);
}

}  // namespace
