// Text: markup, line breaks, wrapping and alignment geometry, truncation, best
// fit, per-character colours, UTF-16 lengths and the layout/picture caches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/text.h"
#include "engine/world.h"

using namespace engine;

namespace {

// ---------------------------------------------------------------- markup

struct MarkupCase {
  const char* input;
  // Expected text once the valid tags are gone, compared as UTF-8. Rejected tags stay in it
  // character by character.
  const char* plain;
  const char* colors;  // one letter per character: '.' untagged, else a key of Swatch()
};

// Turns a key of the colour table into the colour expected for it. 'a' is the one entry with an
// explicit alpha (0x80). An unlisted key yields a default-constructed Color, so a new letter in
// the table needs a case here as well.
Color Swatch(char key) {
  Color c;
  switch (key) {
    case 'r': Color::FromHex("#ff0000", c); break;
    case 'b': Color::FromHex("#0000ff", c); break;
    case 'y': Color::FromHex("#ffff00", c); break;
    case 'w': Color::FromHex("#ffffff", c); break;
    case 'g': Color::FromHex("#808080", c); break;
    case 'h': Color::FromHex("#FF4D4D", c); break;
    case 'a': Color::FromHex("#11223380", c); break;
    default: break;
  }
  return c;
}

class MarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTest, StripsTagsAndColoursCharacters) {
  const MarkupCase& c = GetParam();
  auto chars = ParseRichText(c.input);
  std::u32string plain;
  for (auto& rc : chars) plain += rc.code;
  EXPECT_EQ(EncodeUtf8(plain), c.plain);
  std::u32string keys = DecodeUtf8(c.colors);
  // The keys were decoded first so that both sizes count characters, not bytes: "赤字" is six bytes
  // but needs the two keys "r.". A mismatch has to stop the test, because the loop indexes keys by
  // character.
  ASSERT_EQ(keys.size(), chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    char key = static_cast<char>(keys[i]);
    // The flag is checked apart from the colour: for untagged characters the colour value is left
    // unchecked.
    EXPECT_EQ(chars[i].hasColor, key != '.') << "character " << i;
    if (key != '.') {
      EXPECT_EQ(chars[i].color, Swatch(key)) << "character " << i;
    }
  }
}

// A new row needs one key for each character that survives, line breaks and the text of rejected
// tags included. "<color=#12345>x" has five hex digits, is kept whole and therefore takes fifteen
// dots.
INSTANTIATE_TEST_SUITE_P(Table, MarkupTest, ::testing::Values(
    MarkupCase{"<color=\"red\">赤</color>字", "赤字", "r."},
    MarkupCase{"<color=red>A</color>", "A", "r"},
    MarkupCase{"<color='red'>A</color>", "A", "r"},
    MarkupCase{"<COLOR=Yellow>z</Color>", "z", "y"},
    MarkupCase{"<color=grey>g</color><color=gray>g</color>", "gg", "gg"},
    MarkupCase{"<color=#FF4D4D>(あと5分)</color>", "(あと5分)", "hhhhhh"},
    MarkupCase{"<color=\"#11223380\">x</color>", "x", "a"},
    // Nested tags: the inner colour wins, the outer one comes back after it.
    MarkupCase{"<color=red>a<color=blue>b</color>c</color>d", "abcd", "rbr."},
    // The game's parameter labels: a colour prefix, a value, a closing tag.
    MarkupCase{"HP<color=\"white\">:10</color>", "HP:10", "..www"},
    // An unclosed tag colours to the end.
    MarkupCase{"<color=red>ab", "ab", "rr"},
    // Bad tags are shown as text.
    MarkupCase{"<color=nosuch>x</color>", "<color=nosuch>x</color>", "......................."},
    MarkupCase{"<color=#12345>x", "<color=#12345>x", "..............."},
    MarkupCase{"<color=>x", "<color=>x", "........."},
    MarkupCase{"a</color>b", "a</color>b", ".........."},
    MarkupCase{"<b>x</b>", "<b>x</b>", "........"},
    MarkupCase{"1 < 2 <color=red>x</color>", "1 < 2 x", "......r"},
    MarkupCase{"<<color=red>x</color>", "<x", ".r"},
    MarkupCase{"x>y", "x>y", "..."},
    // Line breaks are characters of the text; they carry no colour of their own.
    MarkupCase{"a\n\rb", "a\n\rb", "...."},
    MarkupCase{"<color=red>a\n\rb</color>", "a\n\rb", "rrrr"}));

