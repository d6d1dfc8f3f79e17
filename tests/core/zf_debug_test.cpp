// ZFDebug: the red error appended to a label, and the logged line naming its context.
#include "core/zf_debug.h"

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/text.h"
#include "engine/world.h"

namespace {

using Zenfold::ZFDebug;

class ZFDebugTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::World::Get().Clear(); }
  engine::Text* Label(const std::string& text) {
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    label->SetText(text);
    return label;
  }
};

TEST_F(ZFDebugTest, AppendsTheErrorInRedAfterWhatTheLabelShows) {
  engine::Text* label = Label("接続中");
  ZFDebug::AppendErrorText(label, "timeout {1}");
  EXPECT_EQ(label->text(), "接続中<color=\"red\">timeout {1}</color>");
  ZFDebug::AppendErrorText(label, "again");
  EXPECT_EQ(label->text(), "接続中<color=\"red\">timeout {1}</color><color=\"red\">again</color>");
  // Shown in red: the markup is read, not printed.
  const std::u32string plain = label->PlainText();
  EXPECT_EQ(plain, U"接続中timeout {1}again");
  engine::Color c;
  ASSERT_TRUE(engine::NamedColor("red", c));
  EXPECT_EQ(label->CharacterColor(3), c);
  ZFDebug::AppendErrorText(nullptr, "nothing to append to");  // no label: nothing happens
}

TEST_F(ZFDebugTest, TheLineNamesTheContextObjectByItsPath) {
  auto* parent = engine::GameObject::Create("Ui_Popup");
  auto* child = engine::GameObject::Create("okTransform", parent);
  EXPECT_EQ(ZFDebug::Line("pressed", child), "pressed (Ui_Popup/okTransform)");
  EXPECT_EQ(ZFDebug::Line("pressed", nullptr), "pressed");
}

}  // namespace
