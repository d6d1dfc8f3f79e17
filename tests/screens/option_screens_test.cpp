// The option popup, the credits and the ranking on their shipped templates,
// through the real transition manager with a signed-in player on the real game
// server: the switches against the preference store and the sound manager, the
// ways out of each scene, and the credits list. Inputs are real pointer events.
#include <algorithm>

#include "data/save_key.h"
#include "engine/platform.h"
#include "screens/credit/credit_list.h"
#include "screens/credit/ui_credit.h"
#include "screens/option/ui_option.h"
#include "screens/option/ui_switch_look.h"
#include "screens/ranking/ui_ranking_list.h"
#include "screens/register.h"
#include "server_fixture.h"
#include "sound/sound_manager.h"

using namespace Zenfold;
using Molvex::CreditList;
using Molvex::CreditSection;
using Molvex::UiCredit;
using Molvex::UiOption;
using Molvex::UiRankingList;
using Molvex::UiRankingListPlate;

namespace {

using std::chrono::seconds;

// Each test starts in the equipment scene with both sound keys absent from the store and with no
// sounds or events pending, so whatever it sees afterwards was caused by its own steps.
class OptionScreensTest : public screentest::ServerTest {
 protected:
  void RegisterScreens() override {
    Molvex::RegisterScreenComponents();
    engine::ComponentRegistry::Register<screentest::EffectProbe>();
  }
  void SetUp() override {
    ServerTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone. Without this check the
    // lines below would go on to use a root that may not be there.
    if (HasFatalFailure()) return;
    // The root's sound manager with the system sounds, as the boot scene has it.
    sound_ = root->gameObject()->AddComponent<SoundManager>();
    sound_->Initialize();
    sound_->LoadSoundList("System");
    root->soundManager = sound_;
    transitions = screentest::CreateRecordingTransitions(events);
    // The equipment scene is the home that the popups close to, so the tests need it as their
    // starting point.
    ASSERT_TRUE(ChangeTo(SceneId::CharaEquip));
    // With both keys gone, Stored answers -1 until the popup itself writes a value. The
    // first-opening test depends on this.
    engine::PlayerPrefs::DeleteKey(SaveKey::SePlayKey);
    engine::PlayerPrefs::DeleteKey(SaveKey::BgmPlayKey);
    // The result is dropped on purpose: the call empties the players' clip slots, so sounds from
    // the set-up do not count in a test.
    SoundsPlayed();
    events.clear();
  }
  void TearDown() override {
    // The overlay is set through a static call and would outlast this fixture, so it is cleared
    // before the base class takes the rest down.
    SceneTransitionManager::SetLoadingOverlay(nullptr, nullptr);
    engine::PlayerPrefs::DeleteKey(SaveKey::SePlayKey);
    engine::PlayerPrefs::DeleteKey(SaveKey::BgmPlayKey);
    ServerTest::TearDown();
  }

