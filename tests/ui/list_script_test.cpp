// UI scripts address list plates by the data index they show: "<screen>.plate[i]".
#include <memory>

#include "client/script_runner.h"
#include "list_fixture.h"

using namespace listtest;

namespace {

// Sets up a ten-item list under a screen object named Ui_ItemList, the name the targets start
// with. A fatal failure in SetUp skips the test body, so the tests can use list_ without checking
// it again.
class ListScriptTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    screen_ = engine::GameObject::Create("Ui_ItemList");
    screen_->transform().StretchToParent();
    list_ = Load<TestList>("Lists/VerticalList", screen_);
    ASSERT_NE(list_, nullptr);
    Activate();
    list_->PushButtonCallback([this](int i) { pressed_.push_back(i); });
    list_->InitListCtrl(10);
    Frame();
  }
  static engine::GameObject* Resolve(const std::string& target, std::string& why) {
    // Cleared so that a reason left by an earlier lookup in the same string cannot be taken for
    // this one's.
    why.clear();
    return client::ScriptRunner::Resolve(target, why);
  }
  engine::GameObject* screen_ = nullptr;
  TestList* list_ = nullptr;
  std::vector<int> pressed_;
};

TEST_F(ListScriptTest, FindsThePlateShowingADataIndexAfterScrolling) {
  std::string why;
  engine::GameObject* plate = Resolve("Ui_ItemList.plate[2]", why);
  ASSERT_NE(plate, nullptr) << why;
  EXPECT_EQ(plate, list_->PlateShowing(2)->gameObject());

  Wheel({400, 450}, -3);
  plate = Resolve("Ui_ItemList.plate[5]", why);
  ASSERT_NE(plate, nullptr) << why;
  // With 300 pixels scrolled off, data 5 spans y 400..500, and Idx() must give that data index,
  // not the plate's grid position.
  EXPECT_EQ(plate->GetComponent<TestPlate>()->Idx(), 5);
  // A tap at the found plate's centre presses that data item.
  Tap(plate->transform().WorldRect().Center());
  EXPECT_EQ(pressed_, (std::vector<int>{5}));
}

struct MissCase {
  const char* name;
  const char* target;
  const char* why;
};

void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class ListScriptMissTest : public ListScriptTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(ListScriptMissTest, SaysWhatTheListShows) {
  Wheel({400, 450}, -3);  // data 3..9 on screen
  // An open screen without a list, so its case gets the reason about plates and not the one about
  // a closed screen.
  engine::GameObject::Create("Ui_Title");
  std::string why;
  EXPECT_EQ(Resolve(GetParam().target, why), nullptr);
  EXPECT_EQ(why, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(Table, ListScriptMissTest, ::testing::Values(
    MissCase{"PastTheShownData", "Ui_ItemList.plate[12]", "Ui_ItemList shows data 3..9, not 12"},
    MissCase{"ScrolledAway", "Ui_ItemList.plate[0]", "Ui_ItemList shows data 3..9, not 0"},
    MissCase{"NoListOnTheScreen", "Ui_Title.plate[0]", "Ui_Title shows no list plates"},
    MissCase{"NotANumber", "Ui_ItemList.plate[x]", "target Ui_ItemList.plate[x] is not <screen>.plate[<data index>]"},
    MissCase{"Negative", "Ui_ItemList.plate[-1]", "target Ui_ItemList.plate[-1] is not <screen>.plate[<data index>]"},
    MissCase{"Unclosed", "Ui_ItemList.plate[3", "target Ui_ItemList.plate[3 is not <screen>.plate[<data index>]"},
    MissCase{"ScreenNotOpen", "Ui_SelectBoss.plate[0]", "Ui_SelectBoss is not open"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListScriptTest, AHiddenListShowsNoPlates) {
  // Zero items deactivate the plates while the list object stays, and the reason is then the same
  // as for a screen with no list.
  list_->InitListCtrl(0);
  Frame();
  std::string why;
  EXPECT_EQ(Resolve("Ui_ItemList.plate[0]", why), nullptr);
  EXPECT_EQ(why, "Ui_ItemList shows no list plates");
}

}  // namespace
