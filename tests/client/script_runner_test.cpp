// The UI script runner in a real headless client world: real taps through the
// event system on the real boot scene and pooled screens.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>

#include "client/script.h"
#include "client/script_runner.h"
#include "engine/app.h"
#include "engine/debug_panel.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "frame/register.h"
#include "frame/scene_transition_manager.h"
#include "screens/register.h"
#include "sound/register.h"
#include "support/headless_app.h"
#include "ui/register.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

namespace {

// Each test boots its own app as far as the title, so scripts start from the same scene. Play
// parses the text and hands the steps to PlaySteps, which attaches a runner and drives frames
// until that runner quits the app.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // The components are registered before Boot is loaded, because the scene needs them. Loading is
  // asynchronous, so frames are run until the title stands, 600 at most; a boot that gets stuck
  // then fails the last assertion instead of hanging.
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    Zenfold::RegisterFrameComponents();
    Molvex::RegisterGameRootComponents();
    Zenfold::RegisterUiComponents();
    RegisterSoundComponents();
    engine::World::Get().LoadSceneAsync("Boot");
    for (int i = 0; i < 600 && !AtTitle(); ++i) app_.Iterate();
    ASSERT_TRUE(AtTitle());
  }
  void TearDown() override { app_.Stop(); }
  static bool AtTitle() {
    // There is no manager until the boot scene has made one, hence the null check. The scene id
    // alone is not enough, because a change may still be in progress.
    auto* m = Zenfold::SceneTransitionManager::Instance();
    return m && m->activeSceneId() == Zenfold::SceneId::Title && !m->isSceneChangeing;
  }
  // Runs a script to its end; returns the exit code and what it printed on stderr.
  int Play(const std::string& text, std::string& printed) {
    std::string error;
    auto steps = client::ParseScript(text, error);
    EXPECT_TRUE(steps) << error;
    // Text that does not parse has already failed the check above; the empty list avoids reading
    // an optional without a value.
    return PlaySteps(steps.value_or(std::vector<client::ScriptStep>{}), printed);
  }
  int PlaySteps(const std::vector<client::ScriptStep>& steps, std::string& printed) {
    auto* holder = engine::GameObject::Create("ScriptRunner");
    // A script may cross scene changes, and the runner would be destroyed with the old scene if
    // its holder were not kept.
    holder->DontDestroyOnLoad();
    holder->AddComponent<client::ScriptRunner>()->steps = steps;
    std::ostringstream err;
    // Catches what the runner prints. The old buffer has to be put back before `err` goes out of
    // scope, or std::cerr would go on writing into a destroyed stream.
    auto* old = std::cerr.rdbuf(err.rdbuf());
    // Step limits are wall-clock seconds, so the frames run until the script ends (bounded).
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp && app_.Iterate()) {
    }
    std::cerr.rdbuf(old);
    printed = err.str();
    // -1 means that time ran out before the script ended, which keeps it apart from the runner's 0
    // for success and 1 for a failed step.
    return app_.quitting() ? app_.exitCode() : -1;
  }
  Zenfold::UiPopup* OpenPopup(bool closeByPlate) {
    // The cast gives null both when no screen was opened and when it is no popup; callers assert
    // on the result.
    auto* popup = dynamic_cast<Zenfold::UiPopup*>(Zenfold::UiUtility::StartUI(Zenfold::UI_ID::Ui_Popup));
    if (!popup) return nullptr;
    popup->IsInvokeCloseByBlackPlate = closeByPlate;
    popup->OpenSimplePop(nullptr, "テスト本文", "お知らせ");
    return popup;
  }
  testsupport::HeadlessApp app_;
};

