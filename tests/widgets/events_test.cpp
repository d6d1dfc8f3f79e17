// The event system: hit tests in drawing order (layers, masks, raycast targets),
// dispatch to the nearest handler, click versus drag, enter/exit, wheel and
// selection - all through pushed input and stepped frames.
#include <functional>
#include <string>
#include <vector>

#include "tests/widgets/widget_fixture.h"

using namespace engine;

namespace {

// One log serves every component below, so entries stand in dispatch order across objects. The
// static is built on first use and lives until the program ends, so entries outlast a test unless
// they are cleared.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Records every pointer event it gets as "<object>.<event>".
class Recorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                 public IPointerEnterHandler, public IPointerExitHandler, public IBeginDragHandler,
                 public IDragHandler, public IEndDragHandler, public IScrollHandler {
  ENGINE_COMPONENT(Recorder)
 public:
  // Optional hook, tested before the call because calling an empty std::function throws. It runs
  // after "down" is logged, so that entry exists even when the hook destroys the object.
  std::function<void()> onDown;
  void OnPointerDown(const PointerEventData&) override { Add("down"); if (onDown) onDown(); }
  void OnPointerUp(const PointerEventData&) override { Add("up"); }
  void OnPointerClick(const PointerEventData&) override { Add("click"); }
  void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
  void OnPointerExit(const PointerEventData&) override { Add("exit"); }
  void OnBeginDrag(const PointerEventData&) override { Add("begindrag"); }
  void OnDrag(const PointerEventData&) override { Add("drag"); }
  void OnEndDrag(const PointerEventData&) override { Add("enddrag"); }
  // The cast drops any fraction: a delta of 2 logs "scroll2" and -1 logs "scroll-1", but 0.5 would
  // log "scroll0".
  void OnScroll(const PointerEventData& e) override { Add("scroll" + std::to_string(static_cast<int>(e.scrollDelta.y))); }

 private:
  void Add(const std::string& what) { Log().push_back(gameObject()->name() + "." + what); }
};

// Only clicks, to see which object a press belongs to.
class ClickOnly : public Component, public IPointerClickHandler {
  ENGINE_COMPONENT(ClickOnly)
 public:
  void OnPointerClick(const PointerEventData&) override { Log().push_back(gameObject()->name() + ".click"); }
};

class Selectee : public Component, public ISelectHandler, public IDeselectHandler, public IPointerDownHandler {
  ENGINE_COMPONENT(Selectee)
 public:
  void OnSelect() override { Log().push_back(gameObject()->name() + ".select"); }
  void OnDeselect() override { Log().push_back(gameObject()->name() + ".deselect"); }
  // Selecting happens on the press, not on the click. A second press calls SetSelected with the
  // object already selected, which must not log another select.
  void OnPointerDown(const PointerEventData&) override { EventSystem::Get().SetSelected(gameObject()); }
};

// Press and release without click handling.
struct PressProbe : Component, IPointerDownHandler, IPointerUpHandler {
  ENGINE_COMPONENT(PressProbe)
  void OnPointerDown(const PointerEventData&) override { Log().push_back("Row.down"); }
  // The name is written out instead of read from the object, so these entries are right only on an
  // object called "Row".
  void OnPointerUp(const PointerEventData&) override { Log().push_back("Row.up"); }
};

// Key and text input.
struct Keys : Component, ITextInputHandler {
  ENGINE_COMPONENT(Keys)
  void OnTextInput(const std::string& t) override { Log().push_back(gameObject()->name() + ".text:" + t); }
  // The text and the number are joined with "@", so Compose("か", 1) on B is logged as
  // "B.edit:か@1".
  void OnTextEditing(const std::string& t, int c) override {
    Log().push_back(gameObject()->name() + ".edit:" + t + "@" + std::to_string(c));
  }
  void OnKeyDown(int k) override { Log().push_back(gameObject()->name() + ".key:" + std::to_string(k)); }
};

class EventsTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Each test compares against the log from its own start, so whatever an earlier test left
    // behind has to go first.
    Log().clear();
  }
  // Returns copies of the entries ending in the suffix, in log order. Keep the leading dot:
  // ".drag" matches only "List.drag", while "drag" would also match "List.begindrag" and
  // "List.enddrag". The size is tested first because the unsigned subtraction would wrap for an
  // entry shorter than the suffix.
  static std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& e : Log())
      if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(e);
    return out;
  }
  // Compares the whole entry, object name included, where Only looks just at the ending.
  static bool Logged(const std::string& entry) { return std::find(Log().begin(), Log().end(), entry) != Log().end(); }
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- hit tests

