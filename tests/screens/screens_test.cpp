// The title and home screens on their shipped templates, without a server:
// what each screen shows from the player's data and what its buttons do.
#include <gtest/gtest.h>

#include "framework_components.h"
#include "data/master/master_enums.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "screens/shared_object.h"
#include "screens/chara_top/ui_chara_top.h"
#include "screens/chara_top/ui_header.h"
#include "screens/register.h"
#include "screens/register_user/register_user_scene.h"
#include "screens/screen_common.h"
#include "screens/title/ui_title.h"
#include "support/headless_app.h"

namespace {

using namespace Molvex;
using namespace Zenfold;

// Checks the message table through the static ErrorText, so neither a scene nor a running app is
// needed. Too short and empty are separate statuses with separate texts, and Max, which stands for
// no error text, must give an empty string. The line break in the expected texts is \n followed by
// \r, and the comparison is exact, so swapping the two fails the test.
TEST(RegisterUserSceneTest, EachInputErrorHasItsMessageWithTheLimits) {
  using Status = UiPopupInputText::InputTextErrorStatus;
  struct Case { Status status; const char* expected; };
  const std::vector<Case> cases = {
      {Status::NotEnoughText, "名前が短すぎるようです\n\r最低1文字を入力して下さい"},
      {Status::OverText, "名前が長すぎるようです\n\r最高6文字までとなります"},
      {Status::Empty, "名前を入れて下さい"},
      {Status::Max, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(RegisterUserScene::ErrorText(k.status), k.expected);
}

// Screens made from the shipped templates, with a game root holding the player's data.
class HomeScreensTest : public ::testing::Test {
 protected:
  // Order matters here: the app starts first, then the framework and screen components are
  // registered, and only after that do tests build screens from templates. SharedObject is added
  // by hand because no scene creates it. The last check requires that it is already reachable
  // through Instance() at this point, since the screens read the player's data from it.
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    screentest::RegisterFrameworkComponents();
    RegisterScreenComponents();
    root = engine::GameObject::Create("SharedObject")->AddComponent<SharedObject>();
    ASSERT_EQ(SharedObject::Instance(), root);
  }
  void TearDown() override { app_.Stop(); }

  // Builds a screen from its template and returns the component of type T on the template's root
  // object. `kind` serves both as the template's name and as the expected name of the root object.
  // The EXPECT checks do not end the test, so a failure comes back as null and each caller must
  // ASSERT the result before using it.
  template <class T>
  T* Screen(const std::string& kind) {
    engine::GameObject* o = engine::ObjectTemplate::Instantiate("UI/Screens/" + kind);
    EXPECT_NE(o, nullptr) << kind;
    if (!o) return nullptr;
    EXPECT_EQ(o->name(), kind);
    T* screen = o->GetComponent<T>();
    EXPECT_NE(screen, nullptr) << kind;
    return screen;
  }

  // Mind the argument order: HP comes last here but first in Armor. A weapon's hp can be set so
  // that a test can show the header leaves it out.
  static WeaponResponseData Weapon(int attack, int defense, int speed, int critical, int hp, bool worn) {
    WeaponResponseData w;
    w.attack = attack;
    w.defense = defense;
    w.speed = speed;
    w.criticalRate = critical;
    w.hp = hp;
    w.equipped = worn;
    return w;
  }
  // The slot is stored as a plain int in the response data, hence the cast. Armour takes no
  // critical rate, because the header's CRI comes from the weapon alone.
  static ArmorResponseData Armor(ArmorType slot, int hp, int attack, int defense, int speed, bool worn) {
    ArmorResponseData a;
    a.type = static_cast<int>(slot);
    a.hp = hp;
    a.attack = attack;
    a.defense = defense;
    a.speed = speed;
    a.equipped = worn;
    return a;
  }

  testsupport::HeadlessApp app_;
  // Set in SetUp and not freed by the fixture. Tests write to its userData before calling StartUI
  // or UpdateStatus, which is when the screens pick the values up.
  SharedObject* root = nullptr;
};

TEST_F(HomeScreensTest, TheEndedRaidMarkFollowsTheEndedRaidList) {
  UiCharaTop* menu = Screen<UiCharaTop>("Ui_CharaTop");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->endRaidFlagImage);
  engine::GameObject* mark = menu->endRaidFlagImage->gameObject();

  // One default record is enough: the mark depends on whether the list has entries, not on what
  // they hold.
  root->userData.endRaidListData.resize(1);
  menu->StartUI({});
  EXPECT_TRUE(mark->activeSelf());
  // The ended-raid refresh reaches the menu through its mark interface.
  EndRaidMarkView* view = menu;
  view->SetEnableEndRaidImage(false);
  EXPECT_FALSE(mark->activeSelf());

  root->userData.endRaidListData.clear();
  // Switched on by hand first. The mark was already off, so without this step the final check
  // would pass even if StartUI never touched it.
  view->SetEnableEndRaidImage(true);
  menu->StartUI({});
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(HomeScreensTest, MenuButtonsRunTheirCallbacksAndTheThirdNeedsNone) {
  UiCharaTop* menu = Screen<UiCharaTop>("Ui_CharaTop");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->goEquipScene && menu->goBattleScene && menu->goOptionScene);
  std::vector<std::string> calls;
  menu->GoEquipSceneCallback = [&] { calls.push_back("equip"); };
  menu->GoBattleSceneCallback = [&] { calls.push_back("battle"); };
  menu->goEquipScene->onClick.Invoke();
  menu->goBattleScene->onClick.Invoke();
  menu->goOptionScene->onClick.Invoke();  // no callback: only the sound
  EXPECT_EQ(calls, (std::vector<std::string>{"equip", "battle"}));
  // Set after the button has already been pressed once: the callback is looked up at the time of
  // the press, so a late assignment still takes effect.
  menu->GoOptionSceneCallback = [&] { calls.push_back("option"); };
  menu->goOptionScene->onClick.Invoke();
  EXPECT_EQ(calls.back(), "option");
}

// The third menu button leads nowhere yet, so its own pressed look is all a player
// sees of a press: the whole button turns clearly darker while held, and back after.
TEST_F(HomeScreensTest, TheThirdMenuButtonLooksPressedWhileHeld) {
  UiCharaTop* menu = Screen<UiCharaTop>("Ui_CharaTop");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->goOptionScene);
  menu->StartUI({});
  // These coordinates are used directly as pixel positions in the screenshot below, so the shot
  // must have the same scale as the layout.
  const engine::Rect button = menu->goOptionScene->gameObject()->transform().WorldRect();
  auto brightness = [&](const char* name) {
    // Input is only queued by Push, so these frames let the press or release be handled and drawn
    // before the picture is taken.
    app_.Frames(3);
    auto shot = app_.Shot(std::string(RAID_BINARY_DIR) + "/screens/menu_button_" + name + ".png");
    float sum = 0;
    int n = 0;
    // Samples every fourth pixel, 8 pixels in from each edge, so the border and what lies behind
    // it do not sway the average.
    for (int y = static_cast<int>(button.y) + 8; y < button.y + button.h - 8; y += 4)
      for (int x = static_cast<int>(button.x) + 8; x < button.x + button.w - 8; x += 4, ++n) {
        const engine::Color c = shot ? shot->PixelAt(x, y) : engine::Color{};
        sum += (c.r + c.g + c.b) / 3;
      }
    return n ? sum / n : 0.0f;
  };
  const float normal = brightness("normal");
  engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, button.Center()));
  const float held = brightness("held");
  // Checked after brightness("held"), since the queued press has no effect until that call has run
  // its frames.
  EXPECT_EQ(menu->goOptionScene->state(), engine::Selectable::State::Pressed);
  engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, button.Center()));
  const float released = brightness("released");
  EXPECT_LT(held, normal * 0.75f) << "a press is plain to see";
  EXPECT_NEAR(released, normal, 0.01f);
}

