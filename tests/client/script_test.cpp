/*
 * Checks ParseScript, which turns script text into a list of steps or, when a line is wrong, gives
 * no list and puts a message in the caller's error string. One test follows a whole script into
 * its steps, one compares the exact messages for refused lines, and one parses single valid lines
 * verb by verb. Unescape is also called directly, as the scripts here use only a few of its
 * escapes.
 */
#include <gtest/gtest.h>

#include "client/script.h"

using client::ParseScript;

TEST(Script, ParsesStepsCommentsAndTexts) {
  std::string error;
  auto steps = ParseScript(
      "# register a player\n"
      "\n"
      "wait-scene Title 20\n"
      "  tap Ui_Title.goNext   \n"
      "type Ui_PopupInputText.textInputField  勇者 の名\n"
      "expect-text Ui_Popup.uiDetailText 名前を入れて下さい\\n\\r次へ\n"
      "expect-pref tutorial 1\n"
      "drag Ui_ItemList.scroll 0 -400\n",
      error);
  // The checks below index into the list, so the test has to stop here when parsing failed or the
  // count is off.
  ASSERT_TRUE(steps) << error;
  ASSERT_EQ(steps->size(), 6u);
  const auto& s = *steps;
  EXPECT_EQ(s[0].verb, "wait-scene");
  EXPECT_EQ(s[0].args, (std::vector<std::string>{"Title", "20"}));
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].number, 2);
  EXPECT_EQ(s[1].args, (std::vector<std::string>{"Ui_Title.goNext"}));
  EXPECT_EQ(s[2].args[1], "勇者 の名");  // the text keeps its inner spaces
  EXPECT_EQ(s[3].args[1], "名前を入れて下さい\n\r次へ");
  EXPECT_EQ(s[5].args, (std::vector<std::string>{"Ui_ItemList.scroll", "0", "-400"}));
}

TEST(Script, RejectsUnknownStepsAndWrongArgumentCounts) {
  const std::pair<const char*, const char*> bad[] = {
      {"wait-scene Title\nclick Ui_Title.goNext\n", "line 2: unknown step \"click\""},
      {"tap\n", "line 1: tap takes 1 argument(s), got 0"},
      {"drag a.b 1\n", "line 1: drag takes 3 argument(s), got 2"},
      {"wait-ui Ui_Popup 3 4\n", "line 1: wait-ui takes 1 to 2 argument(s), got 3"},
      {"expect-pref tutorial\n", "line 1: expect-pref takes 2 argument(s), got 1"},
      {"frames\n", "line 1: frames takes 1 argument(s), got 0"},
  };
  for (auto& [text, message] : bad) {
    std::string error;
    EXPECT_FALSE(ParseScript(text, error)) << text;
    EXPECT_EQ(error, message);
  }
}

TEST(Script, EveryVerbTakesItsArguments) {
  // One line per verb: a text-taking verb's last argument keeps its spaces.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"wait-scene Title", {"Title"}},
      {"wait-ui Ui_Popup 3", {"Ui_Popup", "3"}},
      {"wait-gone Ui_Popup", {"Ui_Popup"}},
      {"tap Ui_Popup.okTransform", {"Ui_Popup.okTransform"}},
      {"hold Ui_ItemList.plate[2] 1.5", {"Ui_ItemList.plate[2]", "1.5"}},
      {"drag Ui_ItemList.scroll 0 -400", {"Ui_ItemList.scroll", "0", "-400"}},
      {"type Ui_PopupInputText.textInputField a b", {"Ui_PopupInputText.textInputField", "a b"}},
      {"key Escape", {"Escape"}},
      {"expect-text Ui_Popup.uiDetailText a  b", {"Ui_Popup.uiDetailText", "a  b"}},
      {"expect-contains Ui_Popup.uiDetailText a b", {"Ui_Popup.uiDetailText", "a b"}},
      {"expect-visible Ui_Popup.okTransform", {"Ui_Popup.okTransform"}},
      {"expect-hidden Ui_Popup.noTransform", {"Ui_Popup.noTransform"}},
      {"expect-pref userName 勇者 の名", {"userName", "勇者 の名"}},
      {"expect-scene Title", {"Title"}},
      {"frames 3", {"3"}},
      {"wait 0.5", {"0.5"}},
      {"screenshot shots/home page.png", {"shots/home page.png"}},
      {"debug", {}},
      {"debug Back To Title", {"Back To Title"}},
  };
  for (const auto& [line, args] : cases) {
    std::string error;
    auto steps = ParseScript(line, error);
    ASSERT_TRUE(steps) << line << ": " << error;
    ASSERT_EQ(steps->size(), 1u) << line;
    EXPECT_EQ((*steps)[0].args, args) << line;
  }
}

TEST(Script, UnescapeHandlesKnownAndUnknownEscapes) {
  // The doubled backslash becomes one and the e after it stays a plain letter; the unknown \q
  // keeps its backslash.
  EXPECT_EQ(client::Unescape("a\\nb\\rc\\td\\\\e\\q"), "a\nb\rc\td\\e\\q");
}
