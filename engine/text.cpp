/*
 * Turns a UTF-8 string with colour tags into placed characters, and those into textures for the
 * renderer. Setters parse and mark the layout; the work waits until a getter or Draw asks for it
 * through EnsureLayout. Layout measures with cached fonts, breaks lines, places the characters and
 * finds the picture area, which it splits into horizontal bands. Compose then paints a dirty band
 * from the glyph masks. The arrays of characters, colours and overrides share their index with the
 * parsed text, so Layout rebuilds them together.
 */
#include "engine/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/log.h"
#include "engine/platform/media.h"
#include "engine/template.h"

namespace engine {

// ---------------------------------------------------------------- UTF-8 and UTF-16

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form; writing the replacement character
  // keeps the output well formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Four, six and six bits go into the three bytes: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Malformed input does not fail. Each bad byte gives one U+FFFD and decoding tries again at the
// next byte, so a sequence cut off after E2 82 yields two of them.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The length comes from the lead byte. A stray continuation byte (80 to BF) or a byte from F8
    // up matches no pattern and gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length: C0 80 decodes to 0, below the 0x80 a two-byte form must reach,
    // and is refused.
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// Characters past U+FFFF need a surrogate pair and count twice, so "a" followed by U+1F600 gives
// 3.
int Utf16Length(std::string_view utf8) {
  int n = 0;
  for (char32_t c : DecodeUtf8(utf8)) n += c >= 0x10000 ? 2 : 1;
  return n;
}

// ---------------------------------------------------------------- markup

bool NamedColor(std::string_view name, Color& out) {
  struct Named { const char* name; const char* hex; };
  static constexpr Named kNames[] = {
      {"aqua", "#00ffff"},      {"black", "#000000"},  {"blue", "#0000ff"},    {"brown", "#a52a2a"},
      {"cyan", "#00ffff"},      {"darkblue", "#0000a0"}, {"fuchsia", "#ff00ff"}, {"green", "#008000"},
      {"grey", "#808080"},      {"gray", "#808080"},   {"lightblue", "#add8e6"}, {"lime", "#00ff00"},
      {"magenta", "#ff00ff"},   {"maroon", "#800000"}, {"navy", "#000080"},    {"olive", "#808000"},
      {"orange", "#ffa500"},    {"purple", "#800080"}, {"red", "#ff0000"},     {"silver", "#c0c0c0"},
      {"teal", "#008080"},      {"white", "#ffffff"},  {"yellow", "#ffff00"},  {"pink", "#ffc0cb"},
  };
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames)
    if (lower == n.name) return Color::FromHex(n.hex, out);
  return false;
}

namespace {
// Only `a` is folded, and only its ASCII letters, so `b` must be given in lower case.
bool IEquals(std::u32string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char32_t c = a[i];
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c != static_cast<char32_t>(b[i])) return false;
  }
  return true;
}

// Reads a colour tag value: red, "red", 'red', #RRGGBB, "#RRGGBBAA".
bool ParseColorValue(std::u32string_view v, Color& out) {
  // Quotes are removed only as a matching pair. The empty check after it is needed for a value of
  // just two quotes, as ascii[0] is read below.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.empty()) return false;
  std::string ascii;
  for (char32_t c : v) {
    if (c >= 0x80) return false;
    ascii += static_cast<char>(c);
  }
  if (ascii[0] == '#') return Color::FromHex(ascii.c_str(), out);
  return NamedColor(ascii, out);
}
}  // namespace

// Returns one entry per shown character, each with the colour in force at that point.
// "<color=red>Hi</color>" gives two red characters. A tag that is unknown or has a bad colour
// stays in the text as written, and a colour that is not closed lasts to the end.
std::vector<RichChar> ParseRichText(std::string_view text, bool richText) {
  std::u32string s = DecodeUtf8(text);
  std::vector<RichChar> out;
  out.reserve(s.size());
  std::vector<Color> stack;
  auto emit = [&](char32_t c) {
    RichChar rc;
    rc.code = c;
    // The innermost open colour wins; closing it brings back the one below.
    if (!stack.empty()) { rc.hasColor = true; rc.color = stack.back(); }
    out.push_back(rc);
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (richText && s[i] == '<') {
      size_t close = s.find('>', i + 1);
      // A '<' that another '<' follows before any '>' is plain text.
      size_t nextOpen = s.find('<', i + 1);
      if (close != std::u32string::npos && (nextOpen == std::u32string::npos || nextOpen > close)) {
        std::u32string_view tag(s.data() + i + 1, close - i - 1);
        if (IEquals(tag, "/color")) {
          // A closing tag with nothing open is shown as plain text.
          if (!stack.empty()) {
            stack.pop_back();
            // Stops on the '>' itself, and the loop's own increment then steps past it.
            i = close;
            continue;
          }
        } else if (tag.size() > 6 && IEquals(tag.substr(0, 6), "color=")) {
          Color c;
          if (ParseColorValue(tag.substr(6), c)) {
            stack.push_back(c);
            i = close;
            continue;
          }
        }
      }
    }
    emit(s[i]);
  }
  return out;
}

// ---------------------------------------------------------------- fonts

namespace {
std::string& RegularPathSetting() {
  // Allocated once and never freed, so the setting can be used during static initialisation and is
  // still there at exit.
  static std::string* p = new std::string(FontSettings::kDefaultRegular);
  return *p;
}
std::string& BoldPathSetting() {
  static std::string* p = new std::string();
  return *p;
}
}  // namespace