  // The id alone is not enough: a change may still be running while it already matches, and input
  // sent then could be lost.
  bool SceneIs(SceneId id) const { return transitions->activeSceneId() == id && !transitions->isSceneChangeing; }
  bool ChangeTo(SceneId id) {
    transitions->ChangeScene(id);
    return WaitScene(id);
  }
  // Runs frames until the scene is active and settled, for at most ten seconds. Three more frames
  // follow in either case so that the scene's UI can finish opening; the result tells about the
  // wait alone.
  bool WaitScene(SceneId id) {
    bool ok = app.FramesUntil([&] { return SceneIs(id); }, seconds(10));
    app.Frames(3);
    return ok;
  }
  // Gives nullptr both when the UI is not active and when it is of another type. The tests
  // therefore use it to fetch a screen and also to check that one has closed.
  template <class T>
  static T* Open(UI_ID id) {
    return UiUtility::IsActive(id) ? dynamic_cast<T*>(UiUtility::GetUI(id)) : nullptr;
  }
  // The option popup as the header's button opens it.
  UiOption* OpenOptions() {
    if (!ChangeTo(SceneId::Option)) return nullptr;
    return Open<UiOption>(UI_ID::Ui_Option);
  }
  // Above the popups' panels, where only the dimming plate is.
  void TapDimmingPlate() { app.Tap(engine::Vector2{540, 10}); }
  // The clips the sound effect players were given since the last call.
  std::vector<std::shared_ptr<engine::AudioClip>> SoundsPlayed() {
    // Holds at most one clip per player: if a player was given two clips since the last call, the
    // later one is what is seen.
    std::vector<std::shared_ptr<engine::AudioClip>> out;
    for (auto& node : sound_->seSound) {
      if (node.clip) out.push_back(node.clip);
      // Emptying the slot is what makes the next call start from here. A test that needs the
      // result twice must keep it, as a second call would find nothing.
      node.clip = nullptr;
    }
    return out;
  }
  // Gives nullptr when the list or the clip is missing. SoundsPlayed leaves out empty slots, so a
  // comparison with a played clip then fails instead of matching by accident.
  std::shared_ptr<engine::AudioClip> DecisionSound() const {
    auto list = sound_->FindResourceList("System");
    return list ? SoundManager::FindClip(list->seSound, 3) : nullptr;
  }
  // The first player stands for the whole group, and at() throws if Initialize made no players.
  float SeVolume() const { return sound_->seSound.at(0).source->volume(); }
  float BgmVolume() const { return sound_->bgmSound.at(0).source->volume(); }
  // The default of -1 tells a key that was not written from a stored 0, which is the off value.
  static float Stored(const char* key) { return engine::PlayerPrefs::GetFloat(key, -1.f); }
  // The switch's face: its "ON" look shown and its "OFF" look hidden, or the other way round.
  static void ExpectLook(engine::Toggle* toggle, bool on) {
    auto* look = toggle->gameObject()->GetComponent<Molvex::UiSwitchLook>();
    // A failed assertion here leaves just this helper; the calling test carries on with its next
    // line.
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->onLook && look->offLook);
    // Both looks are checked, because a switch showing the two at once, or neither, would pass a
    // check of one of them.
    EXPECT_EQ(look->onLook->activeSelf(), on);
    EXPECT_EQ(look->offLook->activeSelf(), !on);
  }

  SoundManager* sound_ = nullptr;
  SceneTransitionManager* transitions = nullptr;
  std::vector<std::string> events;
};

TEST_F(OptionScreensTest, EveryConfiguredScreenFindsItsTemplateAndTheGaugeIsFull) {
  UiManager* ui = UiManager::Instance();
  ASSERT_NE(ui, nullptr);
  // Walks the ids as plain numbers, which needs the enum to run without gaps from 0 to kUiIdCount
  // - 1.
  for (int i = 0; i < kUiIdCount; ++i) {
    const auto id = static_cast<UI_ID>(i);
    const UiLoadOption* row = ui->FindLoadOption(id);
    ASSERT_NE(row, nullptr) << UiIdName(id);
    // Entries without a created UI are not counted, so a missing template shows up as fewer than
    // the row's poolCount.
    const auto pooled = std::count_if(ui->uiPoolData.begin(), ui->uiPoolData.end(),
                                      [id](auto& p) { return p->uiCtrl && p->uiCtrl->UiId() == id; });
    EXPECT_EQ(pooled, row->poolCount) << UiIdName(id) << " has no template in the built assets";
  }
  EXPECT_FLOAT_EQ(ui->LoadUiPoolProgress(), 1.f);
}

TEST_F(OptionScreensTest, FirstOpeningShowsBothOnAndStoresBothAsOnWithoutASound) {
  UiOption* option = OpenOptions();
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(option->seToggle->isOn());
  EXPECT_TRUE(option->bgmToggle->isOn());
  EXPECT_TRUE(option->isSePlay && option->isBgmPlay);
  // The keys were deleted in SetUp, so 0.5 in the store proves that opening the popup wrote the on
  // value.
  EXPECT_FLOAT_EQ(Stored(SaveKey::SePlayKey), 0.5f);
  EXPECT_FLOAT_EQ(Stored(SaveKey::BgmPlayKey), 0.5f);
  // Setting the toggles while opening must not sound like a tap by the player.
  EXPECT_TRUE(SoundsPlayed().empty());
  app.Screenshot(std::string(RAID_BINARY_DIR) + "/screens/option.png");
}

