// Button, toggle, slider, scroll view and input field, played with pushed input.
#include <cmath>

#include "engine/text.h"
#include "tests/widgets/widget_fixture.h"

using namespace engine;

namespace {

class ControlsTest : public widgettest::WidgetTest {
 protected:
  // A button with a solid image at `r`.
  Button* MakeButton(const char* name, Rect r, int* clicks) {
    auto* o = Box(name, r);
    auto* b = o->AddComponent<Button>();
    // The listener keeps the pointer, so the counter must outlive the taps on the button.
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

// The tolerance absorbs the rounding of tint factors; alpha is compared as well because the
// disabled tint changes it.
bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f &&
         std::fabs(a.a - b.a) < 0.01f;
}

// ---------------------------------------------------------------- Button

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractable) {
  int clicks = 0;
  Button* b = MakeButton("B", {100, 100, 300, 120}, &clicks);
  Tap(b->gameObject());
  EXPECT_EQ(clicks, 1);
  b->SetInteractable(false);
  Tap(b->gameObject());
  EXPECT_EQ(clicks, 1);
  b->SetInteractable(true);
  Tap(b->gameObject());
  EXPECT_EQ(clicks, 2);
  // A listener that removes all listeners (a popup rebinding its plate) is safe.
  b->onClick.AddListener([b] { b->onClick.RemoveAllListeners(); });
  // The first tap runs both listeners, which raises the count to 3 and then empties the list. The
  // second tap finds no listener, so the count stays at 3.
  Tap(b->gameObject());
  Tap(b->gameObject());
  EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, ButtonTintsItsGraphicByState) {
  Button* b = MakeButton("B", {100, 100, 300, 120}, nullptr);
  Image* img = b->gameObject()->GetComponent<Image>();
  img->color = {1, 0.5f, 0, 1};  // the author's colour
  Frame();
  Vector2 c = b->gameObject()->transform().WorldRect().Center();
  Down(c);
  EXPECT_EQ(b->state(), Selectable::State::Pressed);
  // Pressing multiplies the colour by about 0.78, so 0.5 becomes 0.39, and leaves alpha alone.
  EXPECT_TRUE(Near(img->color, Color{0.78f, 0.39f, 0, 1}));
  Up(c);
  EXPECT_TRUE(Near(img->color, Color{1, 0.5f, 0, 1})) << "back to the author's colour";
  b->SetInteractable(false);
  // The disabled tint darkens by the same factor and also halves alpha.
  EXPECT_TRUE(Near(img->color, Color{0.78f, 0.39f, 0, 0.5f}));
  b->SetInteractable(true);
  // The owner recolours it: the new colour is the base from then on.
  img->color = {0, 0, 1, 1};
  // A press and release makes the button tint and restore again, which would bring back the old
  // orange if the base colour were still the first one.
  Down(c);
  Up(c);
  EXPECT_TRUE(Near(img->color, Color{0, 0, 1, 1}));
}

// ---------------------------------------------------------------- Toggle

TEST_F(ControlsTest, ToggleFlipsAndShowsItsGraphic) {
  auto* o = Box("T", {100, 100, 100, 100});
  auto* check = Box("Check", {110, 110, 80, 80}, o);
  // The check covers the middle of the box, so it is taken out of hit testing to let the tap reach
  // the toggle's own image.
  check->GetComponent<Image>()->raycastTarget = false;
  auto* t = o->AddComponent<Toggle>();
  t->SetGraphic(check->GetComponent<Image>());
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The toggle is off, and its graphic must already be hidden before the first tap.
  EXPECT_FALSE(check->GetComponent<Image>()->enabled());
  Tap(o);
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->GetComponent<Image>()->enabled());
  Tap(o);
  EXPECT_FALSE(t->isOn());
  // This third change must leave no entry in seen, which therefore holds just the two taps.
  t->SetIsOnWithoutNotify(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, ToggleGroupKeepsExactlyOneOn) {
  auto* g = GameObject::Create("Group")->AddComponent<ToggleGroup>();
  Toggle* t[3];
  for (int i = 0; i < 3; ++i) {
    // The boxes start at x 100, 300 and 500 and are 150 wide, so they do not overlap and each tap
    // meets one toggle.
    t[i] = Box(("T" + std::to_string(i)).c_str(), {100.f + 200 * i, 100, 150, 150})->AddComponent<Toggle>();
    t[i]->SetGroup(g);
  }
  Tap(t[0]->gameObject());
  // Switching on the third toggle makes the group switch off the first.
  Tap(t[2]->gameObject());
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[2]->isOn());
  Tap(t[2]->gameObject());
  EXPECT_TRUE(t[2]->isOn()) << "the only one on cannot be switched off";
  // With this flag the group accepts having none on, so the same tap that had no effect above now
  // works.
  g->allowSwitchOff = true;
  Tap(t[2]->gameObject());
  EXPECT_FALSE(g->AnyOn());
}

