// The raid screens on their shipped templates, with a player signed in on the
// real game server. Some tests set the open raids directly in the player's data
// (plate texts, the question before joining, the long press, the detail); the
// others go through the server: which lists the raid check asks in which
// order, joining and cancelling, and a failed join or cancel that goes to the
// common failure handler and no further (no confirmation, nothing cleared).
// Pictures go to <build>/screens/raid_*.png.
#include <algorithm>
#include <ctime>

#include "screens/chara_top/ui_chara_top.h"
#include "screens/check_exist_raid/check_exist_raid_scene.h"
#include "screens/raid_detail/raid_detail_scene.h"
#include "screens/raid_detail/ui_raid_detail.h"
#include "screens/register.h"
#include "screens/select_boss/select_boss_scene.h"
#include "screens/select_boss/ui_select_boss.h"
#include "server_fixture.h"
#include "sound/sound_manager.h"
#include "ui/ui_popup.h"

using namespace Zenfold;
using Molvex::UiBossListPlate;
using Molvex::UiRaidDetail;
using Molvex::UiRewardListPlate;
using Molvex::UiSelectBoss;

namespace {

using std::chrono::seconds;

// The local date and time `secs` from now, as the server writes it.
std::string StartIn(std::int64_t secs) {
  const std::time_t t = std::time(nullptr) + secs;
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

class RaidScreensTest : public screentest::ServerTest {
 protected:
  void RegisterScreens() override { Molvex::RegisterScreenComponents(); }
  void SetUp() override {
    ServerTest::SetUp();
    if (HasFatalFailure()) return;
    // The decision sound is checked: the root's sound manager, with the system sounds.
    sound_ = root->gameObject()->AddComponent<SoundManager>();
    sound_->Initialize();
    sound_->LoadSoundList("System");
  }

  // Four open raids, out of rank order in their rewards as a server may send
  // them: the best reward is the lowest rank.
  void SetOpenRaids() {
    root->userData.raidListData = {
        Raid(7, "灼熱の竜 討伐戦", "炎竜イグニス", 1, 5, StartIn(10 * 60 + 30),
             {Reward(11, 3, "鉄鉱石", 2, "iconF000"), Reward(1, 1, "炎の剣", 1, "iconC000"),
              Reward(2, 2, "炎の兜", 1, "iconD000"), Reward(4, 3, "竜の鱗", 3, "iconF001")}),
        Raid(8, "氷海の魔獣 討伐戦", "魔獣リヴァイア", 2, 10, StartIn(5 * 60 + 30),
             {Reward(1, 3, "氷の結晶", 4, "iconF002")}),
        Raid(9, "岩窟の巨人 討伐戦", "巨人ゴルム", 4, 20, StartIn(25 * 3600 + 30 * 60 + 30), {}),
        Raid(10, "闇の魔王 討伐戦", "魔王ザルヴァ", 6, 30, "近日開催",
             {Reward(1, 1, "闇夜の鎌", 1, "iconC005", 6)}),
    };
  }
  // The open raids as the server has them; the first may start at any moment,
  // so tests join later ones.
  void LoadOpenRaids() {
    ASSERT_TRUE(RunTask(ApiUtility::CallApiUpdateRaid()));
    ASSERT_GE(root->userData.raidListData.size(), 3u) << "the server opens raids ahead of their start";
  }

  // Failures reach the game root's own handler (its popup), and are recorded.
  void RecordFailures() {
    api->OnCommonFailedCallback = [this](const HttpErrorStruct& e) {
      failures.push_back(e);
      root->OnCommonFailed(e);
    };
  }
  // Until n calls were sent and answered, and the waiting task has gone on.
  bool WaitForCalls(size_t n) {
    auto answered = [&] { return calls.size() >= n && !UiUtility::IsActive(UI_ID::Ui_Connecting); };
    bool ok = app.FramesUntil(answered, seconds(10));
    app.Frames(5);
    return ok;
  }
  static UiPopup* Popup() {
    return UiUtility::IsActive(UI_ID::Ui_Popup) ? dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup)) : nullptr;
  }
  static std::string PopupText() {
    UiPopup* p = Popup();
    return p ? p->uiDetailText->text() : "<no popup>";
  }
  static UiRaidDetail* Detail() {
    if (!UiUtility::IsActive(UI_ID::Ui_RaidDetail)) return nullptr;
    return dynamic_cast<UiRaidDetail*>(UiUtility::GetUI(UI_ID::Ui_RaidDetail));
  }
  // Above the popups' panels, where only the dimming plate is.
  void TapDimmingPlate() { app.Tap(engine::Vector2{540, 10}); }
  // The active plates of a list, by the data index they show.
  template <class Plate, class List>
  static std::vector<Plate*> Plates(List* list) {
    std::vector<Plate*> out;
    for (Plate* p : list->Plates())
      if (p && p->gameObject()->activeInHierarchy()) out.push_back(p);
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

  // Joins behind the screens' back, as another device of the player would.
  void JoinDirectly(int raidId) {
    ParticipateRaidApiRequest request;
    request.raidId = raidId;
    ParticipateRaidApiResponse response;
    ASSERT_TRUE(Call(ApiId::participateRaid, request, response));
  }
  void CancelDirectly(int raidId) {
    CancelRaidApiRequest request;
    request.raidId = raidId;
    CancelRaidResponce response;
    ASSERT_TRUE(Call(ApiId::cancelRaid, request, response));
  }
  Molvex::CheckExistRaidScene* RunCheck() {
    auto* scene = engine::GameObject::Create("CheckExistRaidScene")->AddComponent<Molvex::CheckExistRaidScene>();
    scene->LoadEndedScene(nullptr);
    return scene;
  }
  // The boss selection scene's list, as the scene opens it.
  UiSelectBoss* OpenBossList() {
    auto* scene = engine::GameObject::Create("SelectBossScene")->AddComponent<Molvex::SelectBossScene>();
    scene->LoadEndedScene(nullptr);
    app.Frames(3);
    return dynamic_cast<UiSelectBoss*>(UiUtility::GetUI(UI_ID::Ui_SelectBoss));
  }
  // Taps the plate of open raid `index` and answers OK to the question.
  void JoinFromTheList(UiSelectBoss* list, int index) {
    ASSERT_NE(list, nullptr);
    UiBossListPlate* plate = list->bossListCtrl->PlateShowing(index);
    ASSERT_NE(plate, nullptr);
    app.Tap(plate->gameObject());
    ASSERT_NE(Popup(), nullptr);
    app.Tap(Popup()->okTransform.get());
  }
  // The joined raid's detail with its cancel button, as the raid check opens it.
  UiRaidDetail* OpenJoinedDetail() {
    EXPECT_TRUE(RunTask(ApiUtility::CallApiUpdateBattleingRaid()));
    if (root->userData.participatingRaidData.empty()) return nullptr;
    auto cast = std::make_shared<UiRaidDetail::UiRaidDetailCastData>();
    cast->drawingRaidResponseData = root->userData.participatingRaidData.front();
    cast->isDrawCancel = true;
    auto* detail = UiUtility::StartUIAs<UiRaidDetail>(UI_ID::Ui_RaidDetail, UiObject(cast));
    app.Frames(3);
    return detail;
  }
  void PressCancelAndConfirm(UiRaidDetail* detail) {
    ASSERT_NE(detail, nullptr);
    app.Tap(detail->cancelButton->gameObject());
    ASSERT_EQ(PopupText(), detail->castData->drawingRaidResponseData.name + " の参加をキャンセルしますか?");
    app.Tap(Popup()->okTransform.get());
  }

  SoundManager* sound_ = nullptr;
  std::vector<HttpErrorStruct> failures;
};

// ---------------------------------------------------------------- open raids set directly

TEST_F(RaidScreensTest, BossPlatesShowTheOpenRaidsWithTheirBestRewardAndTimeLeft) {
  SetOpenRaids();
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  auto plates = Plates<UiBossListPlate>(list->bossListCtrl.get());
  ASSERT_EQ(plates.size(), 4u);

  UiBossListPlate* p = plates[0];
  EXPECT_EQ(TextOf(p->questNameText), "灼熱の竜 討伐戦");
  EXPECT_EQ(TextOf(p->enemyText), "炎竜イグニス Lv.5");
  EXPECT_EQ(TextOf(p->raidTimeText), "開始時刻 : " + root->userData.raidListData[0].startDateTime);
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
  Screenshot("raid_boss_list");

  // Released with the list: the plates hold no sprites any more.
  list->EndUI();
  app.Frames(2);
  EXPECT_EQ(p->topRewardIcon->sprite, nullptr);
  EXPECT_EQ(p->enemyAttrImage->sprite, nullptr);
}

TEST_F(RaidScreensTest, NoOpenRaidsShowsNoPlates) {
  root->userData.raidListData.clear();
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(Plates<UiBossListPlate>(list->bossListCtrl.get()).empty());
  ASSERT_TRUE(list->bossListCtrl->emptyPlate);
  EXPECT_TRUE(list->bossListCtrl->emptyPlate->activeSelf());
}

TEST_F(RaidScreensTest, ATapAsksFirstAndOnlyOkHandsTheRaidOn) {
  SetOpenRaids();
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  std::vector<int> chosen;
  list->SelectedBossMasterCallback = [&chosen](const RaidResponseData& raid) { chosen.push_back(raid.raidId); };
  auto plates = Plates<UiBossListPlate>(list->bossListCtrl.get());
  SoundsPlayed();

  app.Tap(plates[1]->gameObject());
  EXPECT_EQ(SoundsPlayed(), 1);
  UiPopup* question = Popup();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(TextOf(question->uiDetailText), "氷海の魔獣 討伐戦 に参加しますか");
  EXPECT_TRUE(question->noTransform->activeSelf());
  EXPECT_FALSE(question->titleFrameRoot->activeSelf());
  Screenshot("raid_join_question");
  // The dimming plate does not close the question.
  TapDimmingPlate();
  EXPECT_EQ(Popup(), question);

  app.Tap(question->noTransform.get());
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));

  app.Tap(plates[1]->gameObject());
  ASSERT_NE(Popup(), nullptr);
  app.Tap(Popup()->okTransform.get());
  EXPECT_EQ(chosen, std::vector<int>{8});
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));  // the scene leads on
}