// One switch, stored as `stored` before the popup opens, then tapped once.
TEST_F(OptionScreensTest, ATapStoresTheSwitchAndSetsTheVolumeAtOnce) {
  struct Case {
    const char* what;
    bool se;                // the sound-effect switch, else music
    float stored;           // before opening; < 0: what the previous case left
    bool shownOn;           // after opening
    float afterOpening;     // in the store after opening
    bool openingSound;      // opening played the decision sound
    float afterTap;         // in the store and as the volume after the tap
    bool decisionSound;     // the tap played the decision sound
  };
  // The rows depend on their order, since the pooled toggle keeps its state between openings. Row
  // one taps SE off and leaves 0; row two takes that over and ends on at 0.5. Row three stores
  // 0.25 while the toggle is on, so nothing switches and 0.25 stays. Row four stores 0.25 again,
  // but after row three's tap the toggle is off, so opening switches it on and writes 0.5.
  const Case cases[] = {
      {"SE on to off", true, 0.5f, true, 0.5f, false, 0.f, false},
      {"SE off to on", true, -1, false, 0.f, false, 0.5f, true},
      {"SE 0.25 reads as on", true, 0.25f, true, 0.25f, false, 0.f, false},
      // The pooled toggle is off and the store says on: opening turns it on and
      // stores the on value, with the sound of switching on.
      {"SE 0.25 after off", true, 0.25f, true, 0.5f, true, 0.f, false},
      {"BGM on to off", false, 0.5f, true, 0.5f, false, 0.f, false},
      {"BGM off to on", false, -1, false, 0.f, false, 0.5f, false},
      {"BGM 0.25 reads as on", false, 0.25f, true, 0.25f, false, 0.f, false},
      {"BGM 0.25 after off", false, 0.25f, true, 0.5f, false, 0.f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const char* key = k.se ? SaveKey::SePlayKey : SaveKey::BgmPlayKey;
    // Must come before the opening, which is when the popup takes its state from the store. A
    // negative value skips the write and keeps what the previous row left.
    if (k.stored >= 0) engine::PlayerPrefs::SetFloat(key, k.stored);
    UiOption* option = OpenOptions();
    ASSERT_NE(option, nullptr);
    engine::Toggle* toggle = k.se ? option->seToggle.get() : option->bgmToggle.get();
    EXPECT_EQ(toggle->isOn(), k.shownOn);
    ExpectLook(toggle, k.shownOn);
    EXPECT_EQ(k.se ? option->isSePlay : option->isBgmPlay, k.shownOn);
    EXPECT_FLOAT_EQ(Stored(key), k.afterOpening);
    // Also empties the slots, so the check after the tap counts the tap's sound alone.
    EXPECT_EQ(SoundsPlayed().size(), k.openingSound ? 1u : 0u);

    app.Tap(toggle->gameObject());
    EXPECT_EQ(toggle->isOn(), !k.shownOn);
    ExpectLook(toggle, !k.shownOn);
    EXPECT_FLOAT_EQ(Stored(key), k.afterTap);
    // The volume is the stored number itself: 0.5 when on and 0 when off, in effect right after
    // the tap and without closing the popup.
    EXPECT_FLOAT_EQ(k.se ? SeVolume() : BgmVolume(), k.afterTap);
    const auto played = SoundsPlayed();
    // Just switching the sound effects on is heard. Switching them off is silent, and so is the
    // music switch in both directions.
    if (k.decisionSound) {
      ASSERT_EQ(played.size(), 1u);
      EXPECT_EQ(played[0], DecisionSound());
    } else {
      EXPECT_TRUE(played.empty());
    }

    // Closing the popup returns to the equipment scene, so the next row's opening is a real scene
    // change again.
    TapDimmingPlate();
    ASSERT_TRUE(WaitScene(SceneId::CharaEquip));
    EXPECT_EQ(Open<UiOption>(UI_ID::Ui_Option), nullptr);
  }
  // Switching sound is a local matter: no request to the game server may have been recorded.
  EXPECT_TRUE(calls.empty());
}

// The credit button ends the popup with true while its own change already runs,
// which would swallow a change home anyway; the handler itself must not ask for one.
TEST_F(OptionScreensTest, ThePopupsEndLeavesForTheEquipmentSceneUnlessItWentToTheCredits) {
  struct Case { const char* what; UiObject returned; SceneId expected; };
  const Case cases[] = {
      {"towards the credits", UiObject(true), SceneId::Option},
      {"from the dimming plate", UiObject{}, SceneId::CharaEquip},
      {"false", UiObject(false), SceneId::CharaEquip},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    UiOption* option = OpenOptions();
    ASSERT_NE(option, nullptr);
    // Called directly instead of through the credit button, so no other scene change is running
    // that could hide a wrong request.
    option->EndUI(k.returned);
    // A fixed number of frames, not a wait for the scene: in the first case the option scene is
    // already active, so a wait would succeed before a wrong change had time to begin.
    app.Frames(30);
    EXPECT_TRUE(SceneIs(k.expected));
    // This case stays in the option scene, so the way home is taken by hand to give the next case
    // the same start.
    if (k.expected == SceneId::Option) {
      ASSERT_TRUE(ChangeTo(SceneId::CharaEquip));
    }
  }
}

TEST_F(OptionScreensTest, TheCreditButtonFadesToTheCreditsAndTheirButtonFadesBackHome) {
  UiOption* option = OpenOptions();
  ASSERT_NE(option, nullptr);
  // Opening the popup has recorded its own fade, and perhaps sounds; both are dropped so that the
  // lists below hold the button's effects alone.
  events.clear();
  SoundsPlayed();
  app.Tap(option->creditButton->gameObject());
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::shared_ptr<engine::AudioClip>>{DecisionSound()}));
  ASSERT_TRUE(WaitScene(SceneId::Credit));
  // The popup ended towards the credits: no second change to the equipment scene.
  app.Frames(60);
  EXPECT_TRUE(SceneIs(SceneId::Credit));
  EXPECT_EQ(Open<UiOption>(UI_ID::Ui_Option), nullptr);
  // Read after the sixty extra frames, so a second scene change would have added its steps to
  // these four.
  EXPECT_EQ(events, (std::vector<std::string>{"ToBlack1", "overlay open", "overlay close", "ToBlack0"}));

  UiCredit* credit = Open<UiCredit>(UI_ID::Ui_Credit);
  ASSERT_NE(credit, nullptr);
  ASSERT_TRUE(credit->creditText && credit->goNext);
  EXPECT_NE(credit->creditText->text().find("SIL Open Font License"), std::string::npos);
  // Longer than the view: the list scrolls, and starts at its top.
  auto* scroll = credit->creditText->gameObject()->GetComponentInParent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // Compares the text's full height with the visible window; if it fitted, the scroll position
  // checked next would say little.
  EXPECT_GT(scroll->content()->transform().Size().y, scroll->viewport()->transform().Size().y);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
  app.Screenshot(std::string(RAID_BINARY_DIR) + "/screens/credit.png");

  events.clear();
  app.Tap(credit->goNext->gameObject());
  // Unlike the button that led here, this one plays no sound.
  EXPECT_TRUE(SoundsPlayed().empty());
  ASSERT_TRUE(WaitScene(SceneId::CharaEquip));
  EXPECT_EQ(events, (std::vector<std::string>{"ToBlack1", "overlay open", "overlay close", "ToBlack0"}));
  EXPECT_EQ(Open<UiCredit>(UI_ID::Ui_Credit), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(OptionScreensTest, RankingOpensWithNoPlatesCallsNoApiAndClosesHomeEveryTime) {
  // The second visit gets the popup after it has been closed once, so state left over from the
  // first visit would show here.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(ChangeTo(SceneId::Ranking));
    UiRankingList* ranking = Open<UiRankingList>(UI_ID::Ui_RankingList);
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(ranking->rankingListCtrl);
    // The true takes in inactive children too, so plates that exist but are hidden are examined.
    // Finding none at all also passes.
    for (auto* plate : ranking->gameObject()->GetComponentsInChildren<UiRankingListPlate>(true))
      EXPECT_FALSE(plate->gameObject()->activeInHierarchy());
    EXPECT_TRUE(ranking->IsInvokeCloseByBlackPlate);
    if (visit == 0) app.Screenshot(std::string(RAID_BINARY_DIR) + "/screens/ranking.png");
    TapDimmingPlate();
    ASSERT_TRUE(WaitScene(SceneId::CharaEquip));
    EXPECT_EQ(Open<UiRankingList>(UI_ID::Ui_RankingList), nullptr);
  }
  EXPECT_TRUE(calls.empty());
}