// ---------------------------------------------------------------- Slider

// A horizontal slider at x 100..900 with a fill and a handle, value 0..100.
Slider* MakeSlider(Slider::Direction dir = Slider::Direction::LeftToRight) {
  bool vertical = dir == Slider::Direction::BottomToTop || dir == Slider::Direction::TopToBottom;
  auto* o = widgettest::WidgetTest::Box("Slider", vertical ? Rect{100, 100, 60, 800} : Rect{100, 100, 800, 60});
  auto* fillArea = GameObject::Create("FillArea", o);
  fillArea->transform().StretchToParent();
  auto* fill = GameObject::Create("Fill", fillArea);
  fill->AddComponent<Image>();
  auto* handleArea = GameObject::Create("HandleArea", o);
  handleArea->transform().StretchToParent();
  auto* handle = GameObject::Create("Handle", handleArea);
  // The handle is 40 pixels long along the track; the zero leaves its size across the track to the
  // anchors.
  handle->transform().sizeDelta = vertical ? Vector2{0, 40} : Vector2{40, 0};
  handle->AddComponent<Image>();
  auto* s = o->AddComponent<Slider>();
  s->direction = dir;
  s->SetRange(0, 100);
  s->SetFillRect(fill);
  s->SetHandleRect(handle);
  return s;
}

TEST_F(ControlsTest, SliderJumpsToTheTapAndFollowsTheDrag) {
  Slider* s = MakeSlider();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The track starts at x 100 and is 800 wide, so x 300 is (300 - 100) / 800 = 0.25 of the range.
  Tap(Vector2{300, 130});  // a quarter of the way
  EXPECT_NEAR(s->value(), 25, 0.01);
  // Grab the handle and drag it right by 400 pixels: +50.
  Rect h = s->handleRect()->transform().WorldRect();
  EXPECT_NEAR(h.Center().x, 300, 0.5);
  // 400 of 800 pixels are half of the range, which takes the value from 25 to 75.
  Drag(h.Center(), {400, 0}, 8);
  EXPECT_NEAR(s->value(), 75, 0.5);
  // The handle now stands at x 700, so this press lands on the bare track, and the drag then runs
  // far past its end.
  Drag({800, 130}, {1000, 0}, 4);
  EXPECT_EQ(s->value(), 100) << "clamped at the end";
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
}

TEST_F(ControlsTest, SliderValueRules) {
  Slider* s = MakeSlider();
  int calls = 0;
  s->onValueChanged.AddListener([&](float) { ++calls; });
  s->SetValue(150);
  EXPECT_EQ(s->value(), 100);
  // NaN compares false with both limits, so clamping alone would not reliably stop it; the old
  // value must stay.
  s->SetValue(std::nanf(""));
  EXPECT_EQ(s->value(), 100) << "a broken value is ignored";
  s->SetWholeNumbers(true);
  s->SetValue(41.6f);
  EXPECT_EQ(s->value(), 42);
  s->SetValue(42);
  // The two calls come from 150, clamped to 100, and from 41.6, rounded to 42. Setting 42 again
  // changes nothing and stays silent.
  EXPECT_EQ(calls, 2) << "no event without a change";
  s->SetValueWithoutNotify(10);
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(s->normalizedValue(), 0.1f, 1e-5);
}