TEST_F(RaidScreensTest, ALongPressOpensTheDetailWithoutCancelAndWithoutASound) {
  SetOpenRaids();
  UiSelectBoss* list = OpenBossList();
  ASSERT_NE(list, nullptr);
  bool chosen = false;
  list->SelectedBossMasterCallback = [&chosen](const RaidResponseData&) { chosen = true; };
  auto plates = Plates<UiBossListPlate>(list->bossListCtrl.get());
  SoundsPlayed();

  app.Hold(plates[0]->gameObject());
  UiRaidDetail* detail = Detail();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(SoundsPlayed(), 0);
  EXPECT_EQ(Popup(), nullptr) << "the release over the detail is no tap on the plate";
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
  EXPECT_FALSE(detail->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(detail->questNameText), "灼熱の竜 討伐戦");
  EXPECT_EQ(TextOf(detail->enemyText), "炎竜イグニス Lv.5 属性:火属性");
  EXPECT_EQ(TextOf(detail->raidTimeText), "開始時刻 : " + root->userData.raidListData[0].startDateTime);
  // The whole table by rank, no plate marked as the player's.
  auto rewards = Plates<UiRewardListPlate>(detail->rewardListCtrl.get());
  ASSERT_EQ(rewards.size(), 4u);
  const char* labels[] = {"1位", "2位-3位", "4位-10位", "参加賞"};
  const char* names[] = {"炎の剣", "炎の兜", "竜の鱗", "鉄鉱石"};
  for (size_t i = 0; i < rewards.size(); ++i) {
    EXPECT_EQ(TextOf(rewards[i]->rankText), labels[i]);
    EXPECT_EQ(TextOf(rewards[i]->nameText), names[i]);
    EXPECT_FALSE(rewards[i]->getText->gameObject()->activeSelf()) << "no plate is the player's";
    EXPECT_TRUE(Drawn(rewards[i]->iconImage));
  }
  EXPECT_EQ(TextOf(rewards[2]->numText), "3個");
  EXPECT_TRUE(Drawn(rewards[0]->attrImage));
  EXPECT_FALSE(rewards[2]->attrImage->enabled()) << "materials have no attribute";
  Screenshot("raid_detail_no_cancel");

  // The dimming plate closes the detail only; the list stays.
  TapDimmingPlate();
  EXPECT_EQ(Detail(), nullptr);
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
  EXPECT_EQ(rewards[0]->iconImage->sprite, nullptr);
}

