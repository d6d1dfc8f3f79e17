// The framework's popups and overlays on their real templates (the built
// assets), driven by pointer and text events through the event system.
#include <algorithm>

#include "engine/input.h"
#include "engine/text.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "ui/ui_connecting.h"
#include "ui/ui_loading.h"
#include "ui/ui_popup.h"
#include "ui/ui_popup_image.h"
#include "ui/ui_popup_input_text.h"
#include "ui/ui_popup_text_scroll.h"
#include "ui_fixture.h"

using namespace Zenfold;
using engine::GameObject;

namespace {

// Opens the framework's popups by id through UiUtility, sends them taps and typed text, and checks
// what a player would see. Events go into the input queue and take effect when a frame is stepped,
// so a popup reacts through its real buttons, plate and panel rather than through direct calls.
// Most checks read three linked things: whether a screen is active, which popup the shared black
// plate is parented to, and the static list of open popup ids. Setup resets the input, the event
// system and that list, since they are static and would carry over from one test to the next.
class PopupTest : public uitest::UiTest {
 protected:
  std::string Root() const override { return RAID_ASSETS_DIR; }
  void SetUp() override {
    UiTest::SetUp();
    engine::Input::Reset();
    engine::EventSystem::Get().Reset();
    engine::EventSystem::Get().Install();
    // Some tests end with a popup still open, such as OkCallbackCanOpenTheNextMessageWithThePlate,
    // and the list is static, so it is emptied before each test.
    UiPopupBase::stackPopupUiid.clear();
    Manager("UI/UiManager");
    FillPools();
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, with the base fixture last.
    engine::EventSystem::Get().Uninstall();
    engine::EventSystem::Get().Reset();
    engine::Input::Reset();
    UiTest::TearDown();
  }
  // A real tap: press in one frame, release in the next.
  static void TapAt(engine::Vector2 at) {
    // Both events use the same point, and each gets its own frame. The second Step handles the
    // release, so callers can check the outcome as soon as this returns.
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, at));
    Step();
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, at));
    Step();
  }
  static void Tap(GameObject* o) {
    // A fatal assertion returns only from this helper. With a null object no tap is sent, the
    // failure is recorded, and the calling test goes on.
    ASSERT_NE(o, nullptr);
    TapAt(o->transform().WorldRect().Center());
  }
  // A corner of the screen that only the plate covers.
  static void TapPlate() { TapAt({30, 30}); }
  // Null means that no plate is shown, which is how the tests check that it went away with the
  // last popup.
  static Tarnel::UiBlackPlate* Plate() {
    return dynamic_cast<Tarnel::UiBlackPlate*>(UiUtility::GetUI(UI_ID::Ui_BlackPlate));
  }
  // Starts the popup but gives it no text or callbacks; the caller does that with OpenPopup or
  // OpenSimplePop. The plate flag is set on every call because a closed instance is reused, so no
  // test round depends on the value an earlier one left. Returns null if the screen can't be
  // started or has another type.
  static UiPopup* OpenMessage(bool closableByPlate = true) {
    auto* popup = dynamic_cast<UiPopup*>(UiUtility::StartUI(UI_ID::Ui_Popup));
    if (popup) popup->IsInvokeCloseByBlackPlate = closableByPlate;
    return popup;
  }
  static GameObject* Find(UiBase* screen, const char* name) { return screen->gameObject()->FindDeep(name); }
};

// ---------------------------------------------------------------- plate stack