TEST(CreditListTest, TheShippedListNamesEveryPackageTheGameShipsWithItsLicence) {
  const std::string file = std::string(RAID_ASSETS_DIR) + "/UI/CreditList.json";
  const auto text = engine::ReadTextFile(file);
  ASSERT_TRUE(text) << file;
  std::vector<CreditSection> sections;
  std::string why;
  ASSERT_TRUE(CreditList::Parse(nlohmann::json::parse(*text), sections, why)) << why;
  struct Case { const char* name; const char* licence; };
  const Case shipped[] = {
      {"Noto Sans CJK", "SIL Open Font License 1.1"}, {"SDL2", "zlib License"},
      {"SDL2_image", "zlib License"},                 {"SDL2_ttf", "zlib License"},
      {"SDL2_mixer", "zlib License"},                 {"libcurl", "curl License"},
      {"OpenSSL", "Apache License 2.0"},              {"JSON for Modern C++ (nlohmann-json)", "MIT License"},
      {"SQLite", "Public Domain"},                    {"Boost (Beast, Asio)", "Boost Software License 1.0"},
      {"ICU", "Unicode License (MIT)"},
  };
  for (const Case& k : shipped) {
    bool found = false;
    for (const CreditSection& s : sections)
      for (const auto& e : s.entries) found = found || (e.name == k.name && e.licence == k.licence);
    // Does not stop at the first miss, so one run reports the missing packages together.
    EXPECT_TRUE(found) << k.name;
  }
}