// Checks where the fill and the handle sit at a value of 25 in each direction. Anchors grow to the
// right and downwards, so the reversed directions count from the far end: 1 - 0.25 = 0.75.
TEST_F(ControlsTest, SliderFillAndHandleFollowTheDirection) {
  struct Case { Slider::Direction dir; Vector2 fillMin, fillMax; Vector2 handleAt; } cases[] = {
      {Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}},
      {Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}},
      {Slider::Direction::TopToBottom, {0, 0}, {1, 0.25f}, {0, 0.25f}},
      {Slider::Direction::BottomToTop, {0, 0.75f}, {1, 1}, {0, 0.75f}},
  };
  for (auto& c : cases) {
    Slider* s = MakeSlider(c.dir);
    s->SetValue(25);
    Transform& f = s->fillRect()->transform();
    EXPECT_EQ(f.anchorMin, c.fillMin) << static_cast<int>(c.dir);
    EXPECT_EQ(f.anchorMax, c.fillMax) << static_cast<int>(c.dir);
    Transform& h = s->handleRect()->transform();
    bool vertical = c.dir == Slider::Direction::BottomToTop || c.dir == Slider::Direction::TopToBottom;
    // The position along the track is what follows the value, so just that axis is compared.
    EXPECT_FLOAT_EQ(vertical ? h.anchorMin.y : h.anchorMin.x, vertical ? c.handleAt.y : c.handleAt.x);
    // Tapping the handle's spot on the track gives the same value back.
    Vector2 at = h.gameObject()->transform().WorldRect().Center();
    // The handle's spot was noted before this line moves it away, so the tap has to bring the
    // value back from 90.
    s->SetValue(90);
    Tap(at);
    EXPECT_NEAR(s->value(), 25, 0.5) << static_cast<int>(c.dir);
    // The next slider may cover the same area, so this one must go before it could take the taps.
    World::Get().Clear();
  }
}

// ---------------------------------------------------------------- ScrollRect

// A vertical list: a 400 x 500 view at (100, 100) over content 2000 high.
struct ListView {
  // Both pointers refer to objects owned by the world and are dead after World::Clear.
  ScrollRect* scroll;
  GameObject* content;
};

// Pins the content to the start edge of the view, with the anchor and pivot on that edge. Its
// anchored position is therefore 0 at the start of the list and falls as the list scrolls: down to
// 500 - 2000 = -1500 vertically, or 400 - 2000 = -1600 horizontally.
ListView MakeList(ScrollRect::MovementType type, bool vertical = true) {
  auto* view = widgettest::WidgetTest::Box("View", {100, 100, 400, 500});
  view->AddComponent<RectMask>();
  auto* content = GameObject::Create("Content", view);
  auto& t = content->transform();
  if (vertical) {
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 0};
    t.pivot = {0.5f, 0};
    t.sizeDelta = {0, 2000};
  } else {
    t.anchorMin = {0, 0};
    t.anchorMax = {0, 1};
    t.pivot = {0, 0.5f};
    t.sizeDelta = {2000, 0};
  }
  // Keeps the content out of hit testing, so presses fall on the view behind it.
  content->AddComponent<Image>()->raycastTarget = false;
  auto* s = view->AddComponent<ScrollRect>();
  s->SetContent(content);
  s->vertical = vertical;
  s->horizontal = !vertical;
  s->movementType = type;
  return {s, content};
}

TEST_F(ControlsTest, ScrollFollowsTheFingerAfterTheThreshold) {
  ListView l = MakeList(ScrollRect::MovementType::Clamped);
  l.scroll->inertia = false;
  Down({300, 500});
  Move({300, 480});  // past the threshold: the drag starts here
  Move({300, 380});
  // The content follows from y 480, where the drag began, and not from the press at 500: 380 - 480
  // = -100. The 20 pixels spent on the threshold are not made up.
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, -100, 0.01);
  // Moves 50 pixels sideways as well, which must leave x untouched, and takes y to 300 - 480 =
  // -180.
  Move({350, 300});
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, -180, 0.01);
  EXPECT_EQ(l.content->transform().anchoredPosition.x, 0) << "a vertical view never moves sideways";
  Up({350, 300});
  Wait(0.5f);
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, -180, 0.01) << "no inertia: it stays";
}