TEST_F(ScriptRunnerTest, TappingTheBlackPlateClosesThePopupOverAPooledScreen) {
  // The start-up gauge sits above everything; the title closes it.
  Zenfold::UiUtility::EndUI(Zenfold::UI_ID::Ui_Loading);
  // This screen is opened first and lies under the popup, so the last check can tell closing the
  // top popup from closing everything.
  ASSERT_TRUE(Zenfold::UiUtility::StartUI(Zenfold::UI_ID::Ui_PopupTextScroll));
  ASSERT_TRUE(OpenPopup(true));
  std::string printed;
  // The waits give the popup up to 1 s to open and 2 s to close. The closing steps confirm that
  // the tap hid the text and did not change the scene.
  int code = Play(
      "wait-ui Ui_Popup 1\n"
      "expect-text Ui_Popup.uiDetailText テスト本文\n"
      "expect-visible Ui_BlackPlate.Ui_BlackPlate\n"
      "tap Ui_BlackPlate.Ui_BlackPlate\n"
      "wait-gone Ui_Popup 2\n"
      "expect-hidden Ui_Popup.uiDetailText\n"
      "expect-scene Title\n",
      printed);
  EXPECT_EQ(code, 0) << printed;
  EXPECT_FALSE(Zenfold::UiUtility::IsActive(Zenfold::UI_ID::Ui_Popup));
  EXPECT_TRUE(Zenfold::UiUtility::IsActive(Zenfold::UI_ID::Ui_PopupTextScroll));  // only the top popup closed
}

TEST_F(ScriptRunnerTest, AStepWithAVerbNoRowPlaysFails) {
  // Steps built in code skip the parser's check.
  std::string printed;
  // The step carries its number and source line separately, 1 and 4 here, and the message shows
  // both. Play could not get this far, since the parser refuses the verb.
  EXPECT_EQ(PlaySteps({client::ScriptStep{1, 4, "click", {"Ui_Title.goNext"}}}, printed), 1);
  EXPECT_EQ(printed, "step 1 failed: unknown step click (line 4: click)\n");
}

TEST_F(ScriptRunnerTest, APathTargetNamesTheObjectBelowTheNamedOne) {
  // Both buttons have a child "Label": only the path tells them apart.
  Zenfold::UiUtility::EndUI(Zenfold::UI_ID::Ui_Loading);
  ASSERT_TRUE(OpenPopup(true));
  std::string printed;
  // The screen comes before the dot and the path after it. A path may start at the screen's own
  // root, as in the last step, or further down, as with okTransform, which saves spelling out the
  // levels above it.
  int code = Play(
      "wait-ui Ui_Popup 1\n"
      "expect-text Ui_Popup.okTransform/Label OK\n"
      "expect-text Ui_Popup.noTransform/Label キャンセル\n"
      "expect-text Ui_Popup.Panel/titleFrameRoot/uiTitleText お知らせ\n"
      "expect-text Ui_Popup.Ui_Popup/uiDetailText テスト本文\n",
      printed);
  EXPECT_EQ(code, 0) << printed;
}

TEST_F(ScriptRunnerTest, TheDebugStepTapsTheOperationOnTheOpenPanel) {
  int ran = 0;
  // The options are shared and the lambda refers to a local counter, so the entry must be removed
  // before this test returns.
  engine::DebugOptions::Shared().Add("Count", [&ran] { ++ran; });
  std::string printed;
  // The start-up gauge covers the whole canvas; the panel lies above it.
  const int code = Play(
      "debug\n"
      "expect-visible DebugPanel.Count\n"
      "debug Count\n"
      "debug Count\n",
      printed);
  // Removed before the checks. A leftover entry would also turn up in the list of operations that
  // the failing `debug Nope` case compares word for word.
  engine::DebugOptions::Shared().Remove("Count");
  EXPECT_EQ(code, 0) << printed;
  EXPECT_EQ(ran, 2) << "once per step, each through its own tap";
  // `debug Count` leaves the panel closed, so the second such step had to open it again before its
  // tap.
  EXPECT_FALSE(engine::DebugPanel::IsOpen());
}

TEST_F(ScriptRunnerTest, TheRunningClientOpensTheDebugPanelFromF12WhileLoggingIsOn) {
  // The game root's own switch decides: on in debug builds, off in release builds.
  const bool logging = engine::IsDebugLogEnabled();
  engine::InputEvent f12;
  f12.type = engine::InputEvent::Type::KeyDown;
  f12.key = engine::DebugPanel::kKeyF12;
  // The event is queued like a real key press and takes effect in the one frame that follows.
  engine::Input::Push(f12);
  app_.Iterate();
  EXPECT_EQ(engine::DebugPanel::IsOpen(), logging);
  if (logging) {
    // The button is looked up only when logging is on, because otherwise no panel is open and
    // there is nothing to ask.
    EXPECT_NE(engine::DebugPanel::Current()->ButtonFor("BackToTitle"), nullptr);
  }
}