void FontSettings::SetRegularPath(std::string path) { RegularPathSetting() = std::move(path); }
void FontSettings::SetBoldPath(std::string path) { BoldPathSetting() = std::move(path); }
const std::string& FontSettings::RegularPath() { return RegularPathSetting(); }
const std::string& FontSettings::BoldPath() {
  if (!BoldPathSetting().empty()) return BoldPathSetting();
  static std::string derived;
  // Worked out again on each call because the regular path may have changed. The reference is to
  // one shared string, which the next call rewrites.
  derived = RegularPathSetting();
  auto at = derived.rfind("Regular");
  // Only the last "Regular" is replaced: "Regular/Sans-Regular.ttf" becomes
  // "Regular/Sans-Bold.ttf". A path without the word is returned as it is, so bold then uses the
  // regular file.
  if (at != std::string::npos) derived.replace(at, 7, "Bold");
  return derived;
}

namespace {
// Filled in two steps: measuring a line needs only the advance and start, and the pixels are added
// when Mask first asks for them.
struct GlyphBitmap {
  int advance = 0;
  int xstart = 0;          // the bitmap starts this far left of the pen
  bool masked = false;     // bitmap made
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};
}  // namespace

namespace {
struct Font {
  std::unique_ptr<platform::FontFace> face;
  int ascent = 0, height = 0, lineSkip = 0;
  std::unordered_map<char32_t, GlyphBitmap*> glyphs;  // never freed: fonts live for the process
};

// Fonts by (rasteriser, file, size, outline); a file that cannot be opened is
// reported once. The platform's rasteriser draws the glyphs.
Font* GetFont(bool bold, int size, int outline) {
  using Key = std::tuple<platform::FontRasterizer*, std::string, int, int>;
  static auto* fonts = new std::map<Key, Font*>();
  static auto* failed = new std::set<std::pair<platform::FontRasterizer*, std::string>>();
  platform::FontRasterizer* rasterizer = platform::Fonts();
  std::string error;
  if (!rasterizer) {
    if (failed->insert({nullptr, "<none>"}).second) LogError("fonts: no font rasteriser on this platform");
    return nullptr;
  }
  if (!rasterizer->Start(error)) {
    if (failed->insert({rasterizer, "<start>"}).second) LogError("fonts: ", error);
    return nullptr;
  }
  const std::string& path = bold ? FontSettings::BoldPath() : FontSettings::RegularPath();
  // Clamped before the key is made, so sizes 0 and 1 share one entry.
  size = std::clamp(size, 1, 512);
  Key key{rasterizer, path, size, outline};
  auto it = fonts->find(key);
  if (it != fonts->end()) return it->second;
  // Failure is kept per path and not per size: after one failed open, no further size of that file
  // is tried.
  if (failed->count({rasterizer, path})) return nullptr;
  std::unique_ptr<platform::FontFace> face = rasterizer->Open(path, size, outline, error);
  if (!face) {
    failed->insert({rasterizer, path});
    LogWarning("font ", path, ": cannot be opened (", error, "); labels using it stay empty");
    return nullptr;
  }
  auto* font = new Font();
  // The measures are read before the face is moved into the font, which leaves the local pointer
  // null.
  font->ascent = face->ascent();
  font->height = face->height();
  font->lineSkip = face->lineSkip();
  font->face = std::move(face);
  (*fonts)[key] = font;
  return font;
}

// A character without metrics is stored too, with advance 0, so it is looked up in the face only
// once. Entries are separate allocations that are not freed, so the returned reference stays good
// as the map grows.
GlyphBitmap& Metrics(Font* font, char32_t cp) {
  auto it = font->glyphs.find(cp);
  if (it != font->glyphs.end()) return *it->second;
  auto* g = new GlyphBitmap();
  int minx = 0, adv = 0;
  if (cp >= 0x20 && font->face->GlyphMetrics(cp, minx, adv)) {
    g->advance = adv;
    // A glyph that reaches 2 pixels left of the pen has minx -2 and gets xstart 2; one that starts
    // right of the pen gets 0.
    g->xstart = minx < 0 ? -minx : 0;
  }
  font->glyphs[cp] = g;
  return *g;
}

const GlyphBitmap& Mask(Font* font, char32_t cp) {
  GlyphBitmap& g = Metrics(font, cp);
  if (g.masked) return g;
  // Set before rendering, so a glyph that cannot be drawn keeps width 0 and is not tried again.
  // BlendMask skips it.
  g.masked = true;
  platform::GlyphMask mask;
  // The alpha data must cover width times height bytes, because BlendMask walks it in rows of
  // exactly that width.
  if (!font->face->RenderGlyph(cp, mask) || mask.width <= 0 || mask.height <= 0 ||
      mask.alpha.size() < static_cast<size_t>(mask.width) * mask.height)
    return g;
  g.w = mask.width;
  g.h = mask.height;
  g.alpha = std::move(mask.alpha);
  return g;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }
// Also the variation selectors: they pick how the character before them looks ("▶︎")
// and take no room of their own.
bool IsBreakOrControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x200B && c <= 0x200D) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}
bool IsCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// Characters that must not begin a line (closing marks, small kana) or end one (opening marks).
bool NoLineStart(char32_t c) {
  static const std::u32string k = U"、。，．・：；？！゛゜ー―‐）」』】〕〉》〗〙〟’”ゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥!?,.:;)]}%";
  return k.find(c) != std::u32string::npos;
}
bool NoLineEnd(char32_t c) {
  static const std::u32string k = U"（「『【〔〈《〖〘〝‘“([{";
  return k.find(c) != std::u32string::npos;
}
// The order of the tests matters. The rules against starting or ending a line come before the CJK
// rule, which would otherwise allow a break before "。". Latin words break only after a space, '-'
// or '/'.
bool CanBreakBetween(char32_t a, char32_t b) {
  if (IsSpace(b)) return false;  // spaces hang at the end of the line
  if (IsSpace(a)) return true;
  if (NoLineStart(b) || NoLineEnd(a)) return false;
  if (IsCjk(a) || IsCjk(b)) return true;
  return a == '-' || a == '/';
}

