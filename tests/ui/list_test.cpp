// The recycling list: plate geometry, visibility and the empty plate, recycling
// of whole lines when the player scrolls (wheel and drag), refills of only the
// plates that changed, presses reported by data index, flexible item sizes,
// appending, and set-up failures.
#include <algorithm>
#include <set>

#include "list_fixture.h"
#include "ui/ui_custom_button.h"

using namespace listtest;
using Zenfold::E_AXIS;

namespace {

constexpr engine::Vector2 kViewCenter{400, 450};  // the scroll view covers x 100..700, y 200..700

// Each plate holds data index (line x line width + its grid position), is active
// exactly when that is an item, sits at that item's position and shows that item.
template <class L>
void ExpectArranged(L* list, int line) {
  bool vertical = list->listType == L::ListType::eVertical;
  int width = vertical ? list->listSizeX : list->listSizeY;
  for (size_t i = 0; i < list->listData.size(); ++i) {
    TestPlate* plate = list->PlateAt(i);
    ASSERT_NE(plate, nullptr);
    int idx = line * width + static_cast<int>(i);
    EXPECT_EQ(plate->Idx(), idx) << "grid position " << i;
    bool item = idx < list->listDataSize;
    EXPECT_EQ(plate->gameObject()->activeSelf(), item) << "data " << idx;
    if (item) {
      // Idx() and shown are checked apart because a plate can be renumbered without being filled
      // again.
      EXPECT_EQ(plate->shown, idx) << "grid position " << i << " shows stale data";
      EXPECT_EQ(plate->transform().anchoredPosition, list->platePosList[idx]) << "data " << idx;
    }
  }
}

// Returns the fills logged since the last call and empties the log, so each check sees only its
// own step. The multiset ignores the order of fills but keeps repeats, so filling one item twice
// fails the comparison.
std::multiset<int> Filled(std::vector<int>& filled) {
  std::multiset<int> out(filled.begin(), filled.end());
  filled.clear();
  return out;
}

// ---------------------------------------------------------------- geometry

struct GeometryCase {
  const char* name;
  bool horizontal;
  engine::Vector2 view, plate, gap;
  int listSize;
  // sizeX and sizeY are the expected columns and rows without the spare line, which only plates
  // includes.
  int sizeX, sizeY, plates;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class ListGeometryTest : public ListTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ListGeometryTest, PlateGridFillsTheViewPlusOneLine) {
  const GeometryCase& c = GetParam();
  TestList* list = Load();
  ASSERT_NE(list, nullptr);
  // Direction, sizes and gap have to be set before Activate, which builds the plates from them.
  Scroll()->horizontal = c.horizontal;
  Scroll()->vertical = !c.horizontal;
  Find("Scroll")->transform().sizeDelta = c.view;
  Find("PlateTemplate")->transform().sizeDelta = c.plate;
  list->offsetSize = c.gap;
  list->listSize = c.listSize;
  Activate();

  ASSERT_FALSE(list->isError);
  EXPECT_EQ(list->listSizeX, c.sizeX);
  EXPECT_EQ(list->listSizeY, c.sizeY);
  EXPECT_EQ(static_cast<int>(list->listData.size()), c.plates);
  EXPECT_EQ(static_cast<int>(Content()->ChildCount()), c.plates);
  EXPECT_EQ(list->plateSize, c.plate);
  // Copies of the template: its size, its name and fields resolved inside each copy.
  for (TestPlate* p : list->Plates()) {
    EXPECT_EQ(p->transform().sizeDelta, c.plate);
    EXPECT_EQ(p->gameObject()->name(), "PlateTemplate");
    EXPECT_NE(p->label.get(), nullptr);
    EXPECT_FALSE(p->gameObject()->activeSelf());
  }
  // The number of plates never depends on the number of items.
  list->InitListCtrl(10000);
  EXPECT_EQ(static_cast<int>(list->listData.size()), c.plates);
}

// Along the scrolling direction the count is the view divided by plate plus gap, rounded down,
// plus one; the plates add one more line. GapCountsPerLine: 500 / 125 = 4, so 5 rows and 6 plates.
// ThreeColumns: 450 / 100 gives 4, so 5 rows and 3 * 6 = 18 plates. HorizontalTwoRows: 600 / 100 =
// 6, so 7 columns and 8 * 2 = 16 plates.
INSTANTIATE_TEST_SUITE_P(Table, ListGeometryTest, ::testing::Values(
    GeometryCase{"View500Plate100", false, {600, 500}, {600, 100}, {0, 0}, 1, 1, 6, 7},
    GeometryCase{"GapCountsPerLine", false, {600, 500}, {600, 100}, {0, 25}, 1, 1, 5, 6},
    GeometryCase{"ThreeColumns", false, {600, 450}, {200, 100}, {0, 0}, 3, 3, 5, 18},
    GeometryCase{"ListSizeBelowOneIsOne", false, {600, 500}, {600, 100}, {0, 0}, 0, 1, 6, 7},
    GeometryCase{"EmptyViewHasOneLineAndASpare", false, {600, 0}, {600, 100}, {0, 0}, 1, 1, 1, 2},
    GeometryCase{"HorizontalTwoRows", true, {600, 200}, {100, 100}, {0, 0}, 2, 7, 2, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- visibility

TEST_F(ListTest, ShowsPlatesForItemsAndTheEmptyPlateForNone) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(3);
  Frame();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list->listData[i].plateObject->gameObject()->activeSelf(), i < 3) << i;
  EXPECT_FALSE(Find("EmptyPlate")->activeSelf());
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{0, 1, 2}));
  EXPECT_EQ(Content()->transform().sizeDelta.y, 300);