struct HitCase {
  const char* what;
  // Called inside the loop, not when the table is filled, so only one case's objects exist at a
  // time. The lambdas hold the rectangles by reference and must not outlive the test.
  std::function<void()> build;
  Vector2 point;
  const char* expected;  // name of the hit object, "" for none
};

TEST_F(EventsTest, TopmostGraphicInDrawingOrderIsHit) {
  // Left spans x 100 to 400 and right 250 to 550, so the point at x 300 lies in both and the one
  // at x 150 only in the left.
  const Rect left{100, 100, 300, 300}, right{250, 100, 300, 300};  // overlap x 250..400
  HitCase cases[] = {
      {"later sibling draws over earlier", [&] { Box("A", left); Box("B", right); }, {300, 200}, "B"},
      {"outside the overlap", [&] { Box("A", left); Box("B", right); }, {150, 200}, "A"},
      {"a higher canvas layer draws over later objects",
       [&] { Box("A", left)->AddComponent<Canvas>()->sortingOrder = 5; Box("B", right); }, {300, 200}, "A"},
      {"a negative layer sits below the base layer",
       [&] { Box("A", left); Box("B", right)->AddComponent<Canvas>()->sortingOrder = -1; }, {300, 200}, "A"},
      {"a child draws over its parent",
       [&] { auto* a = Box("A", {100, 100, 400, 400}); Box("Child", {200, 200, 100, 100}, a); }, {250, 250}, "Child"},
      {"a child drawn over a later root's layer loses to that layer",
       [&] {
         // The point (250, 250) lies in all three boxes. Child beats A by being nested in it, yet
         // Top wins with order 1 against the base layer: the layer is weighed before the place in
         // the tree.
         auto* a = Box("A", {100, 100, 400, 400});
         Box("Child", {200, 200, 100, 100}, a);
         Box("Top", {150, 150, 300, 300})->AddComponent<Canvas>()->sortingOrder = 1;
       },
       {250, 250}, "Top"},
      {"raycastTarget off lets the pointer through",
       [&] { Box("A", left); Box("B", right)->GetComponent<Image>()->raycastTarget = false; }, {300, 200}, "A"},
      {"an inactive object is not there",
       [&] { Box("A", left); Box("B", right)->SetActive(false); }, {300, 200}, "A"},
      {"a disabled graphic is not there",
       [&] { Box("A", left); Box("B", right)->GetComponent<Image>()->SetEnabled(false); }, {300, 200}, "A"},
      {"a mask clips its children's hits",
       [&] {
         // Back fills the canvas to catch what the mask turns away. View ends at y 300 and Row
         // reaches from 250 to 450, so the point at y 350 is inside Row's rectangle but outside
         // the mask.
         Box("Back", {0, 0, 1080, 1920});
         auto* view = Box("View", {100, 100, 200, 200});
         view->GetComponent<Image>()->raycastTarget = false;
         view->AddComponent<RectMask>();
         Box("Row", {100, 250, 200, 200}, view);  // half of it hangs below the view
       },
       {200, 350}, "Back"},
      {"inside the mask the child is hit",
       [&] {
         Box("Back", {0, 0, 1080, 1920});
         auto* view = Box("View", {100, 100, 200, 200});
         view->AddComponent<RectMask>();
         // At y 270 Row and View overlap. View's image is still a raycast target here, so Row has
         // to win as the child drawn over it.
         Box("Row", {100, 250, 200, 200}, view);
       },
       {200, 270}, "Row"},
      {"nothing there", [&] { Box("A", left); }, {900, 900}, ""},
  };
  for (auto& c : cases) {
    c.build();
    GameObject* hit = EventSystem::Get().ObjectUnderPoint(c.point);
    // No hit gives a null pointer, which is turned into "" to match the table. The name is read
    // before the world is cleared.
    EXPECT_EQ(hit ? hit->name() : std::string(), c.expected) << c.what;
    // The cases reuse names such as "A" and "B", so leftovers from one case could answer for the
    // next.
    World::Get().Clear();
  }
}

