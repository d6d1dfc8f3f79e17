// The boss list, the raid detail and their scenes on the real templates (the
// built assets), with the open raids set directly in the player's data and
// every input sent as real pointer events. No server: a confirmed join is seen
// as the raid handed to the list's callback. Pictures go to <build>/screens/raid_*.png.
#include <algorithm>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "data/resource_manager.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/register.h"
#include "screens/raid_common/raid_format.h"
#include "screens/raid_detail/raid_detail_scene.h"
#include "screens/register.h"
#include "screens/raid_detail/ui_raid_detail.h"
#include "screens/select_boss/select_boss_scene.h"
#include "screens/select_boss/ui_select_boss.h"
#include "screens/shared_object.h"
#include "sound/register.h"
#include "sound/sound_manager.h"
#include "ui/register.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

using namespace Zenfold;
using Molvex::RaidFormat;
using Molvex::UiBossListPlate;
using Molvex::UiRaidDetail;
using Molvex::UiRewardListPlate;
using Molvex::UiSelectBoss;

namespace {

// The local date and time `seconds` from now, as the server writes it.
std::string StartIn(std::int64_t seconds) {
  const std::time_t t = std::time(nullptr) + seconds;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

RewardResponseData Reward(int rank, int type, const char* name, int num, const char* icon, int attr = 1) {
  RewardResponseData r;
  r.rank = rank;
  r.type = type;
  r.name = name;
  r.num = num;
  r.resourceId = icon;
  r.attribute = attr;
  r.description = type == 3 ? "強化に使う素材" : "攻撃力 40";
  return r;
}

RaidResponseData Raid(int id, const char* name, const char* boss, int attr, int level, std::string start,
                      std::vector<RewardResponseData> rewards) {
  RaidResponseData r;
  r.raidId = id;
  r.name = name;
  r.enemyName = boss;
  r.enemyAttr = attr;
  r.enemyLevel = level;
  r.startDateTime = std::move(start);
  r.rewards = std::move(rewards);
  return r;
}

class RaidScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions o;
    o.headless = true;
    o.audio = false;
    ASSERT_TRUE(app_.Init(o));
    RegisterFrameComponents();
    RegisterUiComponents();
    RegisterSoundComponents();
    Molvex::RegisterScreenComponents();
    engine::ComponentRegistry::Register<ResourceManager>();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    UiEnvData::Reset();
    UiPopupBase::stackPopupUiid.clear();
    engine::Input::Reset();

    auto* backdrop = engine::GameObject::Create("Backdrop");
    backdrop->transform().StretchToParent();
    backdrop->AddComponent<engine::RawImage>()->texture = engine::Resources::Load<engine::Texture>("UI/Bg/Home");
    engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
    // The sound manager goes first: the root takes the one on its object and loads the lists.
    auto* rootObject = engine::GameObject::Create("SharedObject");
    sound_ = rootObject->AddComponent<SoundManager>();
    root_ = rootObject->AddComponent<Molvex::SharedObject>();
    auto* rm = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    rm->StartTask(rm->LoadingResource());
    engine::ObjectTemplate::Instantiate("UI/UiManager");
    ASSERT_NE(UiManager::Instance(), nullptr);
    bool done = false;
    UiManager::Instance()->CreateUiPool([&done] { done = true; });
    for (int i = 0; i < 600 && (!done || !rm->attrAtlas); ++i) app_.Iterate();
    ASSERT_TRUE(done);
    ASSERT_FALSE(sound_->seSound.empty());

    // Out of rank order, as a server may send them: the best reward is the lowest rank.
    root_->userData.raidListData = {
        Raid(7, "灼熱の竜 討伐戦", "炎竜イグニス", 1, 5, StartIn(10 * 60 + 30),
             {Reward(11, 3, "鉄鉱石", 2, "iconF000"), Reward(1, 1, "炎の剣", 1, "iconC000"),
              Reward(2, 2, "炎の兜", 1, "iconD000"), Reward(4, 3, "竜の鱗", 3, "iconF001")}),
        Raid(8, "氷海の魔獣 討伐戦", "魔獣リヴァイア", 2, 10, StartIn(5 * 60 + 30),
             {Reward(1, 3, "氷の結晶", 4, "iconF002")}),
        Raid(9, "岩窟の巨人 討伐戦", "巨人ゴルム", 4, 20, StartIn(25 * 3600 + 30 * 60 + 30), {}),
        Raid(10, "闇の魔王 討伐戦", "魔王ザルヴァ", 6, 30, "近日開催",
             {Reward(1, 1, "闇夜の鎌", 1, "iconC005", 6)}),
    };
    std::filesystem::create_directories(std::string(RAID_BINARY_DIR) + "/screens");
  }
  void TearDown() override {
    engine::World::Get().Clear();
    UiPopupBase::stackPopupUiid.clear();
    engine::Input::Reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_.Iterate();
  }
  void PointerAt(engine::InputEvent::Type type, engine::Vector2 at) {
    engine::Input::Push(engine::InputEvent::Pointer(type, at));
    app_.Iterate();
  }
  void Tap(engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    const auto at = o->transform().WorldRect().Center();
    PointerAt(engine::InputEvent::Type::PointerDown, at);
    PointerAt(engine::InputEvent::Type::PointerUp, at);
  }
  // Above the popups' panels, where only the dimming plate is.
  void TapDimmingPlate() {
    PointerAt(engine::InputEvent::Type::PointerDown, {540, 10});
    PointerAt(engine::InputEvent::Type::PointerUp, {540, 10});
  }
  // Holds past the long-press time, then lets go.
  void Hold(engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    const auto at = o->transform().WorldRect().Center();
    PointerAt(engine::InputEvent::Type::PointerDown, at);
    Frames(40);
    PointerAt(engine::InputEvent::Type::PointerUp, at);
  }
  void Shot(const std::string& name) {
    Frames(3);
    EXPECT_TRUE(app_.SaveScreenshot(std::string(RAID_BINARY_DIR) + "/screens/raid_" + name + ".png"));
  }