TEST_F(RaidScreensTest, RaidDetailSceneShowsTheJoinedRaidWithCancelAndAsksBeforeCancelling) {
  SetOpenRaids();
  auto* scene = engine::GameObject::Create("RaidDetailScene")->AddComponent<Molvex::RaidDetailScene>();
  ASSERT_TRUE(scene->StartScene(nullptr));
  app.Frames(2);
  auto cast = std::make_shared<UiRaidDetail::UiRaidDetailCastData>();
  cast->drawingRaidResponseData = root->userData.raidListData[1];
  cast->isDrawCancel = true;
  scene->LoadEndedScene(std::make_shared<std::vector<std::any>>(std::vector<std::any>{UiObject(cast)}));
  app.Frames(2);
  UiRaidDetail* detail = Detail();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->cancelButton->gameObject()->activeInHierarchy());
  EXPECT_EQ(TextOf(detail->enemyText), "魔獣リヴァイア Lv.10 属性:水属性");
  ASSERT_EQ(Plates<UiRewardListPlate>(detail->rewardListCtrl.get()).size(), 1u);
  EXPECT_EQ(TextOf(Plates<UiRewardListPlate>(detail->rewardListCtrl.get())[0]->rankText), "参加賞");
  Screenshot("raid_detail_cancel");

  SoundsPlayed();
  app.Tap(detail->cancelButton->gameObject());
  EXPECT_EQ(SoundsPlayed(), 1);
  UiPopup* question = Popup();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(TextOf(question->uiDetailText), "氷海の魔獣 討伐戦 の参加をキャンセルしますか?");
  TapDimmingPlate();
  EXPECT_EQ(Popup(), question);
  // No leaves everything as it was.
  app.Tap(question->noTransform.get());
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Detail(), detail);

  // The scene's end closes the detail.
  bool ended = false;
  ASSERT_TRUE(scene->EndScene([&ended] { ended = true; }));
  app.Frames(3);
  EXPECT_TRUE(ended);
  EXPECT_EQ(Detail(), nullptr);
}