TEST_F(ControlsTest, FlickKeepsMovingAndSlowsDown) {
  ListView l = MakeList(ScrollRect::MovementType::Elastic);
  Drag({300, 500}, {0, -300}, 6);  // fast upward flick
  float released = l.content->transform().anchoredPosition.y;
  std::vector<float> steps;
  float prev = released;
  for (int i = 0; i < 120; ++i) {
    Frame();
    float y = l.content->transform().anchoredPosition.y;
    // Scrolling down the list lowers y, so a positive step means that the glide continues in the
    // direction of the flick.
    steps.push_back(prev - y);
    prev = y;
  }
  EXPECT_LT(prev, released - 100) << "it glides on after the release";
  // Each step may exceed the one before by at most 0.01, which leaves room for rounding.
  for (size_t i = 1; i < 30; ++i) EXPECT_LE(steps[i], steps[i - 1] + 0.01f) << "it slows down, frame " << i;
  EXPECT_GT(steps[0], 0);
  Wait(6);
  // The comparison is exact, so the speed must end at zero and not merely become small.
  EXPECT_EQ(l.scroll->velocity(), (Vector2{0, 0})) << "and comes to rest";
}

TEST_F(ControlsTest, ClampedStopsAtTheEdgesElasticSpringsBack) {
  {
    ListView l = MakeList(ScrollRect::MovementType::Clamped);
    Drag({300, 200}, {0, 300}, 6);  // pull down past the top
    Wait(1);
    EXPECT_EQ(l.content->transform().anchoredPosition.y, 0);
    // 3000 pixels are twice the scroll range, so the content has to stop at 500 - 2000 = -1500.
    Drag({300, 550}, {0, -3000}, 6);  // far past the bottom
    Wait(2);
    EXPECT_NEAR(l.content->transform().anchoredPosition.y, -1500, 0.01) << "content bottom on the view bottom";
    // Removes the first list, which lies in the same place as the one built next.
    World::Get().Clear();
  }
  {
    ListView l = MakeList(ScrollRect::MovementType::Elastic);
    // The last argument keeps the finger down, so the overstretched position can be read before
    // the spring pulls it back.
    Drag({300, 200}, {0, 300}, 6, false);  // hold it pulled down
    float pulled = l.content->transform().anchoredPosition.y;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 300 - 20) << "the rubber band gives less than the finger";
    // Releases at 200 + 300 = 500, where the finger already is, so that no further movement is
    // added.
    Up({300, 500});
    Wait(1.5f);
    EXPECT_NEAR(l.content->transform().anchoredPosition.y, 0, 0.5) << "sprung back";
  }
}

TEST_F(ControlsTest, NormalizedPositionMapsTheScrollRange) {
  ListView l = MakeList(ScrollRect::MovementType::Clamped);
  Frame();
  EXPECT_FLOAT_EQ(l.scroll->verticalNormalizedPosition(), 1) << "top shown";
  l.scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, -1500, 0.01);
  EXPECT_NEAR(l.scroll->verticalNormalizedPosition(), 0, 1e-5);
  l.scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, -750, 0.01);
  // Moves the content directly, past the setters of the scroll view. The normalized value must
  // follow at once, while the event waits for the next frame.
  l.content->transform().anchoredPosition.y = -300;
  EXPECT_NEAR(l.scroll->verticalNormalizedPosition(), 0.8f, 1e-5);
  std::vector<Vector2> seen;
  // The listener is added after the move and still hears of it, because the change is noticed
  // during the frame.
  l.scroll->onValueChanged.AddListener([&](Vector2 p) { seen.push_back(p); });
  Frame();
  ASSERT_EQ(seen.size(), 1u) << "one event after the content moved";
  EXPECT_NEAR(seen[0].y, 0.8f, 1e-5);
  Frame();
  EXPECT_EQ(seen.size(), 1u) << "none while it rests";
  World::Get().Clear();

  // Horizontally the scale runs the other way round: 0 is the left start and 1 the right end at
  // -1600.
  ListView h = MakeList(ScrollRect::MovementType::Clamped, false);
  EXPECT_FLOAT_EQ(h.scroll->horizontalNormalizedPosition(), 0) << "left edge shown";
  h.scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(h.content->transform().anchoredPosition.x, -1600, 0.01);
}