// Half open: `end` is one past the last character. A newline belongs to the line it closes.
struct LineSpan { int first, end; };

// Breaks `codes` into lines; `wrapWidth` < 0 keeps each paragraph on one line.
std::vector<LineSpan> BreakLines(const std::vector<char32_t>& codes, const std::vector<int>& adv, float wrapWidth) {
  // Lines are filled greedily. With "ab cd", 10 units per character and a width of 35, the 'd' is
  // never reached on the first line: 'c' would bring it to 40, so it is cut at the last break and
  // gives {0, 3} and {3, 5}.
  std::vector<LineSpan> lines;
  int n = static_cast<int>(codes.size());
  int start = 0, lastBreak = -1;
  float x = 0;
  for (int i = 0; i < n; ++i) {
    char32_t c = codes[i];
    if (c == '\n') {
      lines.push_back({start, i + 1});
      start = i + 1;
      x = 0;
      lastBreak = -1;
      continue;
    }
    if (i > start && CanBreakBetween(codes[i - 1], c)) lastBreak = i;
    // Spaces do not force a wrap and may hang past the edge. Requiring i > start leaves at least
    // one character on a line, so even width 0 moves forward.
    if (wrapWidth >= 0 && !IsSpace(c) && i > start && x + adv[i] > wrapWidth + 0.01f) {
      // A word with no break in it is split right before the character that does not fit.
      int at = lastBreak > start ? lastBreak : i;
      lines.push_back({start, at});
      start = at;
      x = 0;
      lastBreak = -1;
      // The characters after the break move to the new line, so their widths are added up again
      // and breaks among them found again.
      for (int j = at; j < i; ++j) {
        x += adv[j];
        if (j > at && CanBreakBetween(codes[j - 1], codes[j])) lastBreak = j;
      }
      if (i > start && CanBreakBetween(codes[i - 1], c)) lastBreak = i;
    }
    x += adv[i];
  }
  // The rest is pushed even when empty: empty text has one line, and text ending in a newline has
  // an empty last line.
  lines.push_back({start, n});
  return lines;
}

// Width of a line without its trailing spaces and breaks.
float LineWidth(const std::vector<char32_t>& codes, const std::vector<int>& adv, LineSpan l) {
  int end = l.end;
  while (end > l.first && (IsSpace(codes[end - 1]) || IsBreakOrControl(codes[end - 1]))) --end;
  float w = 0;
  for (int i = l.first; i < end; ++i) w += adv[i];
  return w;
}

constexpr int kBandRows = 1024;
}  // namespace

// ---------------------------------------------------------------- Text

Text::Text() = default;

void Text::SetText(std::string text) {
  // Setting the same text again costs nothing and leaves the character colour overrides in place.
  if (text == text_) return;
  text_ = std::move(text);
  ParseText();
  MarkLayout();
}
void Text::ParseText() {
  rich_ = ParseRichText(text_, richText_);
  // The cap counts characters after the tags are removed. Layout reads this flag and ends the text
  // with an ellipsis.
  capped_ = rich_.size() > kMaxCharacters;
  if (capped_) {
    rich_.resize(kMaxCharacters);
    rich_.shrink_to_fit();
  }
}

void Text::SetFontSize(int size) {
  size = std::clamp(size, 1, 512);
  if (size != fontSize_) { fontSize_ = size; MarkLayout(); }
}
void Text::SetFontStyle(FontStyle style) {
  if (style != fontStyle_) { fontStyle_ = style; MarkLayout(); }
}
void Text::SetAlignment(Alignment a) {
  if (a != alignment_) { alignment_ = a; MarkLayout(); }
}
void Text::SetLineSpacing(float spacing) {
  // NaN differs from any value, so the first test alone would let it through into the line
  // positions.
  if (spacing != lineSpacing_ && std::isfinite(spacing)) { lineSpacing_ = spacing; MarkLayout(); }
}
void Text::SetOverflow(Overflow o) {
  if (o != overflow_) { overflow_ = o; MarkLayout(); }
}
void Text::SetRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  // Tags turn into plain characters or back, so the stored text has to be parsed again before
  // layout.
  ParseText();
  MarkLayout();
}
void Text::SetBestFit(bool on, int minSize, int maxSize) {
  bestFit_ = on;
  minSize_ = std::max(1, minSize);
  // Zero or less means no limit of its own: Layout then takes the font size as the top.
  maxSize_ = maxSize;
  MarkLayout();
}
void Text::SetOutline(Color c, int width) {
  outlineColor_ = c;
  // The width pads the wrap width and the picture area, so a change needs a new layout and not
  // just new pixels.
  outlineWidth_ = std::clamp(width, 0, 16);
  MarkLayout();
}
void Text::SetShadow(Color c, Vector2 offset) {
  shadowColor_ = c;
  // The offset widens the picture area, which only Layout works out.
  shadowOffset_ = offset;
  MarkLayout();
}