// With the second argument false the tags stay in the text as ordinary characters. The sample is
// plain ASCII, so its byte size of 20 is also its character count.
TEST(Markup, RichTextOffKeepsEveryCharacter) {
  auto chars = ParseRichText("<color=red>x</color>", false);
  EXPECT_EQ(chars.size(), std::string("<color=red>x</color>").size());
  for (auto& c : chars) EXPECT_FALSE(c.hasColor);
}

// Names match regardless of case, and "Green" is the half-bright 128, not 255. An unknown name is
// reported through the return value, which is how the parser's callers can tell it from a real
// colour.
TEST(Markup, NamedColours) {
  Color c;
  EXPECT_TRUE(NamedColor("orange", c));
  EXPECT_EQ(c.R8(), 255);
  EXPECT_EQ(c.G8(), 165);
  EXPECT_EQ(c.B8(), 0);
  EXPECT_TRUE(NamedColor("Green", c));
  EXPECT_EQ(c.G8(), 128);
  EXPECT_FALSE(NamedColor("reddish", c));
}

// ---------------------------------------------------------------- UTF-8 / UTF-16

TEST(Utf16, LengthsInCodeUnits) {
  // The emoji literal is split before its "a" because a hex escape takes in as many hex digits as
  // follow; written together, \x80a would be read as a single escape.
  struct Case { const char* text; int units; } cases[] = {
      {"", 0},
      {"a", 1},
      {"あ", 1},
      {"ゆうしゃ", 4},
      {"勇者ロト", 4},
      {"\xF0\xA0\xAE\xB7", 2},           // 𠮷 U+20BB7: a surrogate pair
      {"\xF0\xA0\xAE\xB7野家", 4},
      {"\xF0\x9F\x98\x80" "a", 3},       // an emoji and a letter
      {"\xFF", 1},                        // a malformed byte counts as one replacement character
      {"\xE3\x81", 2},                    // a cut-off sequence: two malformed bytes
  };
  for (auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

// Each byte of a rejected sequence becomes its own U+FFFD: two for the overlong form, three for
// the surrogate. The UTF-16 lengths of malformed text rest on the same rule, so changing how
// decoding resumes after an error changes both.
TEST(Utf8, DecodeRejectsMalformedAndRoundTrips) {
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));      // overlong '/'
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // a lone surrogate
  std::string s = "名前\xF0\xA0\xAE\xB7" "abc";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
}

// ---------------------------------------------------------------- layout

class TextLayoutTest : public ::testing::Test {
 protected:
  // Most tests leave their labels behind, so the world is emptied here to keep them out of the
  // next test.
  void TearDown() override { World::Get().Clear(); }
  // A label at the canvas origin with the given size.
  Text* Label(Vector2 size, std::string text, int fontSize = 40) {
    auto* o = GameObject::Create("label");
    auto& t = o->transform();
    // With both anchors on one point, sizeDelta is the size itself, so the width a test passes in
    // is the width at which its text wraps.
    t.anchorMin = t.anchorMax = {0, 0};
    t.pivot = {0, 0};
    t.sizeDelta = size;
    auto* label = o->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetText(std::move(text));
    return label;
  }
  // The width of a character's cell serves as its advance; rect.x plus this value is the
  // character's right edge.
  static float Adv(Text* t, int i) { return t->CharacterAt(i).rect.w; }
};