TEST_F(ControlsTest, WheelScrollsBySensitivityAndClamps) {
  ListView l = MakeList(ScrollRect::MovementType::Clamped);
  l.scroll->scrollSensitivity = 50;
  // One wheel step moves the content by the sensitivity, so -2 * 50 gives -100.
  Wheel({300, 300}, -2);  // towards the user: further down the list
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, -100, 0.01);
  // 5 * 50 = 250 would take the content from -100 to 150, past its start, so it stops at 0.
  Wheel({300, 300}, 5);
  EXPECT_NEAR(l.content->transform().anchoredPosition.y, 0, 0.01) << "clamped at the top";
}

TEST_F(ControlsTest, ButtonInsideAScrollViewClicksOnTapNotOnDrag) {
  ListView l = MakeList(ScrollRect::MovementType::Clamped);
  int clicks = 0;
  auto* row = Box("Row", {100, 100, 400, 100}, l.content);
  row->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Tap(Vector2{300, 150});
  EXPECT_EQ(clicks, 1);
  // The press starts on the button, but once the threshold is passed the scroll view takes over
  // the gesture and the release no longer counts as a click.
  Drag({300, 150}, {0, -200}, 5);
  EXPECT_EQ(clicks, 1) << "the drag scrolled instead";
  // The limit is looser than the 200 pixels dragged, since the way up to the start of the drag
  // does not move the content.
  EXPECT_LT(l.content->transform().anchoredPosition.y, -100);
}

TEST_F(ControlsTest, RowsOutsideTheViewportCannotBeTapped) {
  ListView l = MakeList(ScrollRect::MovementType::Clamped);
  int clicks = 0;
  // Content y 550..650: below the view's bottom (world 600) while the list is at the top.
  auto* row = Box("Row", {100, 650, 400, 100}, l.content);
  row->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The point lies inside the row, which spans y 650 to 750, but below the view's edge at 600.
  Tap(Vector2{300, 700});
  EXPECT_EQ(clicks, 0) << "clipped by the viewport's mask";
  // Shifts the row up to y 450 to 550, so the next tap at 500 hits its middle inside the view.
  l.content->transform().anchoredPosition.y = -200;
  Frame();
  Tap(Vector2{300, 500});
  EXPECT_EQ(clicks, 1) << "scrolled into view";
}

// ---------------------------------------------------------------- InputField

struct Field {
  InputField* field;
  Text* label;
  Text* placeholder;
};

// Builds a field with separate texts for the content and the placeholder. Both are taken out of
// hit testing, so a tap reaches the field's own box. With the default limit of 0 the length is not
// restricted.
Field MakeField(int limit = 0) {
  auto* o = widgettest::WidgetTest::Box("Field", {100, 100, 800, 100});
  auto* textObj = GameObject::Create("Text", o);
  textObj->transform().StretchToParent();
  auto* label = textObj->AddComponent<Text>();
  label->raycastTarget = false;
  auto* phObj = GameObject::Create("Placeholder", o);
  phObj->transform().StretchToParent();
  auto* ph = phObj->AddComponent<Text>();
  ph->SetText("名前を入力");
  ph->raycastTarget = false;
  auto* f = o->AddComponent<InputField>();
  f->characterLimit = limit;
  f->SetTextComponent(label);
  f->SetPlaceholder(ph);
  return {f, label, ph};
}

