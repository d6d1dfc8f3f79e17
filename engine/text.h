// Text labels: Noto Sans CJK through the platform's font rasteriser (engine/platform/media.h),
// rich-text colour tags, wrapping and alignment inside the label's rectangle, outline and shadow,
// per-character colours.
//
// [Markup] With richText on (the default), `<color="red">`, `<color=red>`,
// `<color=#RRGGBB>` and `<color=#RRGGBBAA>` (quotes optional) colour the text up
// to the matching `</color>`; tags nest. A tag that is not one of these (unknown
// name, bad colour, unmatched `</color>`, a `<` without `>`) is shown as text.
// "\n" breaks the line; "\r" draws nothing and never breaks, so the game's
// "\n\r" and Windows-style "\r\n" are one break each.
//
// [Characters] After tags are removed the text is a list of characters (code
// points, line breaks and spaces included) in text order. Each has a colour - the
// innermost tag's, else the label's colour - which the per-character override
// (SetCharacterColor) may replace until the next layout. Layout listeners run
// after each layout so effects can put their overrides back.
//
// [Cost] Layout runs only when the text, a setting or the rectangle's size
// changes; the picture is composed into cached textures only when layout or a
// colour changed. An unchanged label draws as one cached texture per 1024 rows.
// The label's alpha (color.a) is applied while drawing, so fading costs nothing.
// Whatever the text, a label keeps at most kMaxCharacters characters (after
// markup) and ends in "…" when it had more: far more than a screen holds, and
// it bounds the time and memory of layout and composition.
//
// [Units] Font size, spacing, outline and all positions are design pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render.h"

namespace engine {

// Number of UTF-16 code units of a UTF-8 text (code points above U+FFFF count two).
int Utf16Length(std::string_view utf8);
// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t cp);

struct RichChar {
  char32_t code = 0;
  bool hasColor = false;  // a colour tag applies
  Color color;            // the innermost tag's colour
};
// Strips the markup described above; with `richText` false every character is literal.
std::vector<RichChar> ParseRichText(std::string_view text, bool richText = true);
// Named colours of the markup ("red", "grey", ...), case-insensitive; false if unknown.
bool NamedColor(std::string_view name, Color& out);

// Where fonts come from. Face 0 of the Noto Sans CJK collection is Japanese.
struct FontSettings {
  static void SetRegularPath(std::string path);  // the bold face defaults to the same name with "Bold"
  static void SetBoldPath(std::string path);
  static const std::string& RegularPath();
  static const std::string& BoldPath();
  static constexpr const char* kDefaultRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
};

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  // Wrap: lines wrap at the rectangle's width and may run past its bottom.
  // Truncate: lines wrap; lines that do not fit the height are dropped, and the
  //   last shown line ends in "…" when something was cut.
  // Overflow: no wrapping (only explicit line breaks); text may leave the rectangle.
  enum class Overflow { Wrap, Truncate, Overflow };
  enum class FontStyle { Normal, Bold };
  static constexpr size_t kMaxCharacters = 1024;

  struct Character {
    char32_t code = 0;
    bool visible = false;  // drawn: not whitespace or a line break, and not cut off
    int line = -1;         // -1 when cut off
    Rect rect;             // its cell (advance x line height), relative to the rectangle's top-left corner
    float baseline = 0;    // y of its baseline, same origin
  };

  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  Alignment alignment() const { return alignment_; }
  void SetAlignment(Alignment a);
  float lineSpacing() const { return lineSpacing_; }  // multiplier of the font's line height
  void SetLineSpacing(float spacing);
  Overflow overflow() const { return overflow_; }
  void SetOverflow(Overflow o);
  bool richText() const { return richText_; }
  void SetRichText(bool on);
  // Best fit: the largest size in [minSize, maxSize] at which the text fits the rectangle.
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool on, int minSize = 10, int maxSize = 0);  // maxSize 0: the font size
  // Outline: width 0 turns it off.
  void SetOutline(Color c, int width);
  void SetShadow(Color c, Vector2 offset);  // offset (0, 0) turns it off
  void ClearEffects() { SetOutline({}, 0); SetShadow({}, {0, 0}); }

  // Size used by the last layout (differs from fontSize with best fit).
  int resolvedFontSize();
  // Width of the text without wrapping, and height wrapped at the rectangle's width.
  float PreferredWidth();
  float PreferredHeight();
  int LineCount();

  // The characters of the last layout (laid out now if needed).
  int CharacterCount();
  const Character& CharacterAt(int index);
  // The text without markup.
  std::u32string PlainText();
  // Character colours: the computed one, or the override until the next layout.
  Color CharacterColor(int index);
  void SetCharacterColor(int index, Color c);
  // Lays out now if anything changed and restores every character's computed colour.
  void ForceMeshUpdate();
  // Called after every layout (overrides were just cleared).
  int AddLayoutListener(std::function<void(Text&)> fn);
  void RemoveLayoutListener(int id);

  // World rectangle of a character's cell.
  Rect CharacterWorldRect(int index);
  // Where a caret before character `index` stands (index >= count: after the
  // last character), zero width and one line high, relative to the rectangle.
  Rect CaretRect(int index);

  void Draw(Renderer& renderer) override;
  void Deserialize(const TemplateFields& f) override;

  // Composes every band now and returns the pictures (tests, tools): each band
  // covers rows [offset.y, offset.y + texture height) relative to the rectangle.
  struct Band { std::shared_ptr<Texture> texture; Vector2 offset; bool dirty = true; };
  const std::vector<Band>& ComposeAll();
  // Number of layouts and band compositions so far (tests of the caching).
  uint64_t layoutCount() const { return layoutCount_; }
  uint64_t composeCount() const { return composeCount_; }

 private:
  void MarkLayout() { layoutDirty_ = true; }
  void ParseText();
  void EnsureLayout();
  void Layout();
  void Compose(Band& band);
  void SyncLabelColor();

  std::string text_;
  int fontSize_ = 40;
  FontStyle fontStyle_ = FontStyle::Normal;
  Alignment alignment_ = Alignment::UpperLeft;
  float lineSpacing_ = 1.f;
  Overflow overflow_ = Overflow::Wrap;
  bool richText_ = true;
  bool bestFit_ = false;
  int minSize_ = 10, maxSize_ = 0;
  Color outlineColor_;
  int outlineWidth_ = 0;
  Color shadowColor_;
  Vector2 shadowOffset_{0, 0};

  // Layout results.
  bool layoutDirty_ = true;
  Vector2 laidOutSize_{-1, -1};
  int usedSize_ = 0;
  int lineCount_ = 0;
  std::vector<RichChar> rich_;
  bool capped_ = false;  // the text had more than kMaxCharacters characters
  std::vector<Character> chars_;
  std::vector<Color> colors_;       // computed colour per character
  std::vector<Color> overrides_;    // alpha < 0: no override
  struct Ellipsis { bool on = false; Rect rect; Color color; } ellipsis_;
  bool ellipsisTagged_ = false;
  Rect bounds_;                     // union of glyph boxes incl. outline and shadow
  std::vector<Band> bands_;
  Color composedColor_{-1, -1, -1, -1};  // label RGB the bands were composed with
  uint64_t layoutCount_ = 0, composeCount_ = 0;
  struct LayoutListener { int id; std::function<void(Text&)> fn; };
  std::vector<LayoutListener> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