TEST_F(PopupTest, OnePopupShowsThePlateBehindItUntilItCloses) {
  struct Case {
    const char* how;
    std::function<void(UiPopup*)> close;
  };
  // Three ways to close that must all leave the same end state. The label tells the failure
  // messages apart.
  const Case cases[] = {
      {"OK", [](UiPopup* p) { Tap(p->okTransform.get()); }},
      {"No", [](UiPopup* p) { Tap(p->noTransform.get()); }},
      {"plate", [](UiPopup*) { TapPlate(); }},
  };
  // Each round opens the popup again, so a close that left something behind, such as an extra id
  // in the list, also shows up in the next round.
  for (const Case& c : cases) {
    UiPopup* popup = OpenMessage();
    ASSERT_NE(popup, nullptr) << c.how;
    popup->OpenPopup(nullptr, nullptr, "本文", "");
    // Kept in a local because it is read again after the close, when Plate() gives null. The plate
    // object must outlive the close: it is switched off, not destroyed.
    Tarnel::UiBlackPlate* plate = Plate();
    ASSERT_NE(plate, nullptr) << c.how;
    EXPECT_EQ(plate->gameObject()->parent(), popup->gameObject()) << c.how;
    EXPECT_EQ(plate->gameObject()->GetSiblingIndex(), 0) << "drawn before the popup's content";
    // Its parent is now the popup, yet its rectangle must still be the whole 1080 by 1920 screen,
    // or taps at the edges would miss it.
    EXPECT_EQ(plate->gameObject()->transform().WorldRect(), (engine::Rect{0, 0, 1080, 1920})) << "still covers the screen";
    EXPECT_EQ(UiPopupBase::stackPopupUiid, std::vector<UI_ID>{UI_ID::Ui_Popup});
    c.close(popup);
    EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup)) << c.how;
    EXPECT_EQ(Plate(), nullptr) << "closed by " << c.how;
    EXPECT_FALSE(plate->gameObject()->activeInHierarchy());
    EXPECT_TRUE(UiPopupBase::stackPopupUiid.empty());
  }
}

TEST_F(PopupTest, PlateMovesBackBehindTheOlderPopupWhenTheNewestCloses) {
  // The older popup. Its text is passed as the start data, unlike the message popup, which gets
  // its text from a later call.
  auto* notice = dynamic_cast<UiPopupTextScroll*>(UiUtility::StartUI(UI_ID::Ui_PopupTextScroll, std::string("お知らせ本文")));
  ASSERT_NE(notice, nullptr);
  UiPopup* question = OpenMessage();
  ASSERT_NE(question, nullptr);
  question->OpenSimplePop(nullptr, "二つ目", "");
  ASSERT_NE(Plate(), nullptr);
  EXPECT_EQ(Plate()->gameObject()->parent(), question->gameObject());
  // Oldest first, newest last.
  EXPECT_EQ(UiPopupBase::stackPopupUiid, (std::vector<UI_ID>{UI_ID::Ui_PopupTextScroll, UI_ID::Ui_Popup}));

  // Inside the older popup's panel but beside the newest one: the plate lies
  // over the older popup, so the tap reaches the plate, not that panel.
  const engine::Vector2 besideNewest{540, 400};
  // These two checks guard the choice of point. If a changed layout moved a panel, the tap below
  // could hit something else and prove nothing.
  ASSERT_TRUE(notice->gameObject()->FindDeep("Panel")->transform().WorldRect().Contains(besideNewest));
  ASSERT_FALSE(question->gameObject()->FindDeep("Panel")->transform().WorldRect().Contains(besideNewest));
  TapAt(besideNewest);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup)) << "the tap closes the newest popup";
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_PopupTextScroll)) << "and only that one";
  ASSERT_NE(Plate(), nullptr);
  // The same rules hold after the move as after a first opening: child of the popup now on top, at
  // sibling index 0.
  EXPECT_EQ(Plate()->gameObject()->parent(), notice->gameObject());
  EXPECT_EQ(Plate()->gameObject()->GetSiblingIndex(), 0);

  TapPlate();
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_PopupTextScroll));
  EXPECT_EQ(Plate(), nullptr);
  EXPECT_TRUE(UiPopupBase::stackPopupUiid.empty());
}