  list->InitListCtrl(0);
  Frame();
  for (auto& p : list->listData) EXPECT_FALSE(p.plateObject->gameObject()->activeSelf());
  EXPECT_TRUE(Find("EmptyPlate")->activeSelf());
  EXPECT_TRUE(list->filled.empty());

  // A negative count is no items, not a broken list.
  list->InitListCtrl(-4);
  EXPECT_EQ(list->listDataSize, 0);
  EXPECT_TRUE(list->platePosList.empty());
  EXPECT_TRUE(Find("EmptyPlate")->activeSelf());
}

TEST_F(ListTest, ItemPositionsAndContentSizeFollowTheGrid) {
  TestList* list = Load();
  list->listSize = 2;
  list->offSetInitPos = {10, 20};
  list->offsetSize = {5, 8};
  Find("PlateTemplate")->transform().sizeDelta = {290, 100};
  Activate();
  list->InitListCtrl(5);
  ASSERT_EQ(list->platePosList.size(), 5u);
  // The column step is 290 + 5 = 295 and the row step 100 + 8 = 108, both starting from
  // offSetInitPos: data 3 is at x 10 + 295 and y 20 + 108.
  const engine::Vector2 expected[] = {{10, 20}, {305, 20}, {10, 128}, {305, 128}, {10, 236}};
  for (int d = 0; d < 5; ++d) EXPECT_EQ(list->platePosList[d], expected[d]) << d;
  EXPECT_EQ(Content()->transform().sizeDelta.y, 336);   // last item's y + its height
  EXPECT_EQ(Content()->transform().sizeDelta.x, 600);   // kept
  // The content is anchored at the view's top-left corner.
  EXPECT_EQ(Content()->transform().WorldRect().x, 100);
  EXPECT_EQ(Content()->transform().WorldRect().y, 200);
  EXPECT_EQ(Content()->transform().anchorMin, (engine::Vector2{0, 0}));
  EXPECT_EQ(Content()->transform().anchorMax, (engine::Vector2{0, 0}));
  Frame();
  ExpectArranged(list, 0);
}

TEST_F(ListTest, ContentStretchedAcrossTheViewKeepsItsWidth) {
  TestList* list = Load();
  engine::Transform& content = Content()->transform();
  content.anchorMin = {0, 0};
  content.anchorMax = {1, 0};
  // With the anchors a full view width apart, sizeDelta.x is a difference from the 600-pixel view,
  // so -40 means 560. Setting the content height must leave it alone and not write a width as
  // though the anchors were together.
  content.sizeDelta = {-40, 0};
  Activate();
  list->InitListCtrl(8);
  EXPECT_EQ(content.Size().x, 560);
  EXPECT_EQ(content.Size().y, 800);
}