// Popups open over the home screens; the header's totals stay readable above them
// (the dimming plate darkens the header, nothing covers its numbers).
TEST_F(HomeScreensTest, NoPopupCoversTheHeadersNumbers) {
  UiHeader* header = Screen<UiHeader>("Ui_Header");
  ASSERT_NE(header, nullptr);
  std::vector<std::pair<std::string, engine::Rect>> chips;
  for (auto* label : {header->hpText.get(), header->atkText.get(), header->defText.get(), header->speedText.get(),
                      header->criticalText.get()}) {
    ASSERT_NE(label, nullptr);
    // The label's chip: the plate the number is written on.
    chips.emplace_back(label->gameObject()->name(), label->gameObject()->parent()->transform().WorldRect());
  }
  const engine::Rect screen{0, 0, engine::kDesignWidth, engine::kDesignHeight};
  for (const char* kind : {"Ui_Popup", "Ui_PopupImage", "Ui_PopupTextScroll", "Ui_ItemList", "Ui_ItemDetail",
                           "Ui_SelectBoss", "Ui_RaidDetail", "Ui_BattleResult"}) {
    SCOPED_TRACE(kind);
    engine::GameObject* popup = engine::ObjectTemplate::Instantiate(std::string("UI/Screens/") + kind);
    ASSERT_NE(popup, nullptr);
    for (auto* graphic : popup->GetComponentsInChildren<engine::Graphic>(true)) {
      // Popups are measured as the template lays them out, without StartUI, so a position changed
      // at run time is not covered by this test.
      const engine::Rect r = graphic->gameObject()->transform().WorldRect();
      // A full-screen plate (dimming, backdrop) darkens the header as a whole.
      if (r.Intersect(screen) == screen) continue;
      for (const auto& [name, chip] : chips) {
        // Rectangles that merely touch share an area of zero width or height, which does not count
        // as covering.
        const engine::Rect both = r.Intersect(chip);
        EXPECT_TRUE(both.w <= 0 || both.h <= 0) << graphic->gameObject()->name() << " covers " << name;
      }
    }
  }
}