TEST_F(PopupTest, PlateTapsAreIgnoredWhenTurnedOffOrPaused) {
  UiPopup* popup = OpenMessage(false);
  ASSERT_NE(popup, nullptr);
  // Counts the No answers over the whole test. The plate is tapped three times in all, and only
  // the last tap may raise it.
  int no = 0;
  popup->OpenPopup(nullptr, [&no] { ++no; }, "閉じない", "");
  TapPlate();
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Popup));
  EXPECT_EQ(no, 0) << "a popup that stays open does not answer No";

  // Changed while the popup is open, so the flag has to be read at the time of the tap, not at the
  // opening.
  popup->IsInvokeCloseByBlackPlate = true;
  Tap(popup->uiDetailText->gameObject());  // on the popup's own panel
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Popup)) << "the panel, drawn over the plate, takes the tap";
  pause_->AllPauseStart(UI_PAUSE);
  TapPlate();
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Popup)) << "a paused popup ignores the plate";
  pause_->AllPauseEnd();
  // The same tap that was ignored before now closes the popup, so ending the pause is enough to
  // bring the plate back into use.
  TapPlate();
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
  EXPECT_EQ(no, 1) << "closing from the plate answers No";
}

// ---------------------------------------------------------------- message popup

TEST_F(PopupTest, TitleFrameAndButtonsFollowTheCallForm) {
  UiPopup* popup = OpenMessage();
  ASSERT_NE(popup, nullptr);
  popup->OpenPopup(nullptr, nullptr, "質問", "確認");
  EXPECT_TRUE(popup->titleFrameRoot->activeSelf());
  EXPECT_EQ(popup->uiTitleText->text(), "確認");
  EXPECT_EQ(popup->uiDetailText->text(), "質問");
  EXPECT_TRUE(popup->okTransform->activeSelf());
  EXPECT_TRUE(popup->noTransform->activeSelf());
  // The order in this list matters, not just its size, because the buttons are addressed by
  // position.
  ASSERT_TRUE(popup->inputButton);
  EXPECT_EQ(popup->inputButton->buttons.size(), 2u);
  EXPECT_EQ(popup->inputButton->buttons[0]->gameObject(), popup->okTransform.get()) << "OK is position 0";
  EXPECT_EQ(popup->inputButton->buttons[1]->gameObject(), popup->noTransform.get()) << "No is position 1";

  // Called on the popup while it is still open: the second call must switch off what the first one
  // showed, here the title frame and the No button.
  popup->OpenSimplePop(nullptr, "お知らせ", "");
  EXPECT_FALSE(popup->titleFrameRoot->activeSelf());
  EXPECT_EQ(popup->uiTitleText->text(), "確認") << "the hidden title keeps its old text";
  EXPECT_TRUE(popup->okTransform->activeSelf());
  EXPECT_FALSE(popup->noTransform->activeSelf());
  // 540 is half of the 1080 wide screen. OK has to move there when No is hidden beside it.
  EXPECT_FLOAT_EQ(popup->okTransform->transform().WorldRect().Center().x, 540.f) << "a lone OK is centred";
}

TEST_F(PopupTest, ButtonsCloseFirstThenRunTheirCallback) {
  // One press with the counts it must give. Both counters are checked, so a button that also ran
  // the other one's callback would fail.
  struct Case {
    bool pressOk;
    int expectOk, expectNo;
  };
  for (const Case c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
    // Closing by the plate is off, which leaves the buttons as the only way out.
    UiPopup* popup = OpenMessage(false);
    ASSERT_NE(popup, nullptr);
    int ok = 0, no = 0;
    // Written inside the callbacks, so it holds the state at the moment they ran. It stays false
    // if neither ran.
    bool closedBefore = false;
    popup->OpenPopup([&] { ++ok; closedBefore = !UiUtility::IsActive(UI_ID::Ui_Popup); },
                     [&] { ++no; closedBefore = !UiUtility::IsActive(UI_ID::Ui_Popup); }, "はい/いいえ", "");
    Tap(c.pressOk ? popup->okTransform.get() : popup->noTransform.get());
    EXPECT_EQ(ok, c.expectOk);
    EXPECT_EQ(no, c.expectNo);
    EXPECT_TRUE(closedBefore) << "the popup is closed when its callback runs";
    EXPECT_EQ(Plate(), nullptr);
  }
}