TEST_F(ControlsTest, TapFocusesAndTypingEdits) {
  Field f = MakeField();
  std::vector<std::string> changes, ends;
  f.field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  f.field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  // Text input sent while no field has the focus must be dropped and not kept for the next one.
  TypeText("x");
  EXPECT_EQ(f.field->text(), "") << "not focused: typing goes nowhere";
  EXPECT_TRUE(f.placeholder->enabled());
  Tap(f.field->gameObject());
  EXPECT_TRUE(f.field->isFocused());
  EXPECT_TRUE(Input::TextInputActive());
  TypeText("ゆう");
  TypeText("しゃ");
  EXPECT_EQ(f.field->text(), "ゆうしゃ");
  EXPECT_EQ(f.label->text(), "ゆうしゃ");
  EXPECT_FALSE(f.placeholder->enabled());
  Key(kKeyBackspace);
  EXPECT_EQ(f.field->text(), "ゆうし");
  // Two steps left from the end of three characters put the caret behind the first, which is where
  // the next text must go.
  Key(kKeyLeft);
  Key(kKeyLeft);
  TypeText("ー");
  EXPECT_EQ(f.field->text(), "ゆーうし") << "typed at the caret";
  // One event per edit, carrying the whole new text; moving the caret raises none.
  EXPECT_EQ(changes, (std::vector<std::string>{"ゆう", "ゆうしゃ", "ゆうし", "ゆーうし"}));
  // The field ends at y 200, so this tap is well outside it and takes the focus away, which
  // reports the final text once.
  Tap(Vector2{500, 1500});  // elsewhere
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_FALSE(Input::TextInputActive());
  EXPECT_EQ(ends, (std::vector<std::string>{"ゆーうし"}));
  Tap(f.field->gameObject());
  Key(kKeyReturn);
  EXPECT_FALSE(f.field->isFocused()) << "Return ends editing a single-line field";
  // Ending without a change is reported as well, so the second session adds an entry.
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(ControlsTest, ImeCompositionShowsUnderlinedUntilCommitted) {
  Field f = MakeField();
  Tap(f.field->gameObject());
  TypeText("名");
  // The label must show the committed text with the composition inserted, while text() still
  // returns the committed part alone.
  Compose("まえ", 2);
  EXPECT_EQ(f.field->text(), "名") << "the composition is not text yet";
  EXPECT_EQ(f.label->text(), "名まえ") << "but it is shown at the caret";
  auto underline = f.field->CompositionUnderline();
  ASSERT_EQ(underline.size(), 1u);
  // In the shown text, index 0 is the committed character and 1 and 2 are the composition, so the
  // line must run from the left edge of 1 to the right edge of 2.
  Rect first = f.label->CharacterWorldRect(1), last = f.label->CharacterWorldRect(2);
  EXPECT_NEAR(underline[0].x, first.x, 0.5);
  EXPECT_NEAR(underline[0].x + underline[0].w, last.x + last.w, 0.5);
  EXPECT_GT(underline[0].y, first.y + first.h / 2) << "below the characters' middle";
  // The key must not delete the committed character while a composition is open.
  Key(kKeyBackspace);
  EXPECT_EQ(f.field->text(), "名") << "editing keys belong to the IME while it composes";
  // An empty composition closes it. The committed characters then arrive as ordinary typed text,
  // so they must appear once and not twice.
  Compose("", 0);
  TypeText("前");
  EXPECT_EQ(f.field->text(), "名前");
  EXPECT_EQ(f.label->text(), "名前");
  EXPECT_TRUE(f.field->CompositionUnderline().empty());
  // Editing ends with a composition still open: it stays as text.
  Compose("です", 2);
  // Moving the focus away must take the open composition into the text instead of dropping it.
  Tap(Vector2{500, 1500});
  EXPECT_EQ(f.field->text(), "名前です");
}

TEST_F(ControlsTest, LimitCountsUtf16UnitsAndKeepsSurrogatePairsWhole) {
  const std::string kichi = "\xF0\xA0\xAE\xB7";  // 𠮷, two UTF-16 units
  Field f = MakeField(6);
  // The five kana below take one unit each and the pair takes two: 5 + 2 = 7 passes the limit of
  // 6, while 4 + 2 after the backspace fits exactly.
  Tap(f.field->gameObject());
  TypeText("あいうえお");
  TypeText(kichi);
  EXPECT_EQ(f.field->text(), "あいうえお") << "the pair would make 7 units: refused whole";
  Key(kKeyBackspace);
  TypeText(kichi);
  EXPECT_EQ(f.field->text(), "あいうえ" + kichi);
  EXPECT_EQ(Utf16Length(f.field->text()), 6);
  // One key press removes two units here, because deleting half of the pair would leave invalid
  // text.
  Key(kKeyBackspace);
  EXPECT_EQ(f.field->text(), "あいうえ") << "backspace removes the whole pair";
  // Four units are in place, so just two of the five typed characters fit.
  TypeText("かきくけこ");
  EXPECT_EQ(f.field->text(), "あいうえかき") << "long input is cut at the limit";
  // The limit holds for text set by code as well as for typed text.
  f.field->SetText("1234567");
  EXPECT_EQ(f.field->text(), "123456");
}

TEST_F(ControlsTest, InputIsFilteredAndShownLiterally) {
  Field f = MakeField();
  Tap(f.field->gameObject());
  // The control characters are dropped one by one, and the letters around them in the same input
  // are kept.
  TypeText("a\tb\nc\r");
  EXPECT_EQ(f.field->text(), "abc") << "no control characters in a single-line field";
  TypeText("<color=red>x");
  // PlainText is what remains after markup has been interpreted, so the tag must still be there in
  // full.
  EXPECT_EQ(f.label->PlainText(), U"abc<color=red>x") << "typed markup is not markup";
}

TEST_F(ControlsTest, UnusableFieldIgnoresTapsAndClosingEndsEditing) {
  Field f = MakeField();
  f.field->SetInteractable(false);
  Tap(f.field->gameObject());
  EXPECT_FALSE(f.field->isFocused());
  f.field->SetInteractable(true);
  Tap(f.field->gameObject());
  ASSERT_TRUE(f.field->isFocused());
  // The screen holding it closes: text input must not stay on.
  f.field->gameObject()->SetActive(false);
  // Deactivating the object must end editing at once, with no frame or tap in between, and switch
  // off the text input of the platform.
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_FALSE(Input::TextInputActive());
}

TEST_F(ControlsTest, CaretBlinksWhileFocused) {
  Field f = MakeField();
  Tap(f.field->gameObject());
  int on = 0, off = 0;
  // Counts shown and hidden frames over 120 frames. Asking for more than 20 of both proves the
  // blinking without fixing its exact rhythm.
  for (int i = 0; i < 120; ++i) {
    Frame();
    (f.field->CaretVisibleNow() ? on : off)++;
  }
  EXPECT_GT(on, 20);
  EXPECT_GT(off, 20);
  Rect c;
  // The rectangle is filled in by the call, and its result must be checked before the height is
  // used.
  ASSERT_TRUE(f.field->CaretRect(c));
  EXPECT_GT(c.h, 30);
}

// ---------------------------------------------------------------- templates

TEST_F(ControlsTest, WidgetsReadTheirTemplateFields) {
  // The values expected below are those written in this template, so the two have to be changed
  // together.
  GameObject* demo = ObjectTemplate::Instantiate("Widgets/Demo");
  ASSERT_NE(demo, nullptr);
  Frame();
  GameObject* panel = demo->Find("Panel");
  auto* toggle = panel->Find("Toggle")->GetComponent<Toggle>();
  EXPECT_TRUE(toggle->isOn());
  // The next two checks show that references to other objects in the template are resolved to the
  // matching components.
  EXPECT_EQ(toggle->graphic(), panel->Find("Toggle/Box/Check")->GetComponent<Image>());
  EXPECT_EQ(toggle->targetGraphic(), panel->Find("Toggle/Box")->GetComponent<Image>());
  auto* slider = panel->Find("Slider")->GetComponent<Slider>();
  EXPECT_EQ(slider->maxValue(), 100);
  EXPECT_EQ(slider->value(), 65);
  EXPECT_TRUE(slider->wholeNumbers());
  EXPECT_EQ(slider->fillRect(), panel->Find("Slider/FillArea/Fill"));
  // The loaded value must already have reached the fill: 65 of 100 puts its right anchor at 0.65.
  EXPECT_FLOAT_EQ(slider->fillRect()->transform().anchorMax.x, 0.65f);
  auto* scroll = panel->Find("ScrollView")->GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content(), panel->Find("ScrollView/Viewport/Content"));
  EXPECT_EQ(scroll->viewport(), panel->Find("ScrollView/Viewport"));
  EXPECT_FALSE(scroll->horizontal);
  auto* field = panel->Find("InputField")->GetComponent<InputField>();
  EXPECT_EQ(field->textComponent(), panel->Find("InputField/Text")->GetComponent<Text>());
  auto* off = panel->Find("offButton")->GetComponent<Button>();
  EXPECT_FALSE(off->interactable());
  auto* title = panel->Find("TitleBand/Title")->GetComponent<Text>();
  EXPECT_EQ(title->fontStyle(), Text::FontStyle::Bold);
  EXPECT_EQ(title->alignment(), Text::Alignment::MiddleCenter);
  EXPECT_EQ(panel->Find("Truncated/Label")->GetComponent<Text>()->overflow(), Text::Overflow::Truncate);
}

}  // namespace
