// The raid check, joining from the boss list and cancelling from the raid
// detail against the real game server: which APIs are asked in which order,
// what the player is told, and that a failed join or cancel goes to the common
// failure handler and no further (no confirmation, nothing cleared).
#include "screens/check_exist_raid/check_exist_raid_scene.h"
#include "screens/raid_detail/ui_raid_detail.h"
#include "screens/register.h"
#include "screens/select_boss/select_boss_scene.h"
#include "screens/select_boss/ui_select_boss.h"
#include "server_fixture.h"
#include "ui/ui_popup.h"

using namespace Zenfold;
using Molvex::UiBossListPlate;
using Molvex::UiRaidDetail;
using Molvex::UiSelectBoss;

namespace {

class RaidServerTest : public screentest::ServerTest {
 protected:
  void RegisterScreens() override { Molvex::RegisterScreenComponents(); }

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
    bool ok = FramesUntil(answered, std::chrono::seconds(10));
    Frames(5);
    return ok;
  }
  static UiPopup* Popup() {
    return UiUtility::IsActive(UI_ID::Ui_Popup) ? dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup)) : nullptr;
  }
  static std::string PopupText() {
    UiPopup* p = Popup();
    return p ? p->uiDetailText->text() : "<no popup>";
  }
  // Above the popups' panels, where only the dimming plate is.
  static void TapDimmingPlate() {
    const engine::Vector2 at{540, 10};
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, at));
    Frame();
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, at));
    Frame();
  }
  // The open raids, loaded; the first one may start at any moment, so tests join later ones.
  void LoadOpenRaids() {
    ASSERT_TRUE(RunTask(ApiUtility::CallApiUpdateRaid()));
    ASSERT_GE(root->userData.raidListData.size(), 3u) << "the server opens raids ahead of their start";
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
  UiSelectBoss* OpenBossList() {
    auto* scene = engine::GameObject::Create("SelectBossScene")->AddComponent<Molvex::SelectBossScene>();
    scene->LoadEndedScene(nullptr);
    Frames(3);
    return dynamic_cast<UiSelectBoss*>(UiUtility::GetUI(UI_ID::Ui_SelectBoss));
  }
  // Taps the plate of open raid `index` and answers OK to the question.
  void JoinFromTheList(UiSelectBoss* list, int index) {
    ASSERT_NE(list, nullptr);
    UiBossListPlate* plate = list->bossListCtrl->PlateShowing(index);
    ASSERT_NE(plate, nullptr);
    Tap(plate->gameObject());
    ASSERT_NE(Popup(), nullptr);
    Tap(Popup()->okTransform.get());
  }
  // The joined raid's detail with its cancel button, as the raid check opens it.
  UiRaidDetail* OpenJoinedDetail() {
    EXPECT_TRUE(RunTask(ApiUtility::CallApiUpdateBattleingRaid()));
    if (root->userData.participatingRaidData.empty()) return nullptr;
    auto cast = std::make_shared<UiRaidDetail::UiRaidDetailCastData>();
    cast->drawingRaidResponseData = root->userData.participatingRaidData.front();
    cast->isDrawCancel = true;
    auto* detail = UiUtility::StartUIAs<UiRaidDetail>(UI_ID::Ui_RaidDetail, UiObject(cast));
    Frames(3);
    return detail;
  }
  void PressCancelAndConfirm(UiRaidDetail* detail) {
    ASSERT_NE(detail, nullptr);
    Tap(detail->cancelButton->gameObject());
    ASSERT_EQ(PopupText(), detail->castData->drawingRaidResponseData.name + " の参加をキャンセルしますか?");
    Tap(Popup()->okTransform.get());
  }

  std::vector<HttpErrorStruct> failures;
};