TEST(CreditListTest, AListThatIsNotOneIsRefusedWithItsReason) {
  struct Case { const char* json; const char* why; };
  // The rows go from the outside in: the document, its sections, then the entries. Missing and
  // empty sections share one reason, while a section with a heading and an empty entries array is
  // accepted, as the next test shows.
  const Case cases[] = {
      {R"([])", "no list of sections"},
      {R"({"sections": []})", "no list of sections"},
      {R"({"sections": [{"entries": []}]})", "a section without a heading or entries"},
      {R"({"sections": [{"heading": "A"}]})", "a section without a heading or entries"},
      {R"({"sections": [{"heading": "A", "entries": [{"name": "x"}]}]})", "an entry of \"A\" without a name or a licence"},
      {R"({"sections": [{"heading": "A", "entries": [{"licence": "MIT"}]}]})", "an entry of \"A\" without a name or a licence"},
  };
  for (const Case& k : cases) {
    std::vector<CreditSection> sections;
    std::string why;
    // The texts are valid JSON, since the library's parse would throw on broken syntax before
    // CreditList saw it. What is refused here is the shape.
    EXPECT_FALSE(CreditList::Parse(nlohmann::json::parse(k.json), sections, why)) << k.json;
    EXPECT_EQ(why, k.why) << k.json;
    // A refused list must leave the output empty, so a caller cannot show part of it.
    EXPECT_TRUE(sections.empty()) << k.json;
  }
}

TEST(CreditListTest, EachEntryHasItsLinesAndAnEmptyHolderNone) {
  std::vector<CreditSection> sections;
  std::string why;
  ASSERT_TRUE(CreditList::Parse(nlohmann::json::parse(R"({"sections": [
      {"heading": "A", "entries": [{"name": "x", "holder": "h", "licence": "MIT"}, {"name": "y", "licence": "zlib"}]},
      {"heading": "B", "entries": []}]})"),
                                sections, why)) << why;
  // Built from the class's own colour constants, so a change of colour does not break this test,
  // while a change of layout does.
  const std::string h = std::string("<color=") + CreditList::kHeadingColor + ">";
  const std::string l = std::string("<color=") + CreditList::kLicenceColor + ">";
  // Entry x gives three lines: name, holder, licence. Entry y has no holder, so its licence
  // follows the name directly with no blank line between. A blank line comes after heading A and
  // after each entry; B has no entries and ends with a single newline.
  EXPECT_EQ(CreditList::Text(sections),
            h + "A</color>\n\nx\nh\n" + l + "MIT</color>\n\ny\n" + l + "zlib</color>\n\n" + h + "B</color>\n");
}

}  // namespace