TEST_F(EventsTest, RaycastAllListsEveryHitTopmostFirst) {
  Box("A", {0, 0, 500, 500});
  auto* b = Box("B", {0, 0, 500, 500});
  Box("C", {0, 0, 100, 100}, b);
  Box("D", {0, 0, 500, 500})->AddComponent<Canvas>()->sortingOrder = -3;
  Names names;
  // The point is inside all four boxes. C comes before its parent B, B before its earlier sibling
  // A, and D last: it was created last, but its order of -3 outweighs that.
  for (GameObject* o : EventSystem::Get().RaycastAll({50, 50})) names.push_back(o->name());
  EXPECT_EQ(names, (Names{"C", "B", "A", "D"}));
}

// ---------------------------------------------------------------- dispatch

TEST_F(EventsTest, EventsBubbleToTheNearestHandler) {
  auto* parent = Box("Parent", {100, 100, 400, 400});
  parent->AddComponent<Recorder>();
  auto* icon = Box("Icon", {150, 150, 100, 100}, parent);  // a graphic without handlers
  auto* own = Box("Own", {300, 300, 100, 100}, parent);
  own->AddComponent<Recorder>();
  (void)icon;
  // This point is on Icon, which has no handler, so the search climbs to Parent. The later tap at
  // (350, 350) is on Own, where the climb stops at once.
  Tap(Vector2{200, 200});
  EXPECT_EQ(Only(".down"), (Names{"Parent.down"}));
  EXPECT_EQ(Only(".click"), (Names{"Parent.click"}));
  Log().clear();
  Tap(Vector2{350, 350});
  EXPECT_EQ(Only(".down"), (Names{"Own.down"})) << "the nearest handler takes it, the parent does not";
  EXPECT_EQ(Only(".click"), (Names{"Own.click"}));
}

TEST_F(EventsTest, DisabledHandlerIsSkipped) {
  auto* parent = Box("Parent", {100, 100, 400, 400});
  parent->AddComponent<Recorder>();
  auto* child = Box("Child", {150, 150, 100, 100}, parent);
  // The child's image stays enabled and is still what the pointer hits. Only its handler is passed
  // over, so the event climbs on to the parent.
  child->AddComponent<Recorder>()->SetEnabled(false);
  Tap(Vector2{200, 200});
  EXPECT_EQ(Only(".click"), (Names{"Parent.click"}));
}

TEST_F(EventsTest, TopmostGraphicBlocksWhatIsBelow) {
  Box("Button", {100, 100, 400, 400})->AddComponent<Recorder>();
  // Handlers are sought from the hit object upwards through its parents, never in graphics lying
  // underneath. Cover is a sibling of Button, so the press finds nobody.
  Box("Cover", {0, 0, 1080, 1920});  // a dimming plate without handlers
  Tap(Vector2{200, 200});
  EXPECT_TRUE(Only(".click").empty());
  EXPECT_TRUE(Only(".down").empty());
}

