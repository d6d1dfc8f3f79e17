// The battle result scene through the real transition manager, against the
// real game server on a short raid schedule: the result popup with the marked
// plate, collecting the rewards with their messages, a reward call that fails,
// and the change to the replay. Inputs are real pointer events. Pictures go to
// <build>/screens/battle_result_rank3.png.
#include <nlohmann/json.hpp>

#include "frame/scene_change_effect.h"
#include "frame/scene_transition_manager.h"
#include "net/records/request_records.h"
#include "screens/battle_result/battle_result_scene.h"
#include "screens/battle_result/ui_battle_result.h"
#include "screens/register.h"
#include "screens/reward/reward_messages.h"
#include "server_fixture.h"
#include "ui/ui_popup.h"

using namespace Zenfold;
using Molvex::BattleResultScene;
using Molvex::RewardMessages;
using Molvex::UiBattleResult;
using Molvex::UiRewardListPlate;
using EndRaid = GetEndRaidListApiResponse::EndRaidResponseData;

namespace {

RewardResponseData Reward(int rank, ItemType type, int itemId, const char* name, int num, const char* resourceId) {
  RewardResponseData r;
  r.rank = rank;
  r.type = static_cast<int>(type);
  r.itemId = itemId;
  r.name = name;
  r.num = num;
  r.resourceId = resourceId;
  r.description = std::string(name) + "の説明";
  r.attribute = 1;
  return r;
}

class BattleResultServerTest : public screentest::ServerTest {
 protected:
  void RegisterScreens() override {
    Molvex::RegisterScreenComponents();
    engine::ComponentRegistry::Register<screentest::EffectProbe>();
  }
  std::vector<std::string> ServerArgs() const override {
    return {"--raid-every", "2", "--raid-lead", "6", "--battle-delay", "1"};
  }

  void SetUp() override {
    ServerTest::SetUp();
    if (HasFatalFailure()) return;
    transitions = screentest::CreateRecordingTransitions(events);
    ASSERT_EQ(transitions->sceneChangeEffectController.get(), transitions->gameObject()->GetComponent<SceneChangeEffect>());
    ASSERT_NE(transitions->sceneChangeEffectController.get(), nullptr);
  }
  void TearDown() override {
    SceneTransitionManager::SetLoadingOverlay(nullptr, nullptr);
    ServerTest::TearDown();
  }

  bool SceneIs(SceneId id) const { return transitions->activeSceneId() == id && !transitions->isSceneChangeing; }
  BattleResultScene* Scene() const { return dynamic_cast<BattleResultScene*>(transitions->activeScene.get()); }
  static UiBattleResult* Result() { return dynamic_cast<UiBattleResult*>(UiUtility::GetUI(UI_ID::Ui_BattleResult)); }
  static UiPopup* Message() { return dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup)); }

  // The player's data holds `raid` as the first ended raid; the result opens for it.
  UiBattleResult* EnterResult(const EndRaid& raid) {
    root->userData.endRaidListData = {raid};
    transitions->ChangeScene(SceneId::BattleResult);
    auto open = [&] { return SceneIs(SceneId::BattleResult) && Result(); };
    if (!app.FramesUntil(open, std::chrono::seconds(10))) return nullptr;
    app.Frames(3);
    return Result();
  }

  // A list API, sent without a request record as the refresh operations do.
  template <class Response>
  bool CallList(ApiId id, Response& out) {
    bool done = false;
    api->CallApi<Response>(id, [&](const Response& r) {
      out = r;
      done = true;
    });
    return app.FramesUntil([&] { return done; });
  }

  // A raid of the server joined by the signed-in player, fought and ended.
  std::optional<EndRaid> PlayARaid() {
    for (int attempt = 0; attempt < 50; ++attempt) {
      GetRaidListApiResponse open;
      if (!CallList(ApiId::getRaidList, open)) return std::nullopt;
      for (const RaidResponseData& raid : open.raids) {
        ParticipateRaidApiRequest join;
        join.raidId = raid.raidId;
        // A raid that has just started refuses: the common failure handler hears of it.
        bool refused = false;
        auto keep = api->OnCommonFailedCallback;
        api->OnCommonFailedCallback = [&refused](const HttpErrorStruct&) { refused = true; };
        ParticipateRaidApiResponse joined;
        bool done = false;
        api->CallApi<ParticipateRaidApiResponse>(ApiId::participateRaid, join,
                                                 [&](const ParticipateRaidApiResponse&) { done = true; });
        app.FramesUntil([&] { return done || refused; });
        api->OnCommonFailedCallback = keep;
        if (!done) continue;
        for (int i = 0; i < 200; ++i) {
          GetEndRaidListApiResponse ended;
          if (!CallList(ApiId::getEndRaidList, ended)) return std::nullopt;
          for (const EndRaid& e : ended.raids)
            if (e.raidId == raid.raidId) return e;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  // A tap at a point of the screen (in design units).
  void TapAt(engine::Vector2 at) { app.Tap(at); }
  // A point on the dimming plate, above every popup's panel.
  static constexpr engine::Vector2 kPlatePoint{540, 12};

  // Sends the failing calls to the game root's handler (the popup, the way back
  // to the title) and keeps what reached it.
  void UseTheCommonFailureHandler() {
    api->OnCommonFailedCallback = [this](const HttpErrorStruct& e) {
      failures.push_back(e);
      root->OnCommonFailed(e);
    };
  }

  // After a press of the reward button whose call fails: the failure popup with
  // `text`, and nothing more happens.
  void ExpectTheRewardTaskStops(const std::string& text, int raidId) {
    ASSERT_TRUE(app.FramesUntil([&] { return !failures.empty() && Message(); }, std::chrono::seconds(40)));
    EXPECT_NE(Message()->uiDetailText->text().find(text), std::string::npos) << Message()->uiDetailText->text();
    app.Frames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"getReward"}));  // no reload
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_NE(Message()->uiDetailText->text(), RewardMessages::kOpeningText);
    ASSERT_NE(Result(), nullptr);  // still open, under the failure popup
    EXPECT_TRUE(SceneIs(SceneId::BattleResult));
    ASSERT_NE(Scene(), nullptr);
    ASSERT_NE(Scene()->drawingRaidResponse, nullptr);  // nothing cleared
    EXPECT_EQ(Scene()->drawingRaidResponse->raidId, raidId);
    ASSERT_EQ(root->userData.endRaidListData.size(), 1u);
    EXPECT_EQ(root->userData.endRaidListData[0].raidId, raidId);
  }

  SceneTransitionManager* transitions = nullptr;
  std::vector<std::string> events;
  std::vector<HttpErrorStruct> failures;
};