TEST_F(PopupTest, OkCallbackCanOpenTheNextMessageWithThePlate) {
  UiPopup* first = OpenMessage(false);
  ASSERT_NE(first, nullptr);
  // Set by the callback, which runs inside the Step calls of the tap below, so it is ready once
  // Tap returns.
  UiPopup* second = nullptr;
  first->OpenSimplePop([&] {
    second = OpenMessage(false);
    if (second) second->OpenSimplePop(nullptr, "次のメッセージ", "");
  }, "最初", "");
  Tap(first->okTransform.get());
  // The callback reopens the instance whose button was just pressed. This works only because the
  // popup closes before it calls back: a close that came afterwards would shut the message just
  // opened.
  ASSERT_EQ(second, first) << "the closed instance is reused";
  EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Popup));
  EXPECT_EQ(second->uiDetailText->text(), "次のメッセージ");
  ASSERT_NE(Plate(), nullptr);
  EXPECT_EQ(Plate()->gameObject()->parent(), second->gameObject());
  // One entry, not two: the first opening was taken off the list before the second was added.
  EXPECT_EQ(UiPopupBase::stackPopupUiid, std::vector<UI_ID>{UI_ID::Ui_Popup});
}

// ---------------------------------------------------------------- input popup

TEST_F(PopupTest, InputLengthsAreCountedInUtf16Units) {
  using S = UiPopupInputText::InputTextErrorStatus;
  struct Case {
    const char* text;
    S expect;  // Max: accepted
  };
  // Six units are accepted and seven are not. Three characters outside the basic plane are 3 code
  // points but 3 x 2 = 6 units, so they just fit. The literals with "cd" and "de" are split in two
  // because a hex escape takes in every hex digit that follows it, and those letters are hex
  // digits.
  const Case cases[] = {
      {"", S::Empty},
      {"a", S::Max},
      {"abcdef", S::Max},
      {"abcdefg", S::OverText},
      {"ゆうしゃ", S::Max},
      {"ゆうしゃアルス", S::OverText},
      {"ab\xF0\x9F\x8D\xA3" "cd", S::Max},        // a surrogate pair counts two: 6 units
      {"abc\xF0\x9F\x8D\xA3" "de", S::OverText},  // 7 units in 6 code points
      {"\xF0\x9F\x8D\xA3\xF0\x9F\x8D\xA3\xF0\x9F\x8D\xA3", S::Max},
  };
  auto* popup = dynamic_cast<UiPopupInputText*>(UiUtility::StartUI(UI_ID::Ui_PopupInputText));
  ASSERT_NE(popup, nullptr);
  popup->IsInvokeCloseByBlackPlate = false;
  // Both lists are emptied in each round, so a check sees only what the current text caused.
  std::vector<S> errors;
  std::vector<std::string> decided;
  popup->ErrorCallback = [&](S s) { errors.push_back(s); };
  popup->DecideCallback = [&](const std::string& t) { decided.push_back(t); };
  for (const Case& c : cases) {
    errors.clear();
    decided.clear();
    // The tap gives the field its focus, which typed text needs. It is repeated each round because
    // the tap on the decide button lies in between.
    Tap(popup->textInputField->gameObject());
    ASSERT_TRUE(popup->textInputField->isFocused()) << c.text;
    // The popup stays open from case to case, so the last text would still be there and the new
    // one would be added to it.
    popup->textInputField->SetText("");
    engine::InputEvent typed;
    typed.type = engine::InputEvent::Type::TextInput;
    typed.text = c.text;
    engine::Input::Push(typed);
    Step();
    // The field takes in the whole text, even one that is too long. The length is judged only when
    // the player decides.
    ASSERT_EQ(popup->textInputField->text(), c.text);
    Tap(popup->decideInputText->gameObject());
    if (c.expect == S::Max) {
      EXPECT_EQ(decided, std::vector<std::string>{c.text});
      EXPECT_TRUE(errors.empty()) << c.text;
    } else {
      EXPECT_TRUE(decided.empty()) << c.text;
      // Exactly one error for each decision, and no decided text along with it.
      EXPECT_EQ(errors, std::vector<S>{c.expect}) << c.text;
    }
    EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_PopupInputText)) << "the popup stays open after a decision";
  }
}