TEST_F(EventsTest, ClickNeedsTheReleaseOnThePressedObject) {
  Box("A", {100, 100, 200, 200})->AddComponent<Recorder>();
  Box("B", {400, 100, 200, 200})->AddComponent<Recorder>();
  Down({150, 150});
  // Recorder also handles drags, so a move this long can add drag entries. The checks filter by
  // suffix and are not disturbed by them.
  Move({450, 150});
  Up({450, 150});
  EXPECT_EQ(Only(".down"), (Names{"A.down"}));
  EXPECT_EQ(Only(".up"), (Names{"A.up"})) << "the release goes to the object that took the press";
  EXPECT_TRUE(Only(".click").empty());
  // Leaving and coming back before the release still clicks.
  Log().clear();
  // ClickOnly handles no drags, so the long way out and back starts none on C that would cost it
  // the click.
  Box("C", {100, 500, 200, 200})->AddComponent<ClickOnly>();
  Down({150, 550});
  Move({800, 1500});
  Move({150, 550});
  Up({150, 550});
  EXPECT_EQ(Only(".click"), (Names{"C.click"})) << "an object with only a click handler owns the press too";
}

TEST_F(EventsTest, DragPastTheThresholdCancelsTheInnerPress) {
  auto* list = Box("List", {100, 100, 600, 600});
  list->AddComponent<Recorder>();
  auto* row = Box("Row", {100, 100, 600, 100}, list);
  // The row handles presses and clicks but not drags.
  row->AddComponent<ClickOnly>();
  row->AddComponent<PressProbe>();

  // Below the threshold: a tap, not a drag.
  Down({200, 150});
  // The pointer moves by (5, 3), just under 6 units, which must still count as a tap.
  Move({205, 153});
  Up({205, 153});
  // The full log pins the order: up comes before click. Row has no enter or exit handler, so List,
  // its parent, gets both.
  EXPECT_EQ(Log(), (Names{"List.enter", "Row.down", "Row.up", "Row.click", "List.exit"}));

  Log().clear();
  Down({200, 150});
  Move({200, 155});
  EXPECT_TRUE(Only(".begindrag").empty());
  // Now 25 units from the press, against 5 after the move before. List begins the drag because Row
  // has no drag handler of its own.
  Move({200, 175});
  EXPECT_EQ(Only(".begindrag"), (Names{"List.begindrag"}));
  EXPECT_EQ(Only(".up"), (Names{"Row.up"})) << "the row's press ends when the list takes the drag";
  Move({200, 300});
  Up({200, 300});
  // Three moves but two drag entries: the first one stayed below the threshold and gives none.
  EXPECT_EQ(Only(".drag").size(), 2u);
  EXPECT_EQ(Only(".enddrag"), (Names{"List.enddrag"}));
  EXPECT_TRUE(Only(".click").empty()) << "a drag never ends in a click";
  EXPECT_EQ(Only(".up").size(), 1u) << "no second release for the row";
}

TEST_F(EventsTest, EnterAndExitSpareCommonAncestors) {
  auto* a = Box("A", {100, 100, 400, 400});
  a->AddComponent<Recorder>();
  auto* inner = Box("Inner", {150, 150, 100, 100}, a);
  inner->AddComponent<Recorder>();
  Box("B", {600, 100, 200, 200})->AddComponent<Recorder>();
  Move({300, 300});
  EXPECT_EQ(Log(), (Names{"A.enter"}));
  Log().clear();
  // Inner covers 150 to 250 on both axes, so the pointer goes deeper into A without leaving it.
  Move({200, 200});
  EXPECT_EQ(Log(), (Names{"Inner.enter"})) << "A stays entered";
  Log().clear();
  Move({700, 150});
  // Exits come first, from the innermost object outwards, and only then the enter on the new one.
  EXPECT_EQ(Log(), (Names{"Inner.exit", "A.exit", "B.enter"}));
  Log().clear();
  Move({1000, 1800});
  EXPECT_EQ(Log(), (Names{"B.exit"}));
}

TEST_F(EventsTest, WheelGoesToTheNearestScrollHandler) {
  auto* view = Box("View", {100, 100, 400, 400});
  view->AddComponent<Recorder>();
  Box("Row", {100, 100, 400, 100}, view);
  Wheel({200, 150}, 2);
  Wheel({200, 150}, -1);
  // The sum shows that each wheel event was handled once; the two checks after it show that View
  // got both.
  EXPECT_EQ(Only("scroll2").size() + Only("scroll-1").size(), 2u);
  EXPECT_TRUE(Logged("View.scroll2"));
  EXPECT_TRUE(Logged("View.scroll-1"));
}