// ---------------------------------------------------------------- recycling

struct ScrollStep {
  float notches;             // wheel notches; one notch is one 100-pixel line
  int line;                  // first line afterwards
  std::multiset<int> refilled;
};

struct RecycleCase {
  const char* name;
  int items;
  int listSize;
  std::vector<ScrollStep> steps;
};

void PrintTo(const RecycleCase& c, std::ostream* os) { *os << c.name; }

class ListRecycleTest : public ListTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(ListRecycleTest, WheelMovesWholeLinesAndRefillsOnlyThem) {
  const RecycleCase& c = GetParam();
  TestList* list = Load();
  list->listSize = c.listSize;
  Find("PlateTemplate")->transform().sizeDelta = {600.f / c.listSize, 100};
  Activate();
  list->InitListCtrl(c.items);
  Frame();
  // Drops the fills of the first display, which would otherwise count towards step 0.
  list->filled.clear();
  for (size_t s = 0; s < c.steps.size(); ++s) {
    const ScrollStep& step = c.steps[s];
    SCOPED_TRACE("step " + std::to_string(s));
    Wheel(kViewCenter, step.notches);
    // CalcListLine works the line out from the content's position, while listLinePosY is the line
    // the list has stored; both must agree once the step is done.
    EXPECT_EQ(list->CalcListLine(E_AXIS::Y), step.line);
    EXPECT_EQ(list->listLinePosY, step.line);
    EXPECT_EQ(Filled(list->filled), step.refilled);
    ExpectArranged(list, step.line);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ListRecycleTest, ::testing::Values(
    RecycleCase{"OneLineEachWay", 10000, 1, {
        {-1, 1, {7}},
        {+1, 0, {0}}}},
    RecycleCase{"SeveralLinesInOneFrame", 10000, 1, {
        {-3, 3, {7, 8, 9}},
        {-2, 5, {10, 11}},
        {+4, 1, {1, 2, 3, 4}}}},
    RecycleCase{"JumpPastTheWholeGrid", 10000, 1, {
        {-20, 20, {20, 21, 22, 23, 24, 25, 26}},
        {-1, 21, {27}},
        {+9, 12, {12, 13, 14, 15, 16, 17, 18}}}},
    RecycleCase{"TwoColumnsMoveInPairs", 100, 2, {
        {-1, 1, {14, 15}},
        {-2, 3, {16, 17, 18, 19}},
        {+1, 2, {4, 5}}}},
    RecycleCase{"ShortListHidesPlatesPastTheEnd", 9, 1, {
        // 9 items in a 500 view scroll at most 4 lines; item 9 and on have no data.
        {-1, 1, {7}},
        {-5, 4, {8}},
        {+4, 0, {0, 1, 2, 3}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, HorizontalListRecyclesColumns) {
  TestList* list = Load();
  Scroll()->horizontal = true;
  Scroll()->vertical = false;
  Find("PlateTemplate")->transform().sizeDelta = {100, 250};
  list->listSize = 2;
  Activate();
  // 600 / 100 + 1 = 7 columns, and the spare one makes 8 columns of 2 plates, which hold data
  // 0..15.
  ASSERT_EQ(list->listSizeX, 7);
  ASSERT_EQ(list->listSizeY, 2);
  list->InitListCtrl(1000);
  Frame();
  // Column by column: data 2 is the second column's top plate.
  EXPECT_EQ(list->platePosList[2], (engine::Vector2{100, 0}));
  EXPECT_EQ(list->platePosList[3], (engine::Vector2{100, 250}));
  list->filled.clear();
  Wheel(kViewCenter, +1);  // a horizontal view takes the wheel as a sideways move
  ASSERT_EQ(Content()->transform().anchoredPosition.x, -100);
  EXPECT_EQ(list->listLinePosX, 1);
  // Column 1 starts at data 2, so the sixteen plates now hold 2..17 and only 16 and 17 are new.
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{16, 17}));
  ExpectArranged(list, 1);
  Wheel(kViewCenter, +3);
  EXPECT_EQ(list->listLinePosX, 4);
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{18, 19, 20, 21, 22, 23}));
  ExpectArranged(list, 4);
  Wheel(kViewCenter, -2);
  EXPECT_EQ(list->listLinePosX, 2);
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{4, 5, 6, 7}));
  ExpectArranged(list, 2);
}