TEST_F(RaidScreensTest, ADetailOpenedWithoutARaidShowsNothingToCancel) {
  auto* detail = UiUtility::StartUIAs<UiRaidDetail>(UI_ID::Ui_RaidDetail, UiObject(std::string("not a raid")));
  ASSERT_NE(detail, nullptr);
  app.Frames(2);
  EXPECT_EQ(detail->castData, nullptr);
  EXPECT_FALSE(detail->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(detail->questNameText), "");
  EXPECT_TRUE(Plates<UiRewardListPlate>(detail->rewardListCtrl.get()).empty());
}

TEST_F(RaidScreensTest, SelectBossSceneOpensTheListAndClosesItAtItsEnd) {
  SetOpenRaids();
  auto* scene = engine::GameObject::Create("SelectBossScene")->AddComponent<Molvex::SelectBossScene>();
  ASSERT_TRUE(scene->StartScene(nullptr));
  app.Frames(2);
  scene->LoadEndedScene(nullptr);
  app.Frames(2);
  auto* list = dynamic_cast<UiSelectBoss*>(UiUtility::GetUI(UI_ID::Ui_SelectBoss));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->SelectedBossMasterCallback);
  EXPECT_EQ(list->bossListCtrl->listDataSize, 4);
  bool ended = false;
  ASSERT_TRUE(scene->EndScene([&ended] { ended = true; }));
  app.Frames(3);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
}