int Text::resolvedFontSize() { EnsureLayout(); return usedSize_; }
int Text::LineCount() { EnsureLayout(); return lineCount_; }
int Text::CharacterCount() { EnsureLayout(); return static_cast<int>(chars_.size()); }

const Text::Character& Text::CharacterAt(int index) {
  EnsureLayout();
  // A bad index gives a shared blank character. A good one gives a reference into `chars_`, which
  // the next layout rebuilds.
  static const Character none{};
  if (index < 0 || index >= static_cast<int>(chars_.size())) return none;
  return chars_[index];
}

// Comes from the parsed text, so tags are gone, newlines are kept and the character cap applies.
// No layout is needed.
std::u32string Text::PlainText() {
  std::u32string out;
  for (auto& r : rich_) out += r.code;
  return out;
}

Color Text::CharacterColor(int index) {
  EnsureLayout();
  if (index < 0 || index >= static_cast<int>(colors_.size())) return Color::Clear();
  // A negative alpha marks a character without an override.
  return overrides_[index].a >= 0 ? overrides_[index] : colors_[index];
}

void Text::SetCharacterColor(int index, Color c) {
  EnsureLayout();
  if (index < 0 || index >= static_cast<int>(overrides_.size())) return;
  // The lower clamp matters: a negative alpha would be read as "no override" and the new colour
  // would be lost.
  c.a = std::clamp(c.a, 0.f, 1.f);
  if (overrides_[index] == c) return;
  overrides_[index] = c;
  for (auto& b : bands_) b.dirty = true;
}

// Drops the overrides. The bands are only painted again if there was one to drop.
void Text::ForceMeshUpdate() {
  EnsureLayout();
  bool had = false;
  for (auto& o : overrides_)
    if (o.a >= 0) { o = Color{-1, -1, -1, -1}; had = true; }
  if (had)
    for (auto& b : bands_) b.dirty = true;
}

int Text::AddLayoutListener(std::function<void(Text&)> fn) {
  // The id stored here is the one returned below, since the counter goes up only after it is read.
  listeners_.push_back({nextListener_, std::move(fn)});
  return nextListener_++;
}
void Text::RemoveLayoutListener(int id) {
  std::erase_if(listeners_, [id](const LayoutListener& l) { return l.id == id; });
}

Rect Text::CharacterWorldRect(int index) {
  const Character& c = CharacterAt(index);
  // Scales the character's local position about the rectangle's corner: at x 100 with scale 2, a
  // character at 10 lands on 120. Rotation is not applied.
  Rect r = transform().WorldRect();
  Vector2 s = transform().LossyScale();
  return {r.x + c.rect.x * s.x, r.y + c.rect.y * s.y, c.rect.w * s.x, c.rect.h * s.y};
}

// Gives a zero-width rectangle in the label's own coordinates: the left edge of a character that
// was laid out, or the spot after the last one for an index at or past the end. Failing both, it
// is where a first line would start.
Rect Text::CaretRect(int index) {
  EnsureLayout();
  Font* font = GetFont(fontStyle_ == FontStyle::Bold, usedSize_, 0);
  float lh = font ? static_cast<float>(font->height) : static_cast<float>(usedSize_);
  float step = font ? font->lineSkip * lineSpacing_ : lh;
  Vector2 size = transform().Size();
  const float pad = static_cast<float>(outlineWidth_);
  // Alignments are numbered row by row, three to a row: MiddleRight is 5, which gives v 1 (middle)
  // and h 2 (right).
  int v = static_cast<int>(alignment_) / 3, h = static_cast<int>(alignment_) % 3;
  auto lineStartX = [&] { return h == 0 ? pad : h == 1 ? size.x / 2 : size.x - pad; };
  int n = static_cast<int>(chars_.size());
  if (index >= 0 && index < n && chars_[index].line >= 0) return {chars_[index].rect.x, chars_[index].rect.y, 0, lh};
  if (n > 0 && index >= n && chars_[n - 1].line >= 0) {
    const Character& last = chars_[n - 1];
    // After a final newline the caret belongs one line lower, at the start position for the
    // alignment.
    if (last.code == '\n') return {std::round(lineStartX()), last.rect.y + std::round(step), 0, lh};
    return {last.rect.x + last.rect.w, last.rect.y, 0, lh};
  }
  // Nothing laid out: where the first line would stand.
  float innerH = size.y - 2 * pad;
  float top = pad + (v == 0 ? 0 : v == 1 ? (innerH - lh) / 2 : innerH - lh);
  return {std::round(lineStartX()), std::round(top), 0, lh};
}