TEST_F(ListTest, DraggingTheListKeepsEveryVisibleItemOnAPlate) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(50);
  Frame();
  Drag(kViewCenter, {0, -330}, 11);
  // The content moves up as the list scrolls down, so its negated y is the distance scrolled.
  float s = -Content()->transform().anchoredPosition.y;
  ASSERT_GT(s, 250);  // moved by the drag, less the start threshold
  int line = static_cast<int>(s / 100);
  EXPECT_EQ(list->listLinePosY, line);
  ExpectArranged(list, line);
  // Whatever part of an item the view shows, a plate shows it.
  for (float y = 201; y < 700; y += 50) {
    int item = static_cast<int>((y - 200 + s) / 100);
    TestPlate* plate = list->PlateShowing(item);
    ASSERT_NE(plate, nullptr) << "item " << item;
    engine::Rect r = plate->transform().WorldRect();
    EXPECT_TRUE(r.Contains({400, y})) << "item " << item << " at y " << y;
  }
}

struct LineCase {
  const char* name;
  float contentY;   // the content's anchoredPosition.y
  float initY;      // offSetInitPos.y
  int items;
  int line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ListLineTest : public ListTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ListLineTest, FirstVisibleLine) {
  const LineCase& c = GetParam();
  TestList* list = Load();
  list->offSetInitPos = {0, c.initY};
  Activate();
  list->InitListCtrl(c.items);
  // Written straight to the transform and read without a frame, so the result rests on
  // CalcListLine alone, even for positions far outside the content.
  Content()->transform().anchoredPosition.y = c.contentY;
  EXPECT_EQ(list->CalcListLine(E_AXIS::Y), c.line);
  // The same answer whichever line was asked about last.
  Content()->transform().anchoredPosition.y = 0;
  list->CalcListLine(E_AXIS::Y);
  Content()->transform().anchoredPosition.y = c.contentY;
  EXPECT_EQ(list->CalcListLine(E_AXIS::Y), c.line);
}

INSTANTIATE_TEST_SUITE_P(Table, ListLineTest, ::testing::Values(
    LineCase{"AtRest", 0, 0, 100, 0},
    LineCase{"PulledDownPastTheTop", 80, 0, 100, 0},
    LineCase{"InsideTheFirstLine", -99, 0, 100, 0},
    LineCase{"ExactlyOnALine", -300, 0, 100, 3},
    LineCase{"BetweenLines", -450, 0, 100, 4},
    LineCase{"AboveTheFirstItem", -20, 30, 100, 0},
    LineCase{"BeyondTheLastItem", -1e6f, 0, 100, 99},
    LineCase{"OneItemIsAlwaysLineZero", -500, 0, 1, 0},
    LineCase{"FarDownAHugeList", -734512, 0, 10000, 7345}),
    [](const auto& info) { return std::string(info.param.name); });

struct SearchCase {
  const char* name;
  std::vector<float> ys;
  float s;
  int hint;
  int item;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class ListSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ListSearchTest, FindsTheItemStartingTheView) {
  const SearchCase& c = GetParam();
  std::vector<engine::Vector2> pos;
  for (float y : c.ys) pos.push_back({0, y});
  int hint = c.hint;
  // The 1 picks y as the axis, the only coordinate the cases fill in. Whether the positions ascend
  // is worked out beforehand and passed in, since unordered positions follow another rule.
  bool ascending = Zenfold::list_detail::IsAscending(pos, 1);
  EXPECT_EQ(Zenfold::list_detail::FindFirstItem(pos, 1, c.s, ascending, hint), c.item);
}