// ---------------------------------------------------------------- against the server

TEST_F(RaidScreensTest, NothingJoinedOrEndedAsksAllThreeListsInOrderAndShowsNoPopup) {
  RunCheck();
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"getBattleRaidList", "getEndRaidList", "getRaidList"}));
  EXPECT_EQ(Popup(), nullptr);
  const auto& open = root->userData.raidListData;
  ASSERT_FALSE(open.empty());
  EXPECT_TRUE(std::is_sorted(open.begin(), open.end(),
                             [](const auto& a, const auto& b) { return a.startDateTime < b.startDateTime; }));
}

TEST_F(RaidScreensTest, TheRaidChecksReloadOfEndedRaidsSetsTheHomeMenusMark) {
  // A mark left from an ended raid that has since been collected elsewhere.
  root->userData.endRaidListData.resize(1);
  auto* menu = dynamic_cast<Molvex::UiCharaTop*>(UiUtility::StartUI(UI_ID::Ui_CharaTop));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->endRaidFlagImage->gameObject()->activeSelf()) << "shown when the menu starts";
  RunCheck();
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_TRUE(root->userData.endRaidListData.empty());
  EXPECT_FALSE(menu->endRaidFlagImage->gameObject()->activeSelf());
}

TEST_F(RaidScreensTest, AJoinedRaidIsToldToWaitBeforeAnythingElseIsAsked) {
  LoadOpenRaids();
  const RaidResponseData raid = root->userData.raidListData[2];
  JoinDirectly(raid.raidId);
  calls.clear();

  RunCheck();
  ASSERT_TRUE(app.FramesUntil([] { return Popup() != nullptr; }, seconds(10)));
  app.Frames(5);
  EXPECT_EQ(calls, std::vector<std::string>{"getBattleRaidList"});
  EXPECT_EQ(PopupText(), "現在" + raid.name + "に受付完了しています。\n\r結果が出るまでしばらくお待ち下さい");
  EXPECT_FALSE(Popup()->noTransform->activeSelf());
  // Only OK leads on.
  TapDimmingPlate();
  EXPECT_NE(Popup(), nullptr);
}

TEST_F(RaidScreensTest, JoiningFromTheBossListJoinsOnTheServerThenConfirms) {
  LoadOpenRaids();
  const RaidResponseData raid = root->userData.raidListData[1];
  calls.clear();
  JoinFromTheList(OpenBossList(), 1);
  ASSERT_TRUE(WaitForCalls(2));
  EXPECT_EQ(calls, (std::vector<std::string>{"participateRaid", "getBattleRaidList"}));
  EXPECT_EQ(PopupText(), "参加を受け付けました");
  ASSERT_EQ(root->userData.participatingRaidData.size(), 1u);
  EXPECT_EQ(root->userData.participatingRaidData[0].raidId, raid.raidId);
  TapDimmingPlate();
  EXPECT_EQ(PopupText(), "参加を受け付けました") << "only OK leads on";
}