// Measures at the set font size without wrapping and without a layout, so neither best fit nor the
// current rectangle affects it. The widest paragraph counts.
float Text::PreferredWidth() {
  Font* font = GetFont(fontStyle_ == FontStyle::Bold, fontSize_, 0);
  if (!font) return 0;
  std::vector<char32_t> codes;
  std::vector<int> adv;
  for (auto& r : rich_) {
    codes.push_back(r.code);
    adv.push_back(IsBreakOrControl(r.code) ? 0 : Metrics(font, r.code).advance);
  }
  float w = 0;
  for (auto& l : BreakLines(codes, adv, -1)) w = std::max(w, LineWidth(codes, adv, l));
  return w + 2 * outlineWidth_ + std::fabs(shadowOffset_.x);
}

float Text::PreferredHeight() {
  EnsureLayout();
  Font* font = GetFont(fontStyle_ == FontStyle::Bold, usedSize_, 0);
  if (!font) return 0;
  std::vector<char32_t> codes;
  std::vector<int> adv;
  for (auto& r : rich_) {
    codes.push_back(r.code);
    adv.push_back(IsBreakOrControl(r.code) ? 0 : Metrics(font, r.code).advance);
  }
  // -1 switches wrapping off. The floor at 0 keeps an outline wider than the rectangle from
  // producing a negative width, which would mean the same.
  float width = overflow_ == Overflow::Overflow ? -1.f : std::max(0.f, transform().Size().x - 2 * outlineWidth_);
  size_t lines = BreakLines(codes, adv, width).size();
  float step = font->lineSkip * lineSpacing_;
  // BreakLines returns at least one line, so the subtraction cannot wrap around. Height 30, step
  // 36 and three lines give 102 before outline and shadow.
  return font->height + step * static_cast<float>(lines - 1) + 2 * outlineWidth_ + std::fabs(shadowOffset_.y);
}

void Text::EnsureLayout() {
  Vector2 size = transform().Size();
  // The size is compared on each request, so a resized transform is noticed without having to tell
  // the label.
  if (layoutDirty_ || !(size == laidOutSize_)) Layout();
}