// Ascending positions give the last item at or before s: with three columns, s = 150 gives item 5,
// the last of the line at 100. Unordered positions give the first item that starts at or before s
// while the next one starts after it. For {0, 100, 50, 200} and s = 120, item 0 fails because 100
// is not past 120, item 1 because 50 is not, and item 2 fits. At s = 60 items 0 and 2 both fit,
// and 0 wins although the hint is 2.
INSTANTIATE_TEST_SUITE_P(Table, ListSearchTest, ::testing::Values(
    SearchCase{"NearTheHint", {0, 100, 200, 300, 400}, 250, 1, 2},
    SearchCase{"FarFromTheHint", {0, 100, 200, 300, 400, 500, 600, 700, 800}, 750, 0, 7},
    SearchCase{"HintPastTheEnd", {0, 100, 200}, 150, 40, 1},
    SearchCase{"LastOfALineOfColumns", {0, 0, 0, 100, 100, 100, 200, 200, 200}, 150, 0, 5},
    SearchCase{"PastTheLastItem", {0, 100, 200}, 5000, 0, 2},
    SearchCase{"UnorderedTakesTheFirstInOrder", {0, 100, 50, 200}, 120, 3, 2},
    SearchCase{"UnorderedEarlyMatch", {0, 100, 50, 200}, 60, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, InitAgainAfterScrollingShowsTheTopWithFreshData) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(100);
  Frame();
  Wheel(kViewCenter, -5);
  ASSERT_EQ(list->listLinePosY, 5);
  list->InitListCtrl(20);
  // InitListCtrl resets the scroll position itself, before any frame runs; otherwise the new data
  // would open part of the way down.
  EXPECT_EQ(Content()->transform().anchoredPosition, (engine::Vector2{0, 0}));
  Frame();
  EXPECT_EQ(list->listLinePosY, 0);
  ExpectArranged(list, 0);
}

// ---------------------------------------------------------------- refills and presses

TEST_F(ListTest, RefillsOnlyWhatIsAskedFor) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(5);
  Frame();
  list->filled.clear();
  Frame(5);  // nothing scrolls: nothing is filled again
  EXPECT_TRUE(list->filled.empty());
  list->UpdatePlateByIdx(2);
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{2}));
  list->UpdatePlateByIdx(6);  // a plate numbered past the items stays empty
  // Five items leave plates 5 and 6 numbered but hidden; 40 is on no plate at all.
  list->UpdatePlateByIdx(40);
  EXPECT_TRUE(list->filled.empty());
  list->UpdateAllPlate();
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{0, 1, 2, 3, 4}));
}

TEST_F(ListTest, PressesReportTheDataIndexShownNow) {
  TestList* list = Load();
  Activate();
  std::vector<int> pushed, held, right;
  list->PushButtonCallback([&](int i) { pushed.push_back(i); });
  list->LongPressButtonCallback([&](int i) { held.push_back(i); });
  list->RightClickButtonCallback([&](int i) { right.push_back(i); });
  list->InitListCtrl(100);
  Frame();
  Tap({400, 250});  // the top plate
  EXPECT_EQ(pushed, (std::vector<int>{0}));

  Wheel(kViewCenter, -3);
  Tap({400, 250});
  Tap({400, 450});
  EXPECT_EQ(pushed, (std::vector<int>{0, 3, 5}));

  Push(engine::InputEvent::Type::PointerDown, {400, 350});
  Frame();
  Wait(0.4f);
  EXPECT_EQ(held, (std::vector<int>{4}));
  Push(engine::InputEvent::Type::PointerUp, {400, 350});
  Frame();

  TestPlate* plate = list->PlateShowing(6);
  ASSERT_NE(plate, nullptr);
  plate->gameObject()->GetComponent<Zenfold::UiCustomButton>()->onRightClick.Invoke();
  EXPECT_EQ(right, (std::vector<int>{6}));
}