TEST_F(RaidScreensTest, AJoinTheServerRefusesGoesToTheFailureHandlerAndNoFurther) {
  LoadOpenRaids();
  // Already in another raid: the server refuses a second one.
  JoinDirectly(root->userData.raidListData[2].raidId);
  calls.clear();
  RecordFailures();
  JoinFromTheList(OpenBossList(), 1);
  ASSERT_TRUE(app.FramesUntil([&] { return !failures.empty(); }, seconds(10)));
  app.Frames(30);
  EXPECT_NE(failures[0].ApiName.find("/raid/participate"), std::string::npos) << failures[0].ApiName;
  EXPECT_TRUE(failures[0].IsServerError);
  EXPECT_EQ(calls, std::vector<std::string>{"participateRaid"}) << "the joined raids are not reloaded";
  EXPECT_NE(PopupText().find(failures[0].ErrorStr), std::string::npos) << PopupText();
  EXPECT_TRUE(root->userData.participatingRaidData.empty());
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
  // OK on the error brings no confirmation.
  app.Tap(Popup()->okTransform.get());
  app.Frames(30);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(RaidScreensTest, CancellingWithdrawsTheEntryOnTheServerAndForgetsTheJoinedRaid) {
  LoadOpenRaids();
  const RaidResponseData raid = root->userData.raidListData[1];
  JoinDirectly(raid.raidId);
  UiRaidDetail* detail = OpenJoinedDetail();
  calls.clear();
  PressCancelAndConfirm(detail);
  const std::string done = raid.name + " をキャンセルしました";
  ASSERT_TRUE(app.FramesUntil([&] { return PopupText() == done; }, seconds(10))) << PopupText();
  EXPECT_EQ(calls, std::vector<std::string>{"cancelRaid"});
  TapDimmingPlate();
  ASSERT_NE(Popup(), nullptr) << "only OK leads on";
  // Still joined here until OK.
  EXPECT_EQ(root->userData.participatingRaidData.size(), 1u);
  app.Tap(Popup()->okTransform.get());
  app.Frames(3);
  EXPECT_TRUE(root->userData.participatingRaidData.empty());
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_RaidDetail));
  // The server agrees: nothing joined any more.
  ASSERT_TRUE(RunTask(ApiUtility::CallApiUpdateBattleingRaid()));
  EXPECT_TRUE(root->userData.participatingRaidData.empty());
}

TEST_F(RaidScreensTest, AFailedCancelGoesToTheFailureHandlerAndClearsNothing) {
  struct Case {
    const char* what;
    std::function<void(int raidId)> breakIt;
    bool serverError;
  };
  const Case cases[] = {
      {"the server refuses: the entry was already withdrawn elsewhere",
       [this](int raidId) { CancelDirectly(raidId); }, true},
      {"the server is stopped", [this](int) { StopServer(); }, false},
  };
  // Any other failure on the way is a fault of the test.
  const auto strict = api->OnCommonFailedCallback;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (UiUtility::IsActive(UI_ID::Ui_Popup)) UiUtility::EndUI(UI_ID::Ui_Popup);
    if (UiUtility::IsActive(UI_ID::Ui_RaidDetail)) UiUtility::EndUI(UI_ID::Ui_RaidDetail);
    app.Frames(3);
    failures.clear();
    api->OnCommonFailedCallback = strict;
    LoadOpenRaids();
    const RaidResponseData raid = root->userData.raidListData[1];
    JoinDirectly(raid.raidId);
    UiRaidDetail* detail = OpenJoinedDetail();
    ASSERT_NE(detail, nullptr);
    c.breakIt(raid.raidId);
    RecordFailures();
    calls.clear();

    PressCancelAndConfirm(detail);
    ASSERT_TRUE(app.FramesUntil([&] { return !failures.empty(); }, seconds(20)));
    app.Frames(30);
    EXPECT_NE(failures[0].ApiName.find("/raid/cancel"), std::string::npos) << failures[0].ApiName;
    EXPECT_EQ(failures[0].IsServerError, c.serverError);
    EXPECT_EQ(failures[0].IsNetworkError, !c.serverError);
    EXPECT_EQ(calls, std::vector<std::string>{"cancelRaid"});
    EXPECT_EQ(PopupText().find("をキャンセルしました"), std::string::npos) << PopupText();
    EXPECT_EQ(root->userData.participatingRaidData.size(), 1u) << "nothing cleared";
    EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_RaidDetail)) << "the detail stays";
  }
}

}  // namespace