// An ended raid as the server reports it, with its reward table out of order.
EndRaid RankThreeOfFive() {
  EndRaid raid;
  raid.raidId = 999999;  // unknown to the server
  raid.name = "灼熱の竜 討伐戦";
  raid.rank = 3;
  raid.resourceId = "101";
  raid.rewards = {Reward(2, ItemType::Armor, 2003, "鉄の鎧", 1, "iconD002"),
                  Reward(1, ItemType::Weapon, 1004, "鋼の斧", 1, "iconC001"),
                  Reward(1, ItemType::Material, 3001, "鉄鉱石", 5, "iconF010"),
                  Reward(4, ItemType::Material, 3001, "鉄鉱石", 3, "iconF010"),
                  Reward(11, ItemType::Material, 3001, "鉄鉱石", 2, "iconF010")};
  return raid;
}

TEST_F(BattleResultServerTest, ResultShowsTheRankAndMarksThePlayersPlateOnly) {
  UiBattleResult* result = EnterResult(RankThreeOfFive());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->questNameText->text(), "灼熱の竜 討伐戦をクリア!!");
  EXPECT_EQ(result->rankingText->text(), "あなたの順位 Rank 3");
  EXPECT_FALSE(result->IsInvokeCloseByBlackPlate);

  struct Row {
    const char* name;
    const char* rank;
    bool mine;
    bool attr;
    const char* num;
  };
  const Row rows[] = {{"鋼の斧", "1位", false, true, "1個"},
                      {"鉄鉱石", "1位", false, false, "5個"},
                      {"鉄の鎧", "2位-3位(あなたのランク)", true, true, "1個"},
                      {"鉄鉱石", "4位-10位", false, false, "3個"},
                      {"鉄鉱石", "参加賞", false, false, "2個"}};
  auto* list = result->rewardListCtrl.get();
  ASSERT_EQ(list->DrawRewardArray.size(), std::size(rows));
  EXPECT_EQ(list->userRank, 3);
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    SCOPED_TRACE(i);
    UiRewardListPlate* plate = list->PlateShowing(i);
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(plate->gameObject()->activeInHierarchy());
    EXPECT_EQ(plate->nameText->text(), rows[i].name);
    EXPECT_EQ(plate->rankText->text(), rows[i].rank);
    EXPECT_EQ(plate->numText->text(), rows[i].num);
    EXPECT_EQ(plate->getText->gameObject()->activeInHierarchy(), rows[i].mine);
    EXPECT_EQ(plate->attrImage->enabled(), rows[i].attr);  // materials show no attribute
    EXPECT_NE(plate->iconImage->sprite, nullptr);
  }
  Screenshot("battle_result_rank3");

  // Only its two buttons lead on: a tap on the dimming plate leaves it open.
  TapAt(kPlatePoint);
  app.Frames(10);
  EXPECT_NE(Result(), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BattleResultServerTest, APlateWithOnlyItsRankTextShowsTheRanks) {
  const nlohmann::json def = {
      {"name", "RankOnlyPlate"},
      {"components", {{{"type", "UiRewardListPlate"}, {"rankText", "#rankText"}}}},
      {"children", {{{"name", "rankText"}, {"components", {{{"type", "Text"}}}}}}}};
  engine::GameObject* o = engine::ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
  ASSERT_NE(o, nullptr);
  auto* plate = o->GetComponent<UiRewardListPlate>();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->iconImage.get(), nullptr);
  plate->SetupRewardItemUi(Reward(2, ItemType::Weapon, 1004, "鋼の斧", 1, "iconC001"), 3, true, false);
  EXPECT_EQ(plate->rankText->text(), "2位-3位(あなたのランク)");
  plate->OnRelease();
}