TEST_F(ListTest, PressesWithoutCallbacksAreSkipped) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(10);
  Frame();
  Tap({400, 250});
  list->listData[0].plateObject->gameObject()->GetComponent<Zenfold::UiCustomButton>()->onRightClick.Invoke();
  // Callbacks set after the plates were hooked are used from then on.
  int pushed = -1;
  list->PushButtonCallback([&](int i) { pushed = i; });
  Tap({400, 350});
  EXPECT_EQ(pushed, 1);
  // Hooked once: a second initialisation adds no second report.
  list->InitListCtrl(10);
  Frame();
  int count = 0;
  list->PushButtonCallback([&](int) { ++count; });
  Tap({400, 350});
  // Setting a callback replaces the one before, and a button hooked twice would make this 2.
  EXPECT_EQ(count, 1);
}

// ---------------------------------------------------------------- flexible sizes

TEST_F(ListTest, FlexibleItemsFollowEachOtherByTheirOwnSizes) {
  auto* list = Load<TestFlexList>("Lists/FlexList");
  ASSERT_NE(list, nullptr);
  list->heights = {100, 50, 80};
  list->offsetSize = {0, 10};
  list->offSetInitPos = {0, 30};
  Activate();
  list->InitListCtrl(3);
  ASSERT_EQ(list->platePosList.size(), 3u);
  // Each item starts where the one before ends, plus the gap: 30, then 30 + 100 + 10 = 140, then
  // 140 + 50 + 10 = 200. The last ends at 200 + 80 = 280, which is the content height.
  EXPECT_EQ(list->platePosList[0], (engine::Vector2{0, 30}));
  EXPECT_EQ(list->platePosList[1], (engine::Vector2{0, 140}));
  EXPECT_EQ(list->platePosList[2], (engine::Vector2{0, 200}));
  EXPECT_EQ(list->plateSizeList[1], (engine::Vector2{600, 50}));
  EXPECT_EQ(Content()->transform().sizeDelta.y, 280);  // 250 + offSetInitPos.y
  Frame();
  ExpectArranged(list, 0);
}

TEST_F(ListTest, FlexibleListFindsLinesByItemPositions) {
  auto* list = Load<TestFlexList>("Lists/FlexList");
  for (int i = 0; i < 200; ++i) list->heights.push_back(i % 2 ? 40.f : 160.f);  // pairs of 200
  Activate();
  list->InitListCtrl(200);
  Frame();
  list->filled.clear();
  Wheel(kViewCenter, -1);  // 100 pixels: inside item 0
  EXPECT_EQ(list->listLinePosY, 0);
  Wheel(kViewCenter, -1);  // 200: item 2 starts here
  EXPECT_EQ(list->listLinePosY, 2);
  // The seven plates go from 0..6 straight to 2..8, and the first notch filled nothing.
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{7, 8}));
  ExpectArranged(list, 2);
}

// ---------------------------------------------------------------- appending

TEST_F(ListTest, AppendingAnItemGrowsTheListAndScrollsToTheBottom) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(0);
  Frame();
  ASSERT_TRUE(Find("EmptyPlate")->activeSelf());
  list->AddPlateData();
  EXPECT_FALSE(Find("EmptyPlate")->activeSelf());
  Frame();
  EXPECT_EQ(Filled(list->filled), (std::multiset<int>{0}));
  EXPECT_TRUE(list->listData[0].plateObject->gameObject()->activeSelf());

  list->InitListCtrl(12);
  Frame();
  list->filled.clear();
  list->AddPlateData();
  EXPECT_EQ(list->listDataSize, 13);
  EXPECT_EQ(Content()->transform().sizeDelta.y, 1300);
  EXPECT_TRUE(list->tweenPos.IsActive());
  // Long enough for the slide to end. The content is then 1300 - 500 = 800 pixels up, and the
  // plates hold 8..14, of which 13 and 14 have no item and are hidden.
  Wait(0.2f);
  EXPECT_FALSE(list->tweenPos.IsActive());
  EXPECT_NEAR(Content()->transform().anchoredPosition.y, -800, 0.5f);  // the bottom shows
  EXPECT_EQ(list->listLinePosY, 8);
  ExpectArranged(list, 8);
  // Other items are refilled on the way down, so the log is only searched for the new one.
  EXPECT_NE(std::find(list->filled.begin(), list->filled.end(), 12), list->filled.end());
}