TEST_F(PopupTest, InputShorterThanTheMinimumIsNotEnough) {
  using S = UiPopupInputText::InputTextErrorStatus;
  // The minimum is static and shared with other tests, so it is put back at the end. The checks in
  // between are non-fatal, so a failed one can't skip that line.
  const int keep = UiPopupInputText::MinTextStringNum;
  UiPopupInputText::MinTextStringNum = 2;
  EXPECT_EQ(UiPopupInputText::Validate("a"), S::NotEnoughText);
  EXPECT_EQ(UiPopupInputText::Validate("\xF0\x9F\x8D\xA3"), S::Max) << "one code point, two units";
  // No text at all is also below the minimum of 2, but it must be reported as Empty, so that check
  // has to come first.
  EXPECT_EQ(UiPopupInputText::Validate(""), S::Empty);
  UiPopupInputText::MinTextStringNum = keep;
}

TEST_F(PopupTest, InputFieldIsEmptiedAtEachStart) {
  auto* popup = dynamic_cast<UiPopupInputText*>(UiUtility::StartUI(UI_ID::Ui_PopupInputText));
  ASSERT_NE(popup, nullptr);
  popup->textInputField->SetText("たろう");
  UiUtility::EndUI(UI_ID::Ui_PopupInputText);
  // The same instance comes back, so the name set above would still show if the start did not
  // clear it.
  ASSERT_EQ(UiUtility::StartUI(UI_ID::Ui_PopupInputText), popup);
  EXPECT_EQ(popup->textInputField->text(), "");
}

// ---------------------------------------------------------------- image popup

TEST_F(PopupTest, ImagePagesWrapAroundBothWays) {
  // The test keeps its own hold on this data, to see at the end that the popup emptied it.
  auto data = std::make_shared<UiPopupImage::UiPopupImageCastData>();
  data->resourceType = UiPopupImage::UiPopupImageCastData::Type::Texture;
  // A second list of the same textures. It allows comparing by identity and still holds them after
  // the popup has cleared the data's list.
  std::vector<std::shared_ptr<engine::Texture>> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(engine::Texture::Create(8, 8, {0.2f * i, 0.5f, 0.8f, 1}));
    data->resource.emplace_back(pages.back());
  }
  auto* popup = dynamic_cast<UiPopupImage*>(UiUtility::StartUI(UI_ID::Ui_PopupImage, data));
  ASSERT_NE(popup, nullptr);
  // Only the image that matches the resource type is switched on.
  EXPECT_TRUE(popup->popupTexture->enabled());
  EXPECT_FALSE(popup->popupSprite->enabled());
  EXPECT_EQ(popup->scrollMaxSize, 3);
  EXPECT_EQ(popup->popupTexture->texture, pages[0]);
  // Page numbers after each tap, starting from page 0 of 3: 1, 2, then past the end back to 0.
  const int rights[] = {1, 2, 0};
  for (int expect : rights) {
    Tap(popup->rightButton->gameObject());
    EXPECT_EQ(popup->scrollIndex, expect);
    EXPECT_EQ(popup->popupTexture->texture, pages[expect]);
  }
  Tap(popup->leftButton->gameObject());
  EXPECT_EQ(popup->scrollIndex, 2) << "left from the first page shows the last";
  EXPECT_EQ(popup->popupTexture->texture, pages[2]);

  TapPlate();
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_PopupImage));
  EXPECT_TRUE(data->resource.empty()) << "the pages are let go at the end";
  EXPECT_EQ(popup->popupTexture->texture, nullptr);
}