TEST_F(EventsTest, HandlerThatDestroysItsObjectEndsThePressQuietly) {
  auto* b = Box("B", {100, 100, 200, 200});
  auto* rec = b->AddComponent<Recorder>();
  // The press target vanishes inside its own down handler. The release that follows in Tap must
  // then find no target, so neither up nor click is logged.
  rec->onDown = [b] { GameObject::Destroy(b); };
  Tap(Vector2{150, 150});
  EXPECT_EQ(Only(".down"), (Names{"B.down"}));
  EXPECT_TRUE(Only(".up").empty());
  EXPECT_TRUE(Only(".click").empty());
  EXPECT_EQ(EventSystem::Get().pressed(), nullptr);
}

TEST_F(EventsTest, DeactivatedDuringThePressGetsNoClick) {
  auto* b = Box("B", {100, 100, 200, 200});
  b->AddComponent<Recorder>();
  Down({150, 150});
  // The object still exists but is inactive at the release. Only the click is ruled out here;
  // whether an up arrives is left open.
  b->SetActive(false);
  Up({150, 150});
  EXPECT_TRUE(Only(".click").empty());
}

TEST_F(EventsTest, PressWithoutReleaseIsEndedByTheNextPress) {
  Box("A", {100, 100, 300, 300})->AddComponent<Recorder>();
  Box("B", {600, 100, 300, 300})->AddComponent<Recorder>();
  Down({200, 200});
  Move({200, 260});  // A drags
  // The second press has to close both the press and the drag still held by A before B can start
  // its own, or A would never get its up and enddrag.
  Down({700, 200});  // the release of the first press was lost
  EXPECT_EQ(Only(".up"), (Names{"A.up"}));
  EXPECT_EQ(Only(".enddrag"), (Names{"A.enddrag"}));
  EXPECT_EQ(Only(".down"), (Names{"A.down", "B.down"}));
  EXPECT_FALSE(EventSystem::Get().dragging());
  Up({700, 200});
  EXPECT_EQ(Only(".click"), (Names{"B.click"}));
}

TEST_F(EventsTest, PressElsewhereEndsTheSelection) {
  auto* field = Box("Field", {100, 100, 300, 100});
  field->AddComponent<Selectee>();
  Box("Else", {100, 400, 300, 100});
  Tap(field);
  EXPECT_EQ(EventSystem::Get().selected(), field);
  Tap(Vector2{500, 1500});  // empty canvas
  EXPECT_EQ(EventSystem::Get().selected(), nullptr);
  // Both entries come from Field alone: its own press handler selects it, and the press on empty
  // canvas, which hits nothing, deselects it.
  EXPECT_EQ(Log(), (Names{"Field.select", "Field.deselect"}));
  Log().clear();
  Tap(field);
  Tap(field);  // pressing the selected object again keeps it
  EXPECT_EQ(Log(), (Names{"Field.select"}));
}

TEST_F(EventsTest, KeysAndTextGoToTheSelectedObjectOnly) {
  auto* a = Box("A", {0, 0, 100, 100});
  a->AddComponent<Keys>();
  auto* b = Box("B", {200, 0, 100, 100});
  b->AddComponent<Keys>();
  TypeText("x");
  EXPECT_TRUE(Log().empty()) << "nothing selected: nobody gets text";
  // Selected directly, without a tap. Keys has no select handler, so this adds nothing to the log
  // and the comparison below sees only text and key entries.
  EventSystem::Get().SetSelected(b);
  TypeText("あ");
  Compose("か", 1);
  Key(kKeyBackspace);
  // The last entry also fixes the value of kKeyBackspace at 8. Nothing from A may appear, though
  // it has the same handler.
  EXPECT_EQ(Log(), (Names{"B.text:あ", "B.edit:か@1", "B.key:8"}));
}

}  // namespace