TEST_F(BattleResultServerTest, CollectingTellsEachRewardAndReturnsToTheEquipment) {
  std::optional<EndRaid> raid = PlayARaid();
  ASSERT_TRUE(raid.has_value()) << "no raid ended";
  ASSERT_EQ(raid->rank, 1);  // the only participant
  const int weaponsBefore = static_cast<int>(root->userData.weaponUserDatas.size());
  UiBattleResult* result = EnterResult(*raid);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->rankingText->text(), "あなたの順位 Rank 1");
  calls.clear();

  // A new player owns none of the rank-1 rewards: one message for each.
  std::vector<std::string> expected{RewardMessages::kOpeningText};
  for (const RewardResponseData& r : raid->SortedRewards())
    if (r.rank == 1) expected.push_back(r.name + "を" + std::to_string(r.num) + "個ゲット!!");

  app.Tap(result->getRewardButton->gameObject());
  std::vector<std::string> shown;
  auto next = [&] { return Message() || SceneIs(SceneId::CharaEquip); };
  while (shown.size() < 10 && app.FramesUntil(next, std::chrono::seconds(20))) {
    if (SceneIs(SceneId::CharaEquip)) break;
    app.Frames(2);
    shown.push_back(Message()->uiDetailText->text());
    EXPECT_NE(Result(), nullptr) << "the result stays open under the messages";
    if (shown.size() == 1) {
      // The messages close only through OK.
      TapAt(kPlatePoint);
      app.Frames(5);
      ASSERT_NE(Message(), nullptr);
    }
    app.Tap(Message()->okTransform.get());
  }
  EXPECT_EQ(shown, expected);
  ASSERT_TRUE(app.FramesUntil([&] { return SceneIs(SceneId::CharaEquip); }, std::chrono::seconds(10)));
  EXPECT_EQ(calls, (std::vector<std::string>{"getReward", "getEquipList", "getItemList", "getEndRaidList"}));
  EXPECT_EQ(Result(), nullptr);
  EXPECT_TRUE(root->userData.endRaidListData.empty());
  EXPECT_GT(static_cast<int>(root->userData.weaponUserDatas.size()), weaponsBefore);  // the rank-1 weapon arrived
}

TEST_F(BattleResultServerTest, ARefusedRewardCallGoesNoFurtherAndCanBeTriedAgain) {
  UseTheCommonFailureHandler();
  UiBattleResult* result = EnterResult(RankThreeOfFive());  // a raid the server does not know
  ASSERT_NE(result, nullptr);
  calls.clear();
  app.Tap(result->getRewardButton->gameObject());
  ExpectTheRewardTaskStops("このレイドには参加していません。", 999999);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(failures[0].IsNetworkError);
  // Not an error that leaves: OK closes the message and the result is there to press again.
  app.Tap(Message()->okTransform.get());
  app.Frames(5);
  EXPECT_EQ(Message(), nullptr);
  ASSERT_NE(Result(), nullptr);
  app.Tap(Result()->getRewardButton->gameObject());
  ASSERT_TRUE(app.FramesUntil([&] { return failures.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"getReward", "getReward"}));
}

TEST_F(BattleResultServerTest, ARewardCallToAServerThatIsGoneGoesNoFurther) {
  UseTheCommonFailureHandler();
  UiBattleResult* result = EnterResult(RankThreeOfFive());
  ASSERT_NE(result, nullptr);
  calls.clear();
  ASSERT_TRUE(StopServer());
  app.Tap(result->getRewardButton->gameObject());
  ExpectTheRewardTaskStops("タイトルに戻ります。", 999999);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(failures[0].IsNetworkError);
}

TEST_F(BattleResultServerTest, ReplayButtonDissolvesIntoTheReplaySceneAndTheResultComesBack) {
  UiBattleResult* result = EnterResult(RankThreeOfFive());
  ASSERT_NE(result, nullptr);
  events.clear();
  app.Tap(result->playBattleReplayButton->gameObject());
  // The replay scene has no controller yet: the change still completes.
  ASSERT_TRUE(app.FramesUntil([&] { return SceneIs(SceneId::BattleReplay); }, std::chrono::seconds(10)));
  EXPECT_EQ(events, (std::vector<std::string>{"eDissolveIn", "overlay open", "overlay close", "eDissolveOut"}));
  app.Frames(10);
  EXPECT_EQ(Result(), nullptr);  // closed by the result scene's end task
  EXPECT_TRUE(calls.empty());    // the replay changes nothing on the server
  ASSERT_EQ(root->userData.endRaidListData.size(), 1u);  // what the replay plays

  // The way the replay comes back: the result opens again for the same raid.
  transitions->ChangeScene(SceneId::BattleResult, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, nullptr,
                           true, true);
  ASSERT_TRUE(app.FramesUntil([&] { return SceneIs(SceneId::BattleResult) && Result(); }, std::chrono::seconds(10)));
  EXPECT_EQ(Result()->rankingText->text(), "あなたの順位 Rank 3");
}

}  // namespace