TEST_F(PopupTest, ImagePopupShowsSprites) {
  auto data = std::make_shared<UiPopupImage::UiPopupImageCastData>();
  data->resourceType = UiPopupImage::UiPopupImageCastData::Type::Sprite;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = engine::Texture::Create(4, 4, engine::Color::White());
  sprite->rect = {0, 0, 4, 4};
  data->resource.emplace_back(sprite);
  auto* popup = dynamic_cast<UiPopupImage*>(UiUtility::StartUI(UI_ID::Ui_PopupImage, data));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->popupSprite->enabled());
  EXPECT_FALSE(popup->popupTexture->enabled());
  EXPECT_EQ(popup->popupSprite->sprite, sprite);
  // With a single page, the step from 0 to 1 wraps straight back to 0.
  Tap(popup->rightButton->gameObject());  // one page: stays on it
  EXPECT_EQ(popup->scrollIndex, 0);

  // Opened without its data it shows nothing and pages nowhere.
  UiUtility::EndUI(popup);
  ASSERT_EQ(UiUtility::StartUI(UI_ID::Ui_PopupImage), popup);
  // The count of 1 from the last opening must not survive. With no pages there is nothing to wrap
  // around, so a tap has to leave the index at 0.
  EXPECT_EQ(popup->scrollMaxSize, 0);
  Tap(popup->rightButton->gameObject());
  EXPECT_EQ(popup->scrollIndex, 0);
}

// ---------------------------------------------------------------- text, connecting, loading

TEST_F(PopupTest, ScrollingTextKeepsItsTextUnlessGivenANewOne) {
  auto* popup = dynamic_cast<UiPopupTextScroll*>(UiUtility::StartUI(UI_ID::Ui_PopupTextScroll, std::string("一つ目")));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->drawingText->text(), "一つ目");
  UiUtility::EndUI(popup);
  // No data, an empty string and a number: none of them is a text to show, so the popup keeps the
  // one it had.
  for (const UiObject& other : {UiObject{}, UiObject{std::string()}, UiObject{42}}) {
    ASSERT_EQ(UiUtility::StartUI(UI_ID::Ui_PopupTextScroll, other), popup);
    EXPECT_EQ(popup->drawingText->text(), "一つ目");
    UiUtility::EndUI(popup);
  }
}

TEST_F(PopupTest, ConnectingShowsItsBaseStringAndAnAddition) {
  auto* connecting = dynamic_cast<UiConnecting*>(UiUtility::StartUI(UI_ID::Ui_Connecting));
  ASSERT_NE(connecting, nullptr);
  EXPECT_EQ(connecting->connectingText->text(), "Connecting...");
  connecting->AddString("login");
  EXPECT_EQ(connecting->connectingText->text(), "Connecting...\n\r(login)");
  // The label is built again from the base string each time, so an empty addition removes the
  // earlier one instead of being added after it.
  connecting->AddString("");
  EXPECT_EQ(connecting->connectingText->text(), "Connecting...");
}

TEST_F(PopupTest, LoadingShowsTheLogoOrTheGauge) {
  auto* loading = dynamic_cast<UiLoading*>(UiUtility::StartUI(UI_ID::Ui_Loading));
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->loadingLogo->gameObject()->activeSelf());
  EXPECT_FALSE(loading->loadingGauge->gameObject()->activeSelf());
  // Started without data, the screen still has a data object, whose type is Text.
  ASSERT_TRUE(loading->castData);
  EXPECT_EQ(loading->castData->loadingUiType, UiLoading::UiLoadingType::Text);
  UiUtility::EndUI(loading);

  auto gauge = std::make_shared<UiLoading::UiLoadingCastData>();
  gauge->loadingUiType = UiLoading::UiLoadingType::Gauge;
  ASSERT_EQ(UiUtility::StartUI(UI_ID::Ui_Loading, gauge), loading);
  // The screen holds the very object it was given, not a copy.
  EXPECT_EQ(loading->castData, gauge);
  EXPECT_FALSE(loading->loadingLogo->gameObject()->activeSelf());
  EXPECT_TRUE(loading->loadingGauge->gameObject()->activeSelf());
  loading->SetGaugeValue(0.25f);
  EXPECT_FLOAT_EQ(loading->loadingGauge->value(), 0.25f);
}

}  // namespace