void Text::Layout() {
  // The flag and the size are settled before any work, so a listener called at the end can use the
  // getters without starting another layout.
  layoutDirty_ = false;
  Vector2 size = transform().Size();
  laidOutSize_ = size;
  ++layoutCount_;
  const bool bold = fontStyle_ == FontStyle::Bold;
  const int n = static_cast<int>(rich_.size());
  const float pad = static_cast<float>(outlineWidth_);
  const float wrapWidth = overflow_ == Overflow::Overflow ? -1.f : std::max(0.f, size.x - 2 * pad);

  std::vector<char32_t> codes(n);
  for (int i = 0; i < n; ++i) codes[i] = rich_[i].code;
  auto advances = [&](Font* f) {
    std::vector<int> adv(n);
    for (int i = 0; i < n; ++i) adv[i] = IsBreakOrControl(codes[i]) ? 0 : Metrics(f, codes[i]).advance;
    return adv;
  };
  auto blockHeight = [&](Font* f, size_t lines) {
    return f->height + f->lineSkip * lineSpacing_ * static_cast<float>(lines - 1) + 2 * pad;
  };

  // Best fit: the largest size whose lines fit the rectangle.
  usedSize_ = fontSize_;
  if (bestFit_) {
    // A minimum above the maximum is lowered to it, so the search range holds at least one size.
    int lo = std::min(minSize_, maxSize_ > 0 ? maxSize_ : fontSize_), hi = maxSize_ > 0 ? maxSize_ : fontSize_;
    int best = lo;
    // Binary search that relies on larger sizes taking more room. From 10 to 40 it tries 25; if
    // that fits, 26 to 40 remain, otherwise 10 to 24. `best` keeps the last size that fitted, or
    // the minimum when none does.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      Font* f = GetFont(bold, mid, 0);
      if (!f) break;
      auto adv = advances(f);
      auto lines = BreakLines(codes, adv, wrapWidth);
      bool fits = blockHeight(f, lines.size()) <= size.y;
      // Width is tested only when wrapping is off, as wrapped lines have been broken to the width
      // already.
      if (fits && wrapWidth < 0)
        for (auto& l : lines) fits = fits && LineWidth(codes, adv, l) + 2 * pad <= size.x;
      if (fits) { best = mid; lo = mid + 1; } else { hi = mid - 1; }
    }
    usedSize_ = best;
  }

  chars_.assign(n, Character{});
  // Alpha stays 1 here because Draw applies the label's own alpha to the whole picture.
  colors_.assign(n, Color{color.r, color.g, color.b, 1});
  // A layout discards the character overrides, since the indices may now mean other characters.
  overrides_.assign(n, Color{-1, -1, -1, -1});
  for (int i = 0; i < n; ++i) {
    chars_[i].code = codes[i];
    if (rich_[i].hasColor) colors_[i] = rich_[i].color;
  }
  ellipsis_ = {};
  bounds_ = {};
  lineCount_ = 0;
  for (auto& b : bands_) b.dirty = true;

  Font* font = GetFont(bold, usedSize_, 0);
  if (font) {
    auto adv = advances(font);
    auto lines = BreakLines(codes, adv, wrapWidth);
    const float step = font->lineSkip * lineSpacing_;

    // Truncate: keep the lines that fit whole; the last one ends in an ellipsis.
    size_t shown = lines.size();
    // Text over the character cap ends in an ellipsis in the other overflow modes as well.
    bool cut = capped_;
    if (overflow_ == Overflow::Truncate) {
      float room = size.y - 2 * pad;
      // The first line needs only the font height and each further one a full step. Room 100,
      // height 30 and step 36 give floor(70 / 36) + 1 = 2 lines. The floor of 1 avoids dividing by
      // a zero or negative step.
      size_t fit = room < font->height ? 0 : static_cast<size_t>(std::floor((room - font->height) / std::max(1.f, step))) + 1;
      if (fit < shown) { shown = fit; cut = true; }
    }
    lineCount_ = static_cast<int>(shown);

    // blockHeight includes the outline on both sides, which innerH has already lost, so it is
    // taken off again.
    float blockH = shown ? blockHeight(font, shown) - 2 * pad : 0;
    int v = static_cast<int>(alignment_) / 3, h = static_cast<int>(alignment_) % 3;
    float innerH = size.y - 2 * pad, innerW = size.x - 2 * pad;
    float top = pad + (v == 0 ? 0 : v == 1 ? (innerH - blockH) / 2 : innerH - blockH);
    // Whole pixels here and for each line's start keep the glyph bitmaps from being placed between
    // pixels.
    top = std::round(top);

    const char32_t kEllipsis = U'\u2026';
    int ellipsisAdv = Metrics(font, kEllipsis).advance;
    for (size_t li = 0; li < shown; ++li) {
      LineSpan l = lines[li];
      if (cut && li + 1 == shown && wrapWidth >= 0) {
        // Drop characters from the end until the ellipsis fits.
        while (l.end > l.first && LineWidth(codes, adv, l) + ellipsisAdv > wrapWidth) --l.end;
        while (l.end > l.first && IsSpace(codes[l.end - 1])) --l.end;
        lines[li] = l;
      }
      // Measured after the cut, so that alignment uses the shortened line together with its
      // ellipsis.
      float lw = LineWidth(codes, adv, l);
      if (cut && li + 1 == shown) lw += ellipsisAdv;
      float left = pad + (h == 0 ? 0 : h == 1 ? (innerW - lw) / 2 : innerW - lw);
      float x = std::round(left);
      float y = top + std::round(step * static_cast<float>(li));
      // Characters cut from the line or on lines not shown are not visited here and keep the blank
      // state assigned above.
      for (int i = l.first; i < l.end; ++i) {
        Character& c = chars_[i];
        c.line = static_cast<int>(li);
        c.rect = {x, y, static_cast<float>(adv[i]), static_cast<float>(font->height)};
        c.baseline = y + font->ascent;
        c.visible = !IsSpace(codes[i]) && !IsBreakOrControl(codes[i]);
        x += adv[i];
      }
      if (cut && li + 1 == shown) {
        ellipsis_.on = true;
        ellipsis_.rect = {x, y, static_cast<float>(ellipsisAdv), static_cast<float>(font->height)};
        // The ellipsis takes the colour of the last visible character on its line. Whether a tag
        // gave that colour is remembered, because SyncLabelColor may only replace untagged ones.
        int last = l.end - 1;
        while (last >= l.first && !chars_[last].visible) --last;
        ellipsis_.color = last >= l.first ? colors_[last] : Color{color.r, color.g, color.b, 1};
        ellipsisTagged_ = last >= l.first && rich_[last].hasColor;
      }
    }

    // The area the picture needs: glyph bitmaps, their outline and shadow.
    bool any = false;
    float l0 = 0, t0 = 0, r0 = 0, b0 = 0;
    auto grow = [&](Rect cell, char32_t code) {
      const GlyphBitmap& g = Mask(font, code);
      // The cell alone is too small: the glyph may start left of the pen, and outline and shadow
      // reach further. With the cell at 100, xstart 2, outline 3 and shadow -4, the left edge is
      // 91.
      float gx = cell.x - g.xstart - pad, gy = cell.y - pad;
      float gw = static_cast<float>(std::max(g.w, 1)) + 2 * pad;
      float gh = std::max<float>(static_cast<float>(g.h), cell.h) + 2 * pad;
      float sx = std::min(0.f, shadowOffset_.x), sy = std::min(0.f, shadowOffset_.y);
      float ex = std::max(0.f, shadowOffset_.x), ey = std::max(0.f, shadowOffset_.y);
      float L = gx + sx, T = gy + sy, R = gx + gw + ex, B = gy + gh + ey;
      if (!any) { l0 = L; t0 = T; r0 = R; b0 = B; any = true; }
      else { l0 = std::min(l0, L); t0 = std::min(t0, T); r0 = std::max(r0, R); b0 = std::max(b0, B); }
    };
    for (int i = 0; i < n; ++i)
      if (chars_[i].visible) grow(chars_[i].rect, codes[i]);
    if (ellipsis_.on) grow(ellipsis_.rect, kEllipsis);
    // Rounded outwards to whole pixels, as the textures are made at this size: edges 1.2 and 9.5
    // become x 1 and width 9.
    if (any) bounds_ = {std::floor(l0), std::floor(t0), std::ceil(r0) - std::floor(l0), std::ceil(b0) - std::floor(t0)};
  }

  // Bands of at most kBandRows rows; pictures are made when first drawn.
  size_t bandCount = bounds_.h > 0 ? static_cast<size_t>(std::ceil(bounds_.h / kBandRows)) : 0;
  bands_.resize(bandCount);
  for (size_t i = 0; i < bandCount; ++i) {
    // An area 2500 rows high gets three bands, starting 0, 1024 and 2048 rows down; the last holds
    // 452 rows. Bands that survive the resize keep their texture, which Compose reuses if the size
    // still matches.
    bands_[i].offset = {bounds_.x, bounds_.y + static_cast<float>(i * kBandRows)};
    bands_[i].dirty = true;
  }
  composedColor_ = color;

  // Runs over a copy, because a listener may add or remove listeners while it is called.
  for (auto& l : std::vector<LayoutListener>(listeners_))
    if (l.fn) l.fn(*this);
}