// Only the line feed starts a line. "\n\r" and "\r\n" therefore give two lines, "\r" alone gives
// one, and a trailing "\n" opens an empty last line.
TEST_F(TextLayoutTest, LineBreaksNewlineCarriageReturnCountOnce) {
  struct Case { const char* text; int lines; } cases[] = {
      {"上下", 1},       {"上\n下", 2},       {"上\n\r下", 2},   {"上\r\n下", 2},
      {"上\r下", 1},     {"上\n\r\n\r下", 3}, {"上\n", 2},       {"\n\r", 2},
  };
  for (auto& c : cases) {
    Text* t = Label({1000, 400}, c.text);
    EXPECT_EQ(t->LineCount(), c.lines) << c.text;
    // No carriage return or line feed is ever drawn.
    for (int i = 0; i < t->CharacterCount(); ++i)
      if (t->CharacterAt(i).code == '\r' || t->CharacterAt(i).code == '\n') {
        EXPECT_FALSE(t->CharacterAt(i).visible);
      }
    GameObject::Destroy(t->gameObject());
  }
  // "\r" has no width: the next character starts where it would without it.
  Text* a = Label({1000, 100}, "上\r下");
  Text* b = Label({1000, 100}, "上下");
  // Undrawn characters keep their index: 下 is character 2 behind the "\r" and character 1 without
  // it.
  EXPECT_EQ(a->CharacterAt(2).rect.x, b->CharacterAt(1).rect.x);
}

TEST_F(TextLayoutTest, VariationSelectorsTakeNoRoom) {
  // The speed button's "▶︎▶︎": each triangle followed by U+FE0E.
  Text* a = Label({1000, 100}, "\u25B6\uFE0E\u25B6\uFE0E");
  // The reference has no selectors, so its second triangle is character 1, while in the other
  // label it is character 2.
  Text* b = Label({1000, 100}, "\u25B6\u25B6");
  EXPECT_EQ(a->CharacterAt(2).rect.x, b->CharacterAt(1).rect.x);
  EXPECT_FALSE(a->CharacterAt(1).visible);
  EXPECT_FLOAT_EQ(a->PreferredWidth(), b->PreferredWidth());
}

TEST_F(TextLayoutTest, CarriageReturnDrawsNothing) {
  Text* a = Label({400, 100}, "AB\r");
  Text* b = Label({400, 100}, "A\rB");
  Text* c = Label({400, 100}, "AB");
  // Flattens the alpha of all bands into one list. Comparing two lists checks the total pixel
  // count as well as the coverage, so a carriage return that drew a box or widened the picture
  // would show up.
  auto pixels = [](Text* t) {
    const auto& bands = t->ComposeAll();
    std::vector<uint8_t> out;
    for (auto& band : bands) {
      for (int y = 0; y < band.texture->height(); ++y)
        for (int x = 0; x < band.texture->width(); ++x) out.push_back(Color::To8(band.texture->PixelAt(x, y).a));
    }
    return out;
  };
  EXPECT_EQ(pixels(a), pixels(c));
  EXPECT_EQ(pixels(b), pixels(c));
}

TEST_F(TextLayoutTest, JapaneseWrapsAtTheRectangleWidth) {
  // Twenty full-width characters, ten per 400-pixel line at size 40.
  Text* t = Label({400, 400}, "あいうえおかきくけこさしすせそたちつてと");
  ASSERT_EQ(Adv(t, 0), 40) << "full-width glyphs advance one em";
  EXPECT_EQ(t->LineCount(), 2);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(t->CharacterAt(i).line, i / 10) << i;
    EXPECT_EQ(t->CharacterAt(i).rect.x, (i % 10) * 40) << i;
  }
  float step = t->CharacterAt(10).rect.y - t->CharacterAt(0).rect.y;
  // The exact line step depends on the font's metrics, so it is only bounded: at least the font
  // size of 40, and at most 70.
  EXPECT_GE(step, 40);
  EXPECT_LE(step, 70);
}

TEST_F(TextLayoutTest, ClosingPunctuationNeverStartsALine) {
  // Ten characters fill the line; the full stop that would start the next line
  // takes the last character with it.
  Text* t = Label({400, 400}, "一二三四五六七八九十。");
  EXPECT_EQ(t->LineCount(), 2);
  EXPECT_EQ(t->CharacterAt(8).line, 0);
  EXPECT_EQ(t->CharacterAt(9).line, 1);
  EXPECT_EQ(t->CharacterAt(10).line, 1);
  EXPECT_EQ(t->CharacterAt(9).rect.x, 0);
}

