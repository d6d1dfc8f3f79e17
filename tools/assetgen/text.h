// Japanese and latin text for the art, rendered with SDL_ttf into alpha masks.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tools/assetgen/canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace assetgen {

// Opens the regular and bold CJK faces once and keeps one SDL_ttf font per size/outline.
class Fonts {
 public:
  // Throws std::runtime_error when either file cannot be opened: art without its text is
  // worse than a failed build.
  Fonts(std::string regularPath, std::string boldPath);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The text's coverage; with `outline` > 0 the mask of the glyphs grown by that many pixels
  // (it is then 2 * outline larger on each axis).
  Mask Render(const std::string& utf8, int size, bool bold, int outline = 0);
  int Measure(const std::string& utf8, int size, bool bold);
  int LineHeight(int size, bool bold);

 private:
  TTF_Font* Get(int size, bool bold, int outline);
  std::string regular_, bold_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> cache_;
};

// Default font locations; the bold face is looked up next to the regular one.
std::string DefaultFontPath();
std::string BoldFontPathFor(const std::string& regularPath);

enum class Align { Left, Center, Right };

struct TextStyle {
  int size = 32;
  bool bold = false;
  Paint fill = Hex(0xffffff);
  Color outline = {};       // alpha 0: none
  int outlineWidth = 0;
  Color shadow = {};        // alpha 0: none
  Vec2 shadowOffset = {0, 3};
};

// Draws one line whose top edge is at y; x is the left edge, centre or right edge by `align`.
// Returns the drawn width.
int DrawText(Canvas& canvas, Fonts& fonts, const std::string& text, float x, float y, const TextStyle& style,
             Align align = Align::Left);

// Splits UTF-8 text into lines no wider than maxWidth; "\n" forces a break. Japanese has no
// spaces, so lines break between any two characters, except that closing punctuation
// never starts a line.
std::vector<std::string> WrapText(Fonts& fonts, const std::string& text, int size, bool bold, int maxWidth);

// Draws wrapped text from (x, y) downwards; returns the y below the last line.
float DrawParagraph(Canvas& canvas, Fonts& fonts, const std::string& text, float x, float y, int maxWidth,
                    const TextStyle& style, float lineSpacing = 1.45f);

}  // namespace assetgen