  UiSelectBoss* OpenBossList() {
    auto* list = UiUtility::StartUIAs<UiSelectBoss>(UI_ID::Ui_SelectBoss);
    Frames(2);
    return list;
  }
  UiRaidDetail* Detail() {
    if (!UiUtility::IsActive(UI_ID::Ui_RaidDetail)) return nullptr;
    return dynamic_cast<UiRaidDetail*>(UiUtility::GetUI(UI_ID::Ui_RaidDetail));
  }
  static UiPopup* Popup() {
    return UiUtility::IsActive(UI_ID::Ui_Popup) ? dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup)) : nullptr;
  }
  // The active plates of a list, by the data index they show.
  template <class Plate, class List>
  static std::vector<Plate*> Plates(List* list) {
    std::vector<Plate*> out;
    for (auto& p : list->listData)
      if (p.plateObject && p.plateObject->gameObject()->activeInHierarchy()) out.push_back(p.plateObject.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Idx() < b->Idx(); });
    return out;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  static bool Drawn(const engine::Ref<engine::Image>& image) {
    return image && image->enabled() && image->gameObject()->activeInHierarchy() && image->sprite;
  }
  // How many sound effect players were given a clip since the last call.
  int SoundsPlayed() {
    int n = 0;
    for (auto& node : sound_->seSound) {
      if (node.clip) ++n;
      node.clip = nullptr;
    }
    return n;
  }

  engine::App app_;
  Molvex::SharedObject* root_ = nullptr;
  SoundManager* sound_ = nullptr;
};