void Text::SyncLabelColor() {
  // A change of colour alone needs no layout, only new pixels. Alpha is left out of the test, so
  // fading a label paints nothing again.
  if (color.r == composedColor_.r && color.g == composedColor_.g && color.b == composedColor_.b) return;
  // Untagged characters take the label's colour; alpha is applied while drawing.
  Color base{color.r, color.g, color.b, 1};
  for (size_t i = 0; i < rich_.size() && i < colors_.size(); ++i)
    if (!rich_[i].hasColor) colors_[i] = base;
  if (ellipsis_.on && !ellipsisTagged_) ellipsis_.color = base;
  composedColor_ = color;
  for (auto& b : bands_) b.dirty = true;
}

namespace {
// Straight-alpha "over" of a coloured mask onto an RGBA texture.
void BlendMask(Texture& dst, int dx, int dy, const GlyphBitmap& g, Color c) {
  if (g.w == 0 || c.a <= 0) return;
  const float cr = std::clamp(c.r, 0.f, 1.f), cg = std::clamp(c.g, 0.f, 1.f), cb = std::clamp(c.b, 0.f, 1.f);
  const float ca = std::clamp(c.a, 0.f, 1.f);
  // Clips the glyph to the texture: with dx -5 the first five mask columns are skipped. A glyph
  // across a band border relies on this, as each band draws its own part.
  int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
  int x1 = std::min(g.w, dst.width() - dx), y1 = std::min(g.h, dst.height() - dy);
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = dst.pixels() + static_cast<size_t>(y + dy) * dst.pitch();
    const uint8_t* m = g.alpha.data() + static_cast<size_t>(y) * g.w;
    for (int x = x0; x < x1; ++x) {
      if (!m[x]) continue;
      float sa = m[x] / 255.f * ca;
      uint8_t* p = row + (x + dx) * 4;
      float da = p[3] / 255.f;
      // The colour is divided by the resulting alpha because pixels are stored unmultiplied. On an
      // empty pixel this gives the pure colour; half-covering red over opaque white gives red 1,
      // green and blue 0.5.
      float oa = sa + da * (1 - sa);
      if (oa <= 0) continue;
      float k = da * (1 - sa);
      p[0] = Color::To8((cr * sa + p[0] / 255.f * k) / oa);
      p[1] = Color::To8((cg * sa + p[1] / 255.f * k) / oa);
      p[2] = Color::To8((cb * sa + p[2] / 255.f * k) / oa);
      p[3] = Color::To8(oa);
    }
  }
}
}  // namespace

void Text::Compose(Band& band) {
  // Cleared even if painting fails below, so a missing font or texture is not tried again until
  // something marks the band.
  band.dirty = false;
  ++composeCount_;
  int w = static_cast<int>(bounds_.w);
  int h = static_cast<int>(std::min<float>(kBandRows, bounds_.y + bounds_.h - band.offset.y));
  if (w <= 0 || h <= 0) { band.texture.reset(); return; }
  if (!band.texture || band.texture->width() != w || band.texture->height() != h) band.texture = Texture::Create(w, h);
  if (!band.texture) return;
  Texture& s = *band.texture;
  // The masks are blended over what is there, so a reused texture must start out transparent.
  std::fill(s.pixels(), s.pixels() + static_cast<size_t>(s.pitch()) * s.height(), uint8_t{0});
  const bool bold = fontStyle_ == FontStyle::Bold;
  Font* fill = GetFont(bold, usedSize_, 0);
  Font* outline = outlineWidth_ > 0 ? GetFont(bold, usedSize_, outlineWidth_) : nullptr;
  if (!fill) return;
  const float bandTop = band.offset.y, bandBottom = band.offset.y + h;

  struct Item { Rect cell; char32_t code; Color color; };
  std::vector<Item> items;
  for (size_t i = 0; i < chars_.size(); ++i) {
    const Character& c = chars_[i];
    if (!c.visible) continue;
    // Characters of a neighbouring band may reach into this one with their outline or shadow, so
    // the test leaves a margin for both.
    float pad = static_cast<float>(outlineWidth_) + std::fabs(shadowOffset_.y) + 2;
    if (c.rect.y + c.rect.h + pad < bandTop || c.rect.y - pad > bandBottom) continue;
    items.push_back({c.rect, c.code, overrides_[i].a >= 0 ? overrides_[i] : colors_[i]});
  }
  if (ellipsis_.on) items.push_back({ellipsis_.rect, U'\u2026', ellipsis_.color});

  // Local cell position -> pixel in this band's picture.
  auto px = [&](float x) { return static_cast<int>(std::lround(x - band.offset.x)); };
  auto py = [&](float y) { return static_cast<int>(std::lround(y - band.offset.y)); };
  const bool shadow = (shadowOffset_.x != 0 || shadowOffset_.y != 0) && shadowColor_.a > 0;
  const int o = outlineWidth_;
  // Shadows, outlines and fills are separate passes over the items, so no character's outline or
  // shadow covers the fill of its neighbour.
  if (shadow)
    for (auto& it : items) {
      const GlyphBitmap& g = outline ? Mask(outline, it.code) : Mask(fill, it.code);
      // The outline mask has an extra border of `o` pixels and is moved left and up by that much.
      // The start comes from the fill font so that both masks line up.
      int gx = px(it.cell.x + shadowOffset_.x) - Metrics(fill, it.code).xstart - (outline ? o : 0);
      int gy = py(it.cell.y + shadowOffset_.y) - (outline ? o : 0);
      Color c = shadowColor_;
      // Shadow and outline fade with their character, so an override with alpha 0 hides it
      // completely.
      c.a *= it.color.a;
      BlendMask(s, gx, gy, g, c);
    }
  if (outline && outlineColor_.a > 0)
    for (auto& it : items) {
      const GlyphBitmap& g = Mask(outline, it.code);
      Color c = outlineColor_;
      c.a *= it.color.a;
      BlendMask(s, px(it.cell.x) - Metrics(fill, it.code).xstart - o, py(it.cell.y) - o, g, c);
    }
  for (auto& it : items) {
    const GlyphBitmap& g = Mask(fill, it.code);
    BlendMask(s, px(it.cell.x) - g.xstart, py(it.cell.y), g, it.color);
  }
  band.texture->MarkDirty();
}

