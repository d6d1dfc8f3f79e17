// A picture of a scrolled list of 200 items for people to look at:
// <build>/screens/list.png. Checked on structure, not on exact pixels.
#include "engine/render.h"
#include "list_fixture.h"
#include "support/headless_app.h"

using namespace listtest;

namespace {

// Item plates drawn with the game's list plate sprite.
class ShowcaseList : public Zenfold::UiListCtrl<TestPlate> {
  ENGINE_COMPONENT(ShowcaseList)
 public:
  std::shared_ptr<engine::Sprite> plateSprite;
  void UpdatePlate(ScrollCtrl_Plate& p) override {
    TestPlate* plate = p.plateObject.get();
    int i = plate->Idx();
    plate->shown = i;
    engine::GameObject* o = plate->gameObject();
    if (auto* image = o->GetComponent<engine::Image>()) image->sprite = plateSprite;
    if (plate->label) plate->label->SetText("ブロンズソード +" + std::to_string(i % 10) + "  No." + std::to_string(i));
    o->Find("indexText")->GetComponent<engine::Text>()->SetText(std::to_string(i));
    o->Find("descriptionText")->GetComponent<engine::Text>()->SetText(
        "HP +" + std::to_string(40 + i * 3) + "  ATK +" + std::to_string(12 + i % 17) + "  DEF +" + std::to_string(5 + i % 9));
    const engine::Color hues[] = {{0.42f, 0.56f, 0.85f, 1}, {0.85f, 0.45f, 0.35f, 1}, {0.40f, 0.72f, 0.42f, 1}};
    o->Find("iconImage")->GetComponent<engine::Image>()->color = hues[i % 3];
  }
};

TEST(ListScreenTest, ScrolledListOf200Items) {
  testsupport::HeadlessApp app;
  testsupport::HeadlessOptions options;
  options.resources = RAID_TEST_FIXTURES;
  ASSERT_TRUE(app.Start(options));
  Zenfold::RegisterFrameComponents();
  Zenfold::RegisterUiComponents();
  engine::ComponentRegistry::Register<TestPlate>();
  engine::ComponentRegistry::Register<ShowcaseList>();

  auto* backdrop = engine::GameObject::Create("Backdrop");
  backdrop->transform().StretchToParent();
  auto* bg = backdrop->AddComponent<engine::RawImage>();
  bg->color = {0.55f, 0.75f, 0.95f, 1};
  engine::GameObject* root = engine::ObjectTemplate::Instantiate("Lists/ShowcaseList");
  ASSERT_NE(root, nullptr);
  auto* list = root->GetComponent<ShowcaseList>();
  root->SetActive(true);
  ASSERT_FALSE(list->isError);

  // The game's art, from the built assets.
  engine::Resources::SetRoot(RAID_ASSETS_DIR);
  list->plateSprite = engine::LoadSprite("UI/UiAtlas:list_plate");
  EXPECT_NE(list->plateSprite, nullptr);
  if (auto home = engine::Resources::Load<engine::Texture>("UI/Bg/Home")) bg->texture = home;
  root->Find("popupTitleText")->GetComponent<engine::Text>()->SetText("アイテム一覧 (200)");

  list->InitListCtrl(200);
  app.Iterate();
  // Scroll as a player would: wheel down, then drag a little further.
  for (int i = 0; i < 8; ++i) {
    engine::InputEvent e = engine::InputEvent::Pointer(engine::InputEvent::Type::Wheel, {540, 1000});
    e.wheel = {0, -5};
    engine::Input::Push(e);
    app.Iterate();
  }
  engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, {540, 1200}));
  app.Iterate();
  for (int i = 1; i <= 6; ++i) {
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerMove, {540, 1200.f - 30 * i}));
    app.Iterate();
  }
  engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, {540, 1020}));
  for (int i = 0; i < 3; ++i) app.Iterate();

  float s = -root->Find("Scroll/Viewport/Content")->transform().anchoredPosition.y;
  ASSERT_GT(s, 2000);
  int first = list->listLinePosY;
  EXPECT_EQ(first, static_cast<int>((s - 20) / 176));  // 160-pixel plates, 16 apart, from y 20
  TestPlate* top = list->PlateShowing(first + 1);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->label->text(), "ブロンズソード +" + std::to_string((first + 1) % 10) + "  No." + std::to_string(first + 1));

  auto shot = app.Shot(std::string(RAID_BINARY_DIR) + "/screens/list.png");
  ASSERT_NE(shot, nullptr);
  // The plate is drawn where its rectangle is: its sprite's warm face differs
  // from the dark viewport beside it.
  engine::Rect r = top->transform().WorldRect();
  engine::Color face = shot->PixelAt(static_cast<int>(r.x + r.w * 0.8f), static_cast<int>(r.y + r.h * 0.5f));
  engine::Color gap = shot->PixelAt(static_cast<int>(r.x + r.w * 0.8f), static_cast<int>(r.y - 8));
  EXPECT_GT(face.r + face.g + face.b, gap.r + gap.g + gap.b + 0.6f);
  // The view clips the plates: just below its bottom edge (y 1700) the dark
  // panel shows, not the light face of the plate that runs on past it.
  engine::Color below = shot->PixelAt(540, 1712);
  EXPECT_LT(below.r + below.g + below.b, 1.2f);
  ASSERT_NE(list->PlateShowing(first + 8), nullptr);
  EXPECT_GT(list->PlateShowing(first + 8)->transform().WorldRect().y + 160, 1712);
}

}  // namespace