// `message` is the full line expected on standard error, without its line break.
struct FailureCase {
  const char* script;
  const char* message;
  bool closeLoading = false;  // the start-up gauge covers the popup until it is closed
};

// How a case is shown in test output: its script on one line.
void PrintTo(const FailureCase& c, std::ostream* out) {
  // Works on a copy: the final line break is dropped and those inside become semicolons, so
  // "frames 1\nexpect-scene Title\n" is shown as "frames 1;expect-scene Title".
  std::string text = c.script;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (char& ch : text)
    if (ch == '\n') ch = ';';
  *out << text;
}

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class ScriptFailureTest : public ScriptRunnerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScriptFailureTest, SaysWhichStepWhatWasExpectedAndWhatWasFound) {
  // Cases about hold and drag arguments need the button uncovered, or the gauge above it would be
  // reported instead. The covered-button case relies on the gauge and leaves this off.
  if (GetParam().closeLoading) Zenfold::UiUtility::EndUI(Zenfold::UI_ID::Ui_Loading);
  // Opened for each case, so the rows can name the popup's objects; the rows that expect a screen
  // to be closed use other screens.
  ASSERT_TRUE(OpenPopup(false));
  std::string printed;
  EXPECT_EQ(Play(GetParam().script, printed), 1);
  // Compares everything printed, so a failing script has to stop at its first failure with a
  // single line.
  EXPECT_EQ(printed, std::string(GetParam().message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptFailureTest,
    ::testing::Values(
        FailureCase{"frames 1\nexpect-text Ui_Popup.uiDetailText 別の文\n",
                    "step 2 failed: expected Ui_Popup.uiDetailText to read \"別の文\", found \"テスト本文\" (line 2: expect-text)"},
        FailureCase{"tap Ui_Title.goNext\n", "step 1 failed: Ui_Title is not open (line 1: tap)"},
        FailureCase{"key Esc\n", "step 1 failed: no key is called \"Esc\" (line 1: key)"},
        FailureCase{"expect-visible Ui_Popup.noSuchButton\n",
                    "step 1 failed: Ui_Popup has no object named noSuchButton (line 1: expect-visible)"},
        // uiDetailText exists, but not below the title frame.
        FailureCase{"expect-visible Ui_Popup.titleFrameRoot/uiDetailText\n",
                    "step 1 failed: Ui_Popup.titleFrameRoot has no object named uiDetailText (line 1: expect-visible)"},
        FailureCase{"expect-visible Ui_Popup.Panel/Buttons/noSuchButton\n",
                    "step 1 failed: Ui_Popup.Panel/Buttons has no object named noSuchButton (line 1: expect-visible)"},
        FailureCase{"expect-visible Ui_Popup.noSuchRoot/Label\n",
                    "step 1 failed: Ui_Popup has no object named noSuchRoot (line 1: expect-visible)"},
        FailureCase{"expect-visible Ui_Popup.okTransform//Label\n",
                    "step 1 failed: target Ui_Popup.okTransform//Label has an empty name in its path (line 1: expect-visible)"},
        FailureCase{"expect-visible Ui_Popup.okTransform/\n",
                    "step 1 failed: target Ui_Popup.okTransform/ has an empty name in its path (line 1: expect-visible)"},
        FailureCase{"wait-scene CharaTop 0.2\n",
                    "step 1 failed: expected scene CharaTop within 0.2 s, the scene is Title (line 1: wait-scene)"},
        FailureCase{"wait-ui Ui_Popup soon\n",
                    "step 1 failed: the time limit \"soon\" is not a number of seconds (line 1: wait-ui)"},
        FailureCase{"wait-scene Nowhere\n", "step 1 failed: Nowhere is not a scene name (line 1: wait-scene)"},
        FailureCase{"wait-gone Ui_Popup 0.3\n", "step 1 failed: Ui_Popup did not close within 0.3 s (line 1: wait-gone)"},
        FailureCase{"wait-ui Ui_ItemList 0.1\n", "step 1 failed: Ui_ItemList did not open within 0.1 s (line 1: wait-ui)"},
        FailureCase{"expect-scene CharaTop\n",
                    "step 1 failed: expected scene CharaTop, the scene is Title (line 1: expect-scene)"},
        FailureCase{"expect-scene Nowhere\n", "step 1 failed: Nowhere is not a scene name (line 1: expect-scene)"},
        FailureCase{"expect-contains Ui_Popup.uiDetailText 別\n",
                    "step 1 failed: expected Ui_Popup.uiDetailText to contain \"別\", found \"テスト本文\" (line 1: expect-contains)"},
        FailureCase{"expect-text Ui_BlackPlate.Ui_BlackPlate x\n",
                    "step 1 failed: Ui_BlackPlate.Ui_BlackPlate shows no text (line 1: expect-text)"},
        FailureCase{"expect-hidden Ui_Popup.uiDetailText\n",
                    "step 1 failed: Ui_Popup.uiDetailText is visible (line 1: expect-hidden)"},
        FailureCase{"expect-visible Ui_Popup.noTransform\n",
                    "step 1 failed: Ui_Popup.noTransform is inactive (line 1: expect-visible)"},
        FailureCase{"expect-pref no.such.key 1\n",
                    "step 1 failed: preference no.such.key is not set (line 1: expect-pref)"},
        FailureCase{"frames many\n", "step 1 failed: \"many\" is not a number of frames (line 1: frames)"},
        FailureCase{"wait -1\n", "step 1 failed: \"-1\" is not a number of seconds (line 1: wait)"},
        FailureCase{"frames 1e30\n", "step 1 failed: \"1e30\" is not a number of frames (line 1: frames)"},
        FailureCase{"wait inf\n", "step 1 failed: \"inf\" is not a number of seconds (line 1: wait)"},
        FailureCase{"tap Ui_Popup.noTransform\n",
                    "step 1 failed: Ui_Popup.noTransform is not visible (inactive) (line 1: tap)"},
        FailureCase{"tap Ui_Popup\n",
                    "step 1 failed: target Ui_Popup is not <screen>.<object> or scene.<object> (line 1: tap)"},
        FailureCase{"tap scene.noSuchObject\n",
                    "step 1 failed: no scene controller is active (scene: Title) (line 1: tap)"},
        FailureCase{"tap Ui_Popup.plate[x]\n",
                    "step 1 failed: target Ui_Popup.plate[x] is not <screen>.plate[<data index>] (line 1: tap)"},
        FailureCase{"tap Ui_Popup.plate[0]\n", "step 1 failed: Ui_Popup shows no list plates (line 1: tap)"},
        FailureCase{"tap Ui_Popup.okTransform\n",
                    "step 1 failed: Ui_Popup.okTransform at (540, 1182) is covered by UiManager/ScreenRoot/Ui_Loading/loadingGauge/StartupBackdrop (line 1: tap)"},
        FailureCase{"hold Ui_Popup.okTransform long\n",
                    "step 1 failed: \"long\" is not a number of seconds (line 1: hold)", true},
        FailureCase{"debug Nope\n",
                    "step 1 failed: the debug panel has no operation \"Nope\" (it lists: DeleteLocalSaveData, "
                    "BackToTitle) (line 1: debug)"},
        FailureCase{"drag Ui_Popup.okTransform left 0\n",
                    "step 1 failed: drag offsets must be numbers (line 1: drag)", true},
        FailureCase{"drag Ui_Popup.okTransform nan 0\n",
                    "step 1 failed: drag offsets must be numbers (line 1: drag)", true},
        FailureCase{"tap-at 540 2000\n",
                    "step 1 failed: tap-at needs a point of the 1080 x 1920 canvas (line 1: tap-at)"},
        FailureCase{"tap-at middle 10\n",
                    "step 1 failed: tap-at needs a point of the 1080 x 1920 canvas (line 1: tap-at)"}));

}  // namespace