// ---------------------------------------------------------------- plates already there

TEST_F(ListTest, UsesPlatesUnderTheContentFirstAndCopiesAnIncludedPlate) {
  TestList* list = Load("Lists/AuthoredPlates");
  ASSERT_NE(list, nullptr);
  // Looked up before Activate, while the content has only its own two plates; the copies made
  // later are named Plate too.
  engine::GameObject* first = Find("Scroll/Viewport/Content/Plate");
  engine::GameObject* second = Find("Scroll/Viewport/Content/SecondPlate");
  Activate();
  ASSERT_FALSE(list->isError);
  ASSERT_EQ(list->listData.size(), 7u);
  EXPECT_EQ(list->listData[0].plateObject->gameObject(), first);
  EXPECT_EQ(list->listData[1].plateObject->gameObject(), second);
  for (size_t i = 2; i < 7; ++i) {
    TestPlate* copy = list->PlateAt(i);
    EXPECT_EQ(copy->gameObject()->name(), "Plate");
    EXPECT_NE(copy->label.get(), nullptr) << "the copy's own label";
    // A copy that kept the template's label reference would write its text into plate 0.
    EXPECT_NE(copy->label.get(), list->PlateAt(0)->label.get());
  }
  list->InitListCtrl(7);
  Frame();
  ExpectArranged(list, 0);
  EXPECT_EQ(list->PlateAt(4)->label->text(), "Item 4");
}

// A plate of another list's class under the content is not one of this list's plates.
class OtherPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(OtherPlate)
};

TEST_F(ListTest, TakesOnlyPlatesOfItsOwnClass) {
  TestList* list = Load();
  engine::GameObject* foreign = engine::GameObject::Create("Foreign", Content());
  auto* other = foreign->AddComponent<OtherPlate>();
  // A marker value: renumbering this plate during set-up or scrolling would change it.
  other->SetIdx(42);
  Activate();
  ASSERT_FALSE(list->isError);
  ASSERT_EQ(list->listData.size(), 7u);
  for (TestPlate* p : list->Plates()) {
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->gameObject(), foreign);
  }
  list->InitListCtrl(20);
  Wheel(kViewCenter, -3);
  Frame();
  EXPECT_EQ(other->Idx(), 42);
  EXPECT_TRUE(foreign->activeSelf());
}

TEST_F(ListTest, ReleasesEveryPlate) {
  TestList* list = Load();
  Activate();
  list->InitListCtrl(3);
  list->OnRelease();
  for (TestPlate* p : list->Plates()) EXPECT_EQ(p->releases, 1);
  // Taking the control away leaves the plates, released once more.
  std::vector<engine::Ref<TestPlate>> plates;
  // Collected while the list exists, since its own record of the plates goes with it. The
  // engine::Ref then tells whether each plate outlived the control.
  for (TestPlate* p : list->Plates()) plates.push_back(p);
  int pressed = 0;
  list->PushButtonCallback([&](int) { ++pressed; });
  root_->RemoveComponent(list);
  for (auto& p : plates) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->releases, 2);
  }
  // The plates' buttons no longer reach the control that is gone.
  Frame();
  // The spot where plate 0 lies; the plate is still there, but its press must not reach the
  // callback.
  Tap({400, 250});
  EXPECT_EQ(pressed, 0);
}

// ---------------------------------------------------------------- failures