TEST_F(RaidScreensTest, BossPlatesShowTheOpenRaidsWithTheirBestRewardAndTimeLeft) {
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  auto plates = Plates<UiBossListPlate>(list->bossListCtrl.get());
  ASSERT_EQ(plates.size(), 4u);

  UiBossListPlate* p = plates[0];
  EXPECT_EQ(TextOf(p->questNameText), "灼熱の竜 討伐戦");
  EXPECT_EQ(TextOf(p->enemyText), "炎竜イグニス Lv.5");
  EXPECT_EQ(TextOf(p->raidTimeText), "開始時刻 : " + root_->userData.raidListData[0].startDateTime);
  EXPECT_EQ(TextOf(p->remainTimeText), "(あと11分)");
  EXPECT_EQ(TextOf(p->topRewardName), "炎の剣");  // rank 1, though sent second
  EXPECT_EQ(TextOf(p->topRewardNum), "1個");
  EXPECT_TRUE(Drawn(p->topRewardIcon));
  EXPECT_TRUE(Drawn(p->enemyAttrImage));
  EXPECT_TRUE(Drawn(p->iconImage));  // the template's own picture

  EXPECT_EQ(TextOf(plates[1]->remainTimeText), "<color=#FF4D4D>(あと6分)</color>");
  EXPECT_EQ(TextOf(plates[1]->topRewardNum), "4個");

  // No rewards: empty best reward, and no icon left over; the earth attribute has no icon.
  EXPECT_EQ(TextOf(plates[2]->remainTimeText), "(あと25時間31分)");
  EXPECT_EQ(TextOf(plates[2]->topRewardName), "");
  EXPECT_EQ(TextOf(plates[2]->topRewardNum), "");
  EXPECT_FALSE(Drawn(plates[2]->topRewardIcon));
  EXPECT_FALSE(Drawn(plates[2]->enemyAttrImage));

  // A start the client cannot read: shown as received, no time left.
  EXPECT_EQ(TextOf(plates[3]->raidTimeText), "開始時刻 : 近日開催");
  EXPECT_EQ(TextOf(plates[3]->remainTimeText), "");
  Shot("boss_list");

  // Released with the list: the plates hold no sprites any more.
  list->EndUI();
  Frames(2);
  EXPECT_EQ(p->topRewardIcon->sprite, nullptr);
  EXPECT_EQ(p->enemyAttrImage->sprite, nullptr);
}

TEST_F(RaidScreensTest, NoOpenRaidsShowsNoPlates) {
  root_->userData.raidListData.clear();
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(Plates<UiBossListPlate>(list->bossListCtrl.get()).empty());
  ASSERT_TRUE(list->bossListCtrl->emptyPlate);
  EXPECT_TRUE(list->bossListCtrl->emptyPlate->activeSelf());
}

TEST_F(RaidScreensTest, ATapAsksFirstAndOnlyOkHandsTheRaidOn) {
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  std::vector<int> chosen;
  list->SelectedBossMasterCallback = [&chosen](const RaidResponseData& raid) { chosen.push_back(raid.raidId); };
  auto plates = Plates<UiBossListPlate>(list->bossListCtrl.get());
  SoundsPlayed();

  Tap(plates[1]->gameObject());
  EXPECT_EQ(SoundsPlayed(), 1);
  UiPopup* question = Popup();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(TextOf(question->uiDetailText), "氷海の魔獣 討伐戦 に参加しますか");
  EXPECT_TRUE(question->noTransform->activeSelf());
  EXPECT_FALSE(question->titleFrameRoot->activeSelf());
  Shot("join_question");
  // The dimming plate does not close the question.
  TapDimmingPlate();
  EXPECT_EQ(Popup(), question);

  Tap(question->noTransform.get());
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));

  Tap(plates[1]->gameObject());
  ASSERT_NE(Popup(), nullptr);
  Tap(Popup()->okTransform.get());
  EXPECT_EQ(chosen, std::vector<int>{8});
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));  // the scene leads on
}

TEST_F(RaidScreensTest, ALongPressOpensTheDetailWithoutCancelAndWithoutASound) {
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  bool chosen = false;
  list->SelectedBossMasterCallback = [&chosen](const RaidResponseData&) { chosen = true; };
  auto plates = Plates<UiBossListPlate>(list->bossListCtrl.get());
  SoundsPlayed();

  Hold(plates[0]->gameObject());
  UiRaidDetail* detail = Detail();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(SoundsPlayed(), 0);
  EXPECT_EQ(Popup(), nullptr) << "the release over the detail is no tap on the plate";
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
  EXPECT_FALSE(detail->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(detail->questNameText), "灼熱の竜 討伐戦");
  EXPECT_EQ(TextOf(detail->enemyText), "炎竜イグニス Lv.5 属性:火属性");
  EXPECT_EQ(TextOf(detail->raidTimeText), "開始時刻 : " + root_->userData.raidListData[0].startDateTime);
  // The whole table by rank, no plate marked as the player's.
  auto rewards = Plates<UiRewardListPlate>(detail->rewardListCtrl.get());
  ASSERT_EQ(rewards.size(), 4u);
  const char* labels[] = {"1位", "2位-3位", "4位-10位", "参加賞"};
  const char* names[] = {"炎の剣", "炎の兜", "竜の鱗", "鉄鉱石"};
  for (size_t i = 0; i < rewards.size(); ++i) {
    EXPECT_EQ(TextOf(rewards[i]->rankText), labels[i]);
    EXPECT_EQ(TextOf(rewards[i]->nameText), names[i]);
    EXPECT_FALSE(rewards[i]->getText->enabled());
    EXPECT_TRUE(Drawn(rewards[i]->iconImage));
  }
  EXPECT_EQ(TextOf(rewards[2]->numText), "3個");
  EXPECT_TRUE(Drawn(rewards[0]->attrImage));
  EXPECT_FALSE(rewards[2]->attrImage->enabled()) << "materials have no attribute";
  Shot("detail_no_cancel");

  // The dimming plate closes the detail only; the list stays.
  TapDimmingPlate();
  EXPECT_EQ(Detail(), nullptr);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
  EXPECT_EQ(rewards[0]->iconImage->sprite, nullptr);
}