TEST_F(TextLayoutTest, LatinWrapsAtSpacesAndBreaksOverlongWords) {
  Text* probe = Label({2000, 100}, "aaaa bbbb");
  // Latin advances depend on the font, so the wrap width is measured on a label too wide to wrap.
  // Character 8 is the last 'b', which makes this the right edge of the second word.
  float upToSecondWord = probe->CharacterAt(8).rect.x + Adv(probe, 8);  // "aaaa bbbb"
  // Wide enough for two words, not for three.
  Text* t = Label({upToSecondWord + 5, 400}, "aaaa bbbb cccc");
  EXPECT_EQ(t->LineCount(), 2);
  EXPECT_EQ(t->CharacterAt(8).line, 0);
  EXPECT_EQ(t->CharacterAt(10).line, 1);   // 'c' starts the second line
  EXPECT_EQ(t->CharacterAt(10).rect.x, 0);
  EXPECT_FALSE(t->CharacterAt(9).visible);  // the space at the break is not drawn
  // A word longer than the line is cut between characters.
  Text* w = Label({100, 400}, "abcdefghijklmnop");
  EXPECT_GT(w->LineCount(), 1);
  // Half a pixel beyond the 100-pixel rectangle is tolerated.
  for (int i = 0; i < w->CharacterCount(); ++i) EXPECT_LE(w->CharacterAt(i).rect.x + Adv(w, i), 100.5f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheRectangle) {
  const Vector2 box{600, 300};
  for (int a = 0; a < 9; ++a) {
    Text* t = Label(box, "AB");
    // The cast relies on the enum running row by row, left to right, from the upper left. Value 5
    // is column 2, row 1: right-aligned and vertically centred, so x is 600 - w and y is (300 - h)
    // / 2.
    t->SetAlignment(static_cast<Text::Alignment>(a));
    float w = Adv(t, 0) + Adv(t, 1);
    float h = t->CharacterAt(0).rect.h;
    int col = a % 3, row = a / 3;
    float x = col == 0 ? 0 : col == 1 ? (box.x - w) / 2 : box.x - w;
    float y = row == 0 ? 0 : row == 1 ? (box.y - h) / 2 : box.y - h;
    EXPECT_NEAR(t->CharacterAt(0).rect.x, x, 1) << "alignment " << a;
    EXPECT_NEAR(t->CharacterAt(0).rect.y, y, 1) << "alignment " << a;
    GameObject::Destroy(t->gameObject());
  }
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwn) {
  Text* t = Label({600, 300}, "AAAA\nB");
  t->SetAlignment(Text::Alignment::UpperRight);
  // The line feed is character 4, so 'B' is character 5. Both right edges must reach 600; aligning
  // the block as a whole would leave 'B' under the first 'A'.
  EXPECT_NEAR(t->CharacterAt(3).rect.x + Adv(t, 3), 600, 1);
  EXPECT_NEAR(t->CharacterAt(5).rect.x + Adv(t, 5), 600, 1);
}

TEST_F(TextLayoutTest, OverflowKeepsLinesWholeAndPreferredSizesMeasure) {
  Text* t = Label({100, 100}, "あいうえおかきくけこ");
  t->SetOverflow(Text::Overflow::Overflow);
  // Ten characters of 40 stay on one line although the rectangle is 100 wide: the last starts at
  // 360 and the preferred width is the full 400.
  EXPECT_EQ(t->LineCount(), 1);
  EXPECT_EQ(t->CharacterAt(9).rect.x, 360);
  EXPECT_FLOAT_EQ(t->PreferredWidth(), 400);
  // Preferred height grows by one line step per line.
  t->SetOverflow(Text::Overflow::Wrap);
  Text* one = Label({1000, 100}, "あ");
  Text* two = Label({1000, 100}, "あ\nい");
  Text* three = Label({1000, 100}, "あ\nい\nう");
  // Subtracting the two heights cancels the height of a single line, which need not equal the step
  // between lines.
  float step = two->PreferredHeight() - one->PreferredHeight();
  EXPECT_GT(step, 40);
  EXPECT_NEAR(three->PreferredHeight() - two->PreferredHeight(), step, 0.01);
  // At width 100 two characters take 80 and a third would reach 120, so ten characters make five
  // lines: one line's height plus four steps.
  EXPECT_NEAR(t->PreferredHeight(), one->PreferredHeight() + 4 * step, 0.01) << "wrapped at 100: five lines of two";
}

TEST_F(TextLayoutTest, LineSpacingScalesTheLineStep) {
  Text* a = Label({1000, 400}, "あ\nい");
  Text* b = Label({1000, 400}, "あ\nい");
  b->SetLineSpacing(1.5f);
  // Character 1 is the line feed, so character 2 is the one that opens the second line.
  float stepA = a->CharacterAt(2).rect.y - a->CharacterAt(0).rect.y;
  float stepB = b->CharacterAt(2).rect.y - b->CharacterAt(0).rect.y;
  EXPECT_NEAR(stepB, stepA * 1.5f, 1);
}

TEST_F(TextLayoutTest, TruncateDropsLinesThatDoNotFitAndEndsInAnEllipsis) {
  // This label is tall enough for all three lines (10, 10 and 5 characters) and supplies the
  // measurements for the truncated one.
  Text* full = Label({400, 1000}, "あいうえおかきくけこさしすせそたちつてとなにぬねの");
  float lineH = full->CharacterAt(0).rect.h;
  float step = full->CharacterAt(10).rect.y - full->CharacterAt(0).rect.y;
  // Two lines need lineH + step, and the 2 extra pixels are far too few for a third.
  Text* t = Label({400, lineH + step + 2}, "あいうえおかきくけこさしすせそたちつてとなにぬねの");
  t->SetOverflow(Text::Overflow::Truncate);
  EXPECT_EQ(t->LineCount(), 2);
  for (int i = 20; i < 25; ++i) {
    // Dropped characters still count and keep their index; line -1 marks them as not laid out on a
    // line.
    EXPECT_EQ(t->CharacterAt(i).line, -1) << i;
    EXPECT_FALSE(t->CharacterAt(i).visible) << i;
  }
  // The last shown line gives up characters for the ellipsis and stays inside.
  int lastShown = -1;
  for (int i = 0; i < t->CharacterCount(); ++i)
    if (t->CharacterAt(i).visible) lastShown = i;
  EXPECT_LT(lastShown, 19);
  // The 40 is the room for the ellipsis at this font size. If character 18 is the last one shown,
  // it starts at 320, ends at 360 and leaves exactly that room.
  EXPECT_LE(t->CharacterAt(lastShown).rect.x + Adv(t, lastShown) + 40, 400);
  // Too low for one line: nothing is shown.
  Text* none = Label({400, lineH - 5}, "あいう");
  none->SetOverflow(Text::Overflow::Truncate);
  EXPECT_EQ(none->LineCount(), 0);
  EXPECT_TRUE(none->ComposeAll().empty());
}

TEST_F(TextLayoutTest, AnyTextLaysOutAtMostTheCharacterLimitAndEndsInAnEllipsis) {
  const size_t cap = Text::kMaxCharacters;
  // One line that does not wrap: the ellipsis after the last kept character widens the picture.
  auto width = [&](std::string text) {
    // Returns the width of the first band's texture, or 0 when nothing was composed, and checks on
    // the way that the character count respects the limit.
    Text* t = Label({100, 100}, std::move(text));
    t->SetOverflow(Text::Overflow::Overflow);
    EXPECT_LE(static_cast<size_t>(t->CharacterCount()), cap);
    const auto& bands = t->ComposeAll();
    return bands.empty() || !bands[0].texture ? 0 : bands[0].texture->width();
  };
  // Exactly at the limit nothing is cut and no ellipsis is added, which makes this the baseline
  // for the longer strings.
  const int atLimit = width(std::string(cap, 'a'));
  const int pastLimit = width(std::string(cap + 1, 'a'));
  EXPECT_GT(pastLimit, atLimit) << "an ellipsis stands for what was cut";
  EXPECT_EQ(width(std::string(1 << 20, 'a')), pastLimit) << "a megabyte costs what one character more does";

  // Wrapped and with markup: the ellipsis ends the last line inside the rectangle.
  std::string tagged;
  while (tagged.size() < (1u << 20)) tagged += "<color=red>名前</color>";
  Text* t = Label({600, 100}, tagged);
  // The limit applies to the characters left after markup is removed, not to the bytes of the
  // tagged input.
  EXPECT_EQ(static_cast<size_t>(t->CharacterCount()), cap);
  int lastShown = t->CharacterCount() - 1;
  while (lastShown >= 0 && !t->CharacterAt(lastShown).visible) --lastShown;
  // At most the last three characters may be hidden. The assert also stops the test before a
  // failed search reaches CharacterAt with -1.
  ASSERT_GT(lastShown, static_cast<int>(cap) - 4) << "only the room of the ellipsis is given up";
  const Text::Character& last = t->CharacterAt(lastShown);
  EXPECT_LE(last.rect.x + last.rect.w + 40, 600) << "room for the ellipsis";
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  const std::string text = "ベストフィットは矩形に収まる最大の文字サイズを選びます";
  Text* t = Label({400, 130}, text, 60);
  t->SetBestFit(true, 10, 60);
  // Being below 60 matters for the comparison further down: at the upper limit, one size more
  // would lie outside the permitted range and prove nothing.
  int size = t->resolvedFontSize();
  EXPECT_LT(size, 60);
  EXPECT_GE(size, 10);
  EXPECT_LE(t->PreferredHeight(), 130);
  // This label has no best fit and uses the next size up. Its height passing 130 while the chosen
  // size stays within it shows that the choice is the largest that fits.
  Text* bigger = Label({400, 130}, text, size + 1);
  EXPECT_GT(bigger->PreferredHeight(), 130) << "one size more would not fit";
}

TEST_F(TextLayoutTest, CaretPositionsFollowTheCharacters) {
  Text* t = Label({600, 100}, "AB");
  EXPECT_EQ(t->CaretRect(0).x, 0);
  EXPECT_EQ(t->CaretRect(1).x, Adv(t, 0));
  // Caret i stands before character i; the index equal to the character count is valid too and
  // stands after the last one.
  EXPECT_EQ(t->CaretRect(2).x, Adv(t, 0) + Adv(t, 1));
  Text* empty = Label({600, 100}, "");
  empty->SetAlignment(Text::Alignment::MiddleCenter);
  Rect c = empty->CaretRect(0);
  // An empty label still has caret 0, placed by the alignment: the middle of 600 x 100 is (300,
  // 50).
  EXPECT_EQ(c.x, 300);
  EXPECT_NEAR(c.y + c.h / 2, 50, 1);
}

// ---------------------------------------------------------------- colours and caches

TEST_F(TextLayoutTest, CharacterColoursComeFromTagsAndTheLabel) {
  Text* t = Label({600, 100}, "a<color=red>b</color>");
  t->color = {0, 1, 0, 0.5f};
  EXPECT_EQ(t->CharacterColor(0), (Color{0, 1, 0, 1})) << "label colour; alpha is applied while drawing";
  EXPECT_EQ(t->CharacterColor(1), (Color{1, 0, 0, 1}));
  t->color = {0, 0, 1, 1};
  // The characters were already read with the green label colour. Composing has to carry the new
  // blue to the untagged one and leave the tagged one alone.
  t->ComposeAll();
  EXPECT_EQ(t->CharacterColor(0), (Color{0, 0, 1, 1})) << "untagged characters follow the label";
  EXPECT_EQ(t->CharacterColor(1), (Color{1, 0, 0, 1})) << "tagged ones keep their tag";
}

TEST_F(TextLayoutTest, OverridesLastUntilTheNextLayoutAndListenersReapply) {
  Text* t = Label({600, 100}, "ABC");
  int layouts = 0;
  t->AddLayoutListener([&](Text& label) {
    ++layouts;
    label.SetCharacterColor(2, {1, 1, 0, 1});
  });
  t->SetCharacterColor(0, {1, 0, 0, 0.25f});
  // Setting an override needs characters to exist, so by now the label has been laid out once and
  // the listener has run.
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(t->CharacterColor(0), (Color{1, 0, 0, 0.25f}));
  t->ForceMeshUpdate();
  EXPECT_EQ(t->CharacterColor(0), (Color{1, 1, 1, 1})) << "restored";
  t->SetText("ABCD");
  // Called for its effect: it brings the layout up to date after SetText, so the listener has run
  // before the count is read.
  t->CharacterCount();
  EXPECT_EQ(layouts, 2);
  EXPECT_EQ(t->CharacterColor(2), (Color{1, 1, 0, 1})) << "the listener put its colour back";
}

TEST_F(TextLayoutTest, TransparentCharacterLeavesNoInk) {
  Text* t = Label({600, 100}, "AB");
  // Adds up the alpha inside a cell, composing first so that a changed override is seen. Cells are
  // in label coordinates while the texture starts at the band's offset, hence the subtraction.
  // Looking at the first band is enough for a single line.
  auto inkIn = [&](const Rect& cell) {
    const auto& band = t->ComposeAll().front();
    float sum = 0;
    for (int y = static_cast<int>(cell.y); y < cell.y + cell.h; ++y)
      for (int x = static_cast<int>(cell.x); x < cell.x + cell.w; ++x)
        sum += band.texture->PixelAt(x - static_cast<int>(band.offset.x), y - static_cast<int>(band.offset.y)).a;
    return sum;
  };
  Rect cellA = t->CharacterAt(0).rect, cellB = t->CharacterAt(1).rect;
  EXPECT_GT(inkIn(cellA), 10);
  t->SetCharacterColor(0, {1, 1, 1, 0});
  EXPECT_LT(inkIn(cellA), 0.5f);
  // The neighbour must keep its ink, which shows that the override touched one character and not
  // the whole label.
  EXPECT_GT(inkIn(cellB), 10);
}

TEST_F(TextLayoutTest, UnchangedLabelIsNeitherLaidOutNorComposedAgain) {
  Text* t = Label({600, 200}, "キャッシュ <color=red>テスト</color>");
  t->ComposeAll();
  // The baselines are taken after the first ComposeAll, so the initial layout and composition are
  // not counted as extra work.
  uint64_t layouts = t->layoutCount(), composes = t->composeCount();
  for (int i = 0; i < 5; ++i) t->ComposeAll();
  EXPECT_EQ(t->layoutCount(), layouts);
  EXPECT_EQ(t->composeCount(), composes);
  t->color.a = 0.3f;  // fading costs nothing
  t->ComposeAll();
  EXPECT_EQ(t->composeCount(), composes);
  t->color = {1, 0, 0, 0.3f};  // a new colour recomposes without a layout
  t->ComposeAll();
  // The alpha is still 0.3 from the step before, so the extra composition comes from the red,
  // green and blue values alone.
  EXPECT_EQ(t->layoutCount(), layouts);
  EXPECT_GT(t->composeCount(), composes);
  t->transform().sizeDelta = {300, 200};  // a new size lays out again
  t->ComposeAll();
  EXPECT_EQ(t->layoutCount(), layouts + 1);
  t->SetText(t->text());  // the same text changes nothing
  t->ComposeAll();
  EXPECT_EQ(t->layoutCount(), layouts + 1);
}

TEST_F(TextLayoutTest, TallTextIsSplitIntoBands) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "行" + std::to_string(i) + "\n";
  Text* t = Label({600, 100}, text);
  const auto& bands = t->ComposeAll();
  // Forty lines at a step of 40 or more need at least 1600 pixels, so a single band of at most
  // 1024 cannot hold them.
  ASSERT_GE(bands.size(), 2u);
  float covered = 0;
  for (auto& b : bands) {
    ASSERT_NE(b.texture, nullptr);
    EXPECT_LE(b.texture->height(), 1024);
    covered += static_cast<float>(b.texture->height());
  }
  // The text ends in a line feed, the last character; the one before it is the final digit, on the
  // lowest line with any ink.
  float lastBottom = t->CharacterAt(t->CharacterCount() - 2).rect.y + t->CharacterAt(0).rect.h;
  EXPECT_GE(bands.front().offset.y + covered, lastBottom);
}

}  // namespace
