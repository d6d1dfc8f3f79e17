/*
 * Turns UTF-8 text into alpha masks and paints them on a canvas. DrawParagraph gets its lines from
 * WrapText, which measures them through Fonts, and passes them to DrawText, which layers shadow,
 * outline and fill. Rendering and measuring share the font cache in Fonts::Get, which has no lock,
 * so one Fonts object must not be used by several threads at once.
 */
#include "tools/assetgen/text.h"

#include <stdexcept>

#include <SDL.h>
#include <SDL_ttf.h>

namespace assetgen {

std::string DefaultFontPath() { return "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"; }

// The last "Regular" is replaced, so a folder of that name earlier in the path stays as it is.
// Without a match bold text uses the regular file.
std::string BoldFontPathFor(const std::string& regularPath) {
  const size_t pos = regularPath.rfind("Regular");
  if (pos == std::string::npos) return regularPath;
  std::string bold = regularPath;
  bold.replace(pos, 7, "Bold");
  return bold;
}

Fonts::Fonts(std::string regularPath, std::string boldPath)
    : regular_(std::move(regularPath)), bold_(std::move(boldPath)) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  // Fonts are otherwise opened on first use; asking for both faces here makes a missing file fail
  // in the constructor.
  Get(32, false, 0);
  Get(32, true, 0);
}

Fonts::~Fonts() {
  for (auto& [key, font] : cache_) TTF_CloseFont(font);
}

TTF_Font* Fonts::Get(int size, bool bold, int outline) {
  // The outline belongs in the key because it is a setting of the opened font: sharing one would
  // change the masks and widths of plain text.
  const auto key = std::make_tuple(size, bold, outline);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::string& path = bold ? bold_ : regular_;
  TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);  // face 0 of the collection: Japanese
  if (!font) throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
  TTF_SetFontOutline(font, outline);
  cache_[key] = font;
  return font;
}

Mask Fonts::Render(const std::string& utf8, int size, bool bold, int outline) {
  Mask mask;
  // Empty text and failed rendering both give a mask of width 0, which DrawText takes as nothing
  // to draw.
  if (utf8.empty()) return mask;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(Get(size, bold, outline), utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return mask;
  // RGBA32 fixes the byte order in memory, so alpha is byte 3 on any machine.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return mask;
  mask.width = s->w;
  mask.height = s->h;
  mask.alpha.resize(static_cast<size_t>(s->w) * s->h);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are pitch bytes apart, which may be more than width * 4.
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) mask.alpha[static_cast<size_t>(y) * s->w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return mask;
}

int Fonts::Measure(const std::string& utf8, int size, bool bold) {
  int w = 0, h = 0;
  if (utf8.empty() || TTF_SizeUTF8(Get(size, bold, 0), utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

int Fonts::LineHeight(int size, bool bold) { return TTF_FontHeight(Get(size, bold, 0)); }

int DrawText(Canvas& canvas, Fonts& fonts, const std::string& text, float x, float y, const TextStyle& style,
             Align align) {
  const Mask body = fonts.Render(text, style.size, style.bold);
  if (body.width == 0) return 0;
  float left = x;
  if (align == Align::Center) left = x - body.width * 0.5f;
  if (align == Align::Right) left = x - body.width;
  const int ix = static_cast<int>(std::lround(left)), iy = static_cast<int>(std::lround(y));
  const int ow = style.outline.a > 0 ? style.outlineWidth : 0;
  if (style.shadow.a > 0) {
    // With an outline, the shadow is cast by the grown shape.
    const Mask shadowMask = ow > 0 ? fonts.Render(text, style.size, style.bold, ow) : body;
    // The grown mask has ow extra pixels on each side; moving it back by ow keeps the glyphs
    // aligned. With ow 3 and text at 100 it starts at 97.
    canvas.FillMask(shadowMask, ix - ow + static_cast<int>(style.shadowOffset.x),
                    iy - ow + static_cast<int>(style.shadowOffset.y), style.shadow);
  }
  if (ow > 0) canvas.FillMask(fonts.Render(text, style.size, style.bold, ow), ix - ow, iy - ow, style.outline);
  canvas.FillMask(body, ix, iy, style.fill);
  return body.width;
}

namespace {

std::vector<std::string> SplitCodepoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 1;
    if (c >= 0xf0) len = 4;
    else if (c >= 0xe0) len = 3;
    else if (c >= 0xc0) len = 2;
    // The lead byte gives the length, 3 for 0xe3; the clamp keeps a cut-off final character inside
    // the string.
    len = std::min(len, s.size() - i);
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

bool NeverStartsLine(const std::string& cp) {
  static const char* const kClosing[] = {"。", "、", "」", "）", "！", "？", "ー", "っ", "ゃ", "ゅ", "ょ", "ぁ", "ぃ",
                                         "ぅ", "ぇ", "ぉ", "ッ", "ャ", "ュ", "ョ", "』", "・", ")", ".", ",", "!", "?"};
  for (const char* c : kClosing)
    if (cp == c) return true;
  return false;
}

}  // namespace

std::vector<std::string> WrapText(Fonts& fonts, const std::string& text, int size, bool bold, int maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    // Empty text gives one empty line, and a trailing newline adds one.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::vector<std::string> cps = SplitCodepoints(text.substr(start, end - start));
    std::string line;
    for (size_t i = 0; i < cps.size(); ++i) {
      const std::string candidate = line + cps[i];
      // Closing punctuation may run past maxWidth. The check for an empty line lets a character
      // wider than maxWidth stand alone instead of pushing out an empty line.
      if (!line.empty() && fonts.Measure(candidate, size, bold) > maxWidth && !NeverStartsLine(cps[i])) {
        lines.push_back(line);
        // A space at the break is dropped, so the next line is not indented.
        line = cps[i] == " " ? "" : cps[i];
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

float DrawParagraph(Canvas& canvas, Fonts& fonts, const std::string& text, float x, float y, int maxWidth,
                    const TextStyle& style, float lineSpacing) {
  // The step depends on the nominal size, not the font's height: 32 * 1.45 = 46.4. Empty lines
  // advance y too.
  const float step = style.size * lineSpacing;
  for (const std::string& line : WrapText(fonts, text, style.size, style.bold, maxWidth)) {
    DrawText(canvas, fonts, line, x, y, style);
    y += step;
  }
  return y;
}

}  // namespace assetgen