// Unlike Draw, this also paints the bands that are off screen.
const std::vector<Text::Band>& Text::ComposeAll() {
  EnsureLayout();
  SyncLabelColor();
  for (auto& b : bands_)
    if (b.dirty) Compose(b);
  return bands_;
}

void Text::Draw(Renderer& r) {
  // A fully transparent label returns before layout, so it costs neither measuring nor painting.
  if (color.a <= 0) return;
  EnsureLayout();
  SyncLabelColor();
  Rect rect = transform().WorldRect();
  Vector2 scale = transform().LossyScale();
  float angle = transform().WorldRotation();
  const Rect canvas{0, 0, kDesignWidth, kDesignHeight};
  for (auto& b : bands_) {
    // Must match the height Compose gives the texture, or the last band would be drawn stretched.
    float bh = std::min<float>(kBandRows, bounds_.y + bounds_.h - b.offset.y);
    Rect dst{rect.x + b.offset.x * scale.x, rect.y + b.offset.y * scale.y, bounds_.w * scale.x, bh * scale.y};
    Rect seen = canvas.Intersect(dst);
    // `dst` is the box before rotation, so it cannot show that a turned label is out of sight;
    // those are drawn regardless.
    if (angle == 0 && (seen.w <= 0 || seen.h <= 0)) continue;  // off screen: not even composed
    if (b.dirty) Compose(b);
    if (!b.texture) continue;
    Rect src{0, 0, static_cast<float>(b.texture->width()), static_cast<float>(b.texture->height())};
    // Character colours are already in the pixels, so the tint is white and carries only the
    // label's alpha.
    r.DrawTexture(*b.texture, src, dst, Color{1, 1, 1, color.a}, angle);
  }
}

void Text::Deserialize(const TemplateFields& f) {
  Graphic::Deserialize(f);
  std::string s;
  bool b = false;
  int i = 0;
  float v = 0;
  // Read before the text, so the text is parsed in the right mode the first time.
  if (f.Read("richText", b)) SetRichText(b);
  if (f.Read("text", s)) SetText(s);
  if (f.Read("fontSize", i)) SetFontSize(i);
  if (f.Read("fontStyle", s)) SetFontStyle(s == "Bold" ? FontStyle::Bold : FontStyle::Normal);
  if (f.Read("alignment", s)) {
    // The order must match the enum values, because the index is cast to an Alignment and later
    // split into row and column.
    static const char* kNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    bool found = false;
    for (int k = 0; k < 9; ++k)
      if (s == kNames[k]) { SetAlignment(static_cast<Alignment>(k)); found = true; }
    if (!found) f.Warn("alignment", ("is not an alignment: " + s).c_str());
  }
  if (f.Read("lineSpacing", v)) SetLineSpacing(v);
  if (f.Read("overflow", s)) {
    if (s == "Wrap") SetOverflow(Overflow::Wrap);
    else if (s == "Truncate") SetOverflow(Overflow::Truncate);
    else if (s == "Overflow") SetOverflow(Overflow::Overflow);
    else f.Warn("overflow", ("is not Wrap, Truncate or Overflow: " + s).c_str());
  }
  if (f.Read("bestFit", b)) {
    // Used when the keys are missing; a maximum of 0 stands for the font size. Both sizes are read
    // only if "bestFit" is present.
    int mn = 10, mx = 0;
    f.Read("minSize", mn);
    f.Read("maxSize", mx);
    SetBestFit(b, mn, mx);
  }
  Color c;
  if (f.Read("outlineColor", c)) {
    // The width counts only together with a colour, and is 2 when left out.
    int w = 2;
    f.Read("outlineWidth", w);
    SetOutline(c, w);
  }
  if (f.Read("shadowColor", c)) {
    // As with the outline, the offset is read only when a colour is given.
    Vector2 off{3, 3};
    f.Read("shadowOffset", off);
    SetShadow(c, off);
  }
}

}  // namespace engine