TEST_F(RaidScreensTest, RaidDetailSceneShowsTheJoinedRaidWithCancelAndAsksBeforeCancelling) {
  auto* scene = engine::GameObject::Create("RaidDetailScene")->AddComponent<Molvex::RaidDetailScene>();
  ASSERT_TRUE(scene->StartScene(nullptr));
  Frames(2);
  auto cast = std::make_shared<UiRaidDetail::UiRaidDetailCastData>();
  cast->drawingRaidResponseData = root_->userData.raidListData[1];
  cast->isDrawCancel = true;
  scene->LoadEndedScene(std::make_shared<std::vector<std::any>>(std::vector<std::any>{UiObject(cast)}));
  Frames(2);
  UiRaidDetail* detail = Detail();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->cancelButton->gameObject()->activeInHierarchy());
  EXPECT_EQ(TextOf(detail->enemyText), "魔獣リヴァイア Lv.10 属性:水属性");
  ASSERT_EQ(Plates<UiRewardListPlate>(detail->rewardListCtrl.get()).size(), 1u);
  EXPECT_EQ(TextOf(Plates<UiRewardListPlate>(detail->rewardListCtrl.get())[0]->rankText), "参加賞");
  Shot("detail_cancel");

  SoundsPlayed();
  Tap(detail->cancelButton->gameObject());
  EXPECT_EQ(SoundsPlayed(), 1);
  UiPopup* question = Popup();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(TextOf(question->uiDetailText), "氷海の魔獣 討伐戦 の参加をキャンセルしますか?");
  TapDimmingPlate();
  EXPECT_EQ(Popup(), question);
  // No leaves everything as it was.
  Tap(question->noTransform.get());
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Detail(), detail);

  // The scene's end closes the detail.
  bool ended = false;
  ASSERT_TRUE(scene->EndScene([&ended] { ended = true; }));
  Frames(3);
  EXPECT_TRUE(ended);
  EXPECT_EQ(Detail(), nullptr);
}

TEST_F(RaidScreensTest, ADetailOpenedWithoutARaidShowsNothingToCancel) {
  auto* detail = UiUtility::StartUIAs<UiRaidDetail>(UI_ID::Ui_RaidDetail, UiObject(std::string("not a raid")));
  ASSERT_NE(detail, nullptr);
  Frames(2);
  EXPECT_EQ(detail->castData, nullptr);
  EXPECT_FALSE(detail->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(detail->questNameText), "");
  EXPECT_TRUE(Plates<UiRewardListPlate>(detail->rewardListCtrl.get()).empty());
}

TEST_F(RaidScreensTest, SelectBossSceneOpensTheListAndClosesItAtItsEnd) {
  auto* scene = engine::GameObject::Create("SelectBossScene")->AddComponent<Molvex::SelectBossScene>();
  ASSERT_TRUE(scene->StartScene(nullptr));
  Frames(2);
  scene->LoadEndedScene(nullptr);
  Frames(2);
  auto* list = dynamic_cast<UiSelectBoss*>(UiUtility::GetUI(UI_ID::Ui_SelectBoss));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->SelectedBossMasterCallback);
  EXPECT_EQ(list->bossListCtrl->listDataSize, 4);
  bool ended = false;
  ASSERT_TRUE(scene->EndScene([&ended] { ended = true; }));
  Frames(3);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
}

}  // namespace