TEST_F(HomeScreensTest, TheHeaderShowsTheNameOnceAndTheTotalsOnEveryUpdate) {
  UiHeader* header = Screen<UiHeader>("Ui_Header");
  ASSERT_NE(header, nullptr);
  for (auto* label : {header->userNameText.get(), header->hpText.get(), header->atkText.get(), header->defText.get(),
                      header->speedText.get(), header->criticalText.get()})
    ASSERT_NE(label, nullptr);
  for (auto* button : {header->infoWindowButton.get(), header->materialWindowButton.get(), header->helpButton.get(),
                       header->optionButton.get(), header->rankingButton.get()})
    ASSERT_NE(button, nullptr);

  // No name yet: the format with nothing after the colon; nothing worn: zeros.
  header->StartUI({});
  EXPECT_EQ(header->userNameText->text(), "Name:");
  EXPECT_EQ(header->hpText->text(), "HP:0");
  EXPECT_EQ(header->criticalText->text(), "CRI:0");

  UserData& data = root->userData;
  data.SetUserName("勇者");
  data.weaponUserDatas = {Weapon(50, 5, 3, 12, 99, true), Weapon(900, 900, 900, 90, 900, false)};
  data.armorUserDatas = {Armor(ArmorType::Head, 10, 1, 2, 0, true), Armor(ArmorType::Arm, 20, 2, 3, 1, true),
                         Armor(ArmorType::Body, 30, 3, 4, 0, true), Armor(ArmorType::Leg, 40, 4, 5, 2, true),
                         Armor(ArmorType::Leg, 500, 500, 500, 500, false)};
  // Worn pieces only: HP 10+20+30+40 = 100, without the weapon's 99; ATK 50+1+2+3+4 = 60; DEF
  // 5+2+3+4+5 = 19; SPD 3+0+1+0+2 = 6; CRI 12. The unworn weapon and leg piece carry huge values,
  // so counting either would be obvious.
  header->StartUI({});
  EXPECT_EQ(header->userNameText->text(), "Name:勇者");
  struct Case { engine::Text* label; const char* expected; };
  for (Case k : {Case{header->hpText.get(), "HP:100"}, Case{header->atkText.get(), "ATK:60"},
                 Case{header->defText.get(), "DEF:19"}, Case{header->speedText.get(), "SPD:6"},
                 Case{header->criticalText.get(), "CRI:12"}})
    EXPECT_EQ(k.label->text(), k.expected);

  // A change of equipment: the totals follow, the name stays as it was written.
  data.SetUserName("別の名前");
  data.weaponUserDatas[0].attack = 70;
  Utility::UpdateHeaderUi();  // no UI manager: finds no open header and does nothing
  EXPECT_EQ(header->atkText->text(), "ATK:60");
  // UpdateStatus rewrites the totals only: ATK becomes 70+10 = 80, while the name label keeps the
  // text StartUI gave it.
  header->UpdateStatus();
  EXPECT_EQ(header->atkText->text(), "ATK:80");
  EXPECT_EQ(header->userNameText->text(), "Name:勇者");
}

TEST_F(HomeScreensTest, TheTitleCharacterRunsAtTheTitleOffsetAndTheButtonCallsBack) {
  UiTitle* title = Screen<UiTitle>("Ui_Title");
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(title->goNext && title->_chara && title->_caParam);
  // The expected position is computed from this record rather than written as a number, so the
  // character's data can change without breaking the test; only the 420 offset is fixed.
  const CharaAnimData* player = title->_caParam->GetCharaAnimData(1);
  ASSERT_NE(player, nullptr);
  title->StartUI({});
  BaseCharaAnim* chara = title->_chara.get();
  EXPECT_FLOAT_EQ(chara->transform().anchoredPosition.x, static_cast<float>(player->_posX) - 420.f);
  ASSERT_TRUE(chara->_targetMotion);
  EXPECT_EQ(chara->_targetMotion->_animType, CharaAnimType::Run);
  // The screen drives the flip-book every frame.
  ASSERT_TRUE(chara->_image);
  // A single step of a sixtieth of a second is enough to put the motion's first picture on the
  // image. The at() below throws if that node's texture name is not in the dictionary.
  engine::World::Get().Step(1 / 60.f);
  EXPECT_EQ(chara->_image->texture, chara->_textureDic.at(chara->_targetMotion->_motionNodes[0]._textureName));

  int presses = 0;
  title->GoNextSceneCallback = [&] { ++presses; };
  title->goNext->onClick.Invoke();
  title->goNext->onClick.Invoke();
  // Two presses give two calls: the title screen itself does not filter out repeated presses.
  EXPECT_EQ(presses, 2);
}

}  // namespace