TEST_F(RaidServerTest, NothingJoinedOrEndedAsksAllThreeListsInOrderAndShowsNoPopup) {
  RunCheck();
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"getBattleRaidList", "getEndRaidList", "getRaidList"}));
  EXPECT_EQ(Popup(), nullptr);
  const auto& open = root->userData.raidListData;
  ASSERT_FALSE(open.empty());
  EXPECT_TRUE(std::is_sorted(open.begin(), open.end(),
                             [](const auto& a, const auto& b) { return a.startDateTime < b.startDateTime; }));
}

TEST_F(RaidServerTest, AJoinedRaidIsToldToWaitBeforeAnythingElseIsAsked) {
  LoadOpenRaids();
  const RaidResponseData raid = root->userData.raidListData[2];
  JoinDirectly(raid.raidId);
  calls.clear();

  RunCheck();
  ASSERT_TRUE(FramesUntil([] { return Popup() != nullptr; }, std::chrono::seconds(10)));
  Frames(5);
  EXPECT_EQ(calls, std::vector<std::string>{"getBattleRaidList"});
  EXPECT_EQ(PopupText(), "現在" + raid.name + "に受付完了しています。\n\r結果が出るまでしばらくお待ち下さい");
  EXPECT_FALSE(Popup()->noTransform->activeSelf());
  // Only OK leads on.
  TapDimmingPlate();
  EXPECT_NE(Popup(), nullptr);
}

TEST_F(RaidServerTest, JoiningFromTheBossListJoinsOnTheServerThenConfirms) {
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

TEST_F(RaidServerTest, AJoinTheServerRefusesGoesToTheFailureHandlerAndNoFurther) {
  LoadOpenRaids();
  // Already in another raid: the server refuses a second one.
  JoinDirectly(root->userData.raidListData[2].raidId);
  calls.clear();
  RecordFailures();
  JoinFromTheList(OpenBossList(), 1);
  ASSERT_TRUE(FramesUntil([&] { return !failures.empty(); }, std::chrono::seconds(10)));
  Frames(30);
  EXPECT_NE(failures[0].ApiName.find("/raid/participate"), std::string::npos) << failures[0].ApiName;
  EXPECT_TRUE(failures[0].IsServerError);
  EXPECT_EQ(calls, std::vector<std::string>{"participateRaid"}) << "the joined raids are not reloaded";
  EXPECT_NE(PopupText().find(failures[0].ErrorStr), std::string::npos) << PopupText();
  EXPECT_TRUE(root->userData.participatingRaidData.empty());
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_SelectBoss));
  // OK on the error brings no confirmation.
  Tap(Popup()->okTransform.get());
  Frames(30);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(RaidServerTest, CancellingWithdrawsTheEntryOnTheServerAndForgetsTheJoinedRaid) {
  LoadOpenRaids();
  const RaidResponseData raid = root->userData.raidListData[1];
  JoinDirectly(raid.raidId);
  UiRaidDetail* detail = OpenJoinedDetail();
  calls.clear();
  PressCancelAndConfirm(detail);
  const std::string done = raid.name + " をキャンセルしました";
  ASSERT_TRUE(FramesUntil([&] { return PopupText() == done; }, std::chrono::seconds(10))) << PopupText();
  EXPECT_EQ(calls, std::vector<std::string>{"cancelRaid"});
  TapDimmingPlate();
  ASSERT_NE(Popup(), nullptr) << "only OK leads on";
  // Still joined here until OK.
  EXPECT_EQ(root->userData.participatingRaidData.size(), 1u);
  Tap(Popup()->okTransform.get());
  Frames(3);
  EXPECT_TRUE(root->userData.participatingRaidData.empty());
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_RaidDetail));
  // The server agrees: nothing joined any more.
  ASSERT_TRUE(RunTask(ApiUtility::CallApiUpdateBattleingRaid()));
  EXPECT_TRUE(root->userData.participatingRaidData.empty());
}

TEST_F(RaidServerTest, AFailedCancelGoesToTheFailureHandlerAndClearsNothing) {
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
    Frames(3);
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
    ASSERT_TRUE(FramesUntil([&] { return !failures.empty(); }, std::chrono::seconds(20)));
    Frames(30);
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