struct FailureCase {
  const char* name;
  // Spoils one part of the loaded list before Activate. It is a plain function pointer, so the
  // table's lambdas cannot capture anything.
  void (*breakIt)(ListTest&, TestList*);
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The using-declarations make the fixture's helpers public here, so that the table's lambdas,
// which are not members, can call them. Their casts from ListTest hold because only this suite's
// tests pass themselves to breakIt.
class ListFailureTest : public ListTest, public ::testing::WithParamInterface<FailureCase> {
 public:
  using ListTest::Content;
  using ListTest::Find;
  using ListTest::Scroll;
};

TEST_P(ListFailureTest, BrokenSetUpShowsNothingAndIgnoresScrolling) {
  TestList* list = Load();
  GetParam().breakIt(*this, list);
  Activate();
  EXPECT_TRUE(list->isError);
  list->InitListCtrl(20);
  Wheel(kViewCenter, -2);
  Frame(2);
  EXPECT_TRUE(list->filled.empty());
  for (auto& p : list->listData) {
    if (p.plateObject) {
      EXPECT_FALSE(p.plateObject->gameObject()->activeSelf());
    }
  }
}

// Eight plates under the content are one more than the seven that a 500-pixel view of 100-pixel
// plates needs. Zero-high plates leave nothing to divide the view by. The plate made in code would
// have to be copied to fill the empty content, unlike the one in
// ListAssembledInCodeSetsUpAtFirstInit, where the plates are all present.
INSTANTIATE_TEST_SUITE_P(Table, ListFailureTest, ::testing::Values(
    FailureCase{"ScrollsBothWays", [](ListTest& t, TestList*) {
      static_cast<ListFailureTest&>(t).Scroll()->horizontal = true;
    }},
    FailureCase{"NegativeViewSize", [](ListTest& t, TestList*) {
      static_cast<ListFailureTest&>(t).Find("Scroll")->transform().sizeDelta = {600, -10};
    }},
    FailureCase{"MorePlatesThanTheViewNeeds", [](ListTest& t, TestList*) {
      auto* content = static_cast<ListFailureTest&>(t).Content();
      for (int i = 0; i < 8; ++i) engine::GameObject::Create("Extra", content)->AddComponent<TestPlate>();
    }},
    FailureCase{"ZeroHighPlates", [](ListTest& t, TestList*) {
      static_cast<ListFailureTest&>(t).Find("PlateTemplate")->transform().sizeDelta = {600, 0};
    }},
    FailureCase{"PlateTemplateMadeInCode", [](ListTest&, TestList* list) {
      auto* made = engine::GameObject::Create("Made", list->gameObject());
      made->AddComponent<TestPlate>();
      list->plateInstance = made;
    }},
    FailureCase{"NoScrollView", [](ListTest& t, TestList*) {
      engine::GameObject* scroll = static_cast<ListFailureTest&>(t).Find("Scroll");
      scroll->RemoveComponent(scroll->GetComponent<engine::ScrollRect>());
    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, ListAssembledInCodeSetsUpAtFirstInit) {
  // No template: the plates are already under the content, the list is added last.
  auto* root = engine::GameObject::Create("CodeList");
  root->transform().anchorMin = root->transform().anchorMax = root->transform().pivot = {0, 0};
  root->transform().sizeDelta = {1080, 1920};
  auto* scrollObj = engine::GameObject::Create("Scroll", root);
  scrollObj->transform().sizeDelta = {600, 200};
  auto* content = engine::GameObject::Create("Content", scrollObj);
  auto* scroll = scrollObj->AddComponent<engine::ScrollRect>();
  scroll->SetContent(content);
  for (int i = 0; i < 4; ++i) {
    auto* p = engine::GameObject::Create("P", content);
    p->transform().anchorMin = p->transform().anchorMax = p->transform().pivot = {0, 0};
    p->transform().sizeDelta = {600, 100};
    p->AddComponent<TestPlate>();
  }
  auto* list = root->AddComponent<TestList>();
  // These are set only after AddComponent, so set-up has to wait for InitListCtrl to find them.
  list->contentRect = content;
  list->plateInstance = content->Child(0);
  list->InitListCtrl(2);
  ASSERT_FALSE(list->isError);
  // 200 / 100 + 1 = 3 rows, and the spare makes 4: the plates already there are just enough, and
  // no copy is needed.
  EXPECT_EQ(list->listSizeY, 3);
  EXPECT_EQ(list->listData.size(), 4u);
  Frame();
  ExpectArranged(list, 0);
}

}  // namespace
