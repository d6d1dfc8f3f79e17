// Image files through SDL_image and font glyphs through SDL_ttf: the services of
// engine/platform/media.h for every program that links the engine.
//
// They install themselves while the program starts, so that textures and labels
// work with or without an App (tests lay out text without one). The engine's
// CMakeLists links this library whole for that reason: nothing refers to it by
// name. Neither service needs SDL_Init: SDL_image and SDL_ttf start on their own.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/platform/media.h"

namespace engine::sdl {

namespace {

// Copies an RGBA32 surface row by row (its pitch may be padded).
void CopyRows(SDL_Surface* s, std::uint8_t* out) {
  const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
  for (int y = 0; y < s->h; ++y)
    SDL_memcpy(out + static_cast<size_t>(y) * s->w * 4, static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
               static_cast<size_t>(s->w) * 4);
  if (locked) SDL_UnlockSurface(s);
}

// Takes ownership of `s`; the same surface in RGBA32, or null.
SDL_Surface* ToRgba(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return c;
}

class SdlImageCodec final : public platform::ImageCodec {
 public:
  // Each call reads its own file into its own surfaces; the PNG loader is
  // started once, on the main thread, before any worker calls it.
  SdlImageCodec() { IMG_Init(IMG_INIT_PNG); }
  bool threadSafe() const override { return true; }

  bool Load(const std::string& file, platform::PixelBuffer& out, std::string& error) override {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
      error = IMG_GetError();
      return false;
    }
    SDL_Surface* s = ToRgba(loaded);
    if (!s) {
      error = SDL_GetError();
      return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(out.pitch()) * out.height);
    CopyRows(s, out.rgba.data());
    SDL_FreeSurface(s);
    return true;
  }

  bool SavePng(const std::string& file, const platform::PixelBuffer& pixels, std::string& error) override {
    // SDL only reads the pixels to write them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
                                                        pixels.pitch(), SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
  }
};

class TtfFace final : public platform::FontFace {
 public:
  explicit TtfFace(TTF_Font* font) : font_(font) {}
  // Faces live as long as the process (the text cache never frees them), so no
  // TTF_CloseFont can run after TTF_Quit.
  ~TtfFace() override { TTF_CloseFont(font_); }
  int ascent() const override { return TTF_FontAscent(font_); }
  int height() const override { return TTF_FontHeight(font_); }
  int lineSkip() const override { return TTF_FontLineSkip(font_); }

  bool GlyphMetrics(char32_t code, int& minX, int& advance) override {
    int maxX = 0, minY = 0, maxY = 0;
    return TTF_GlyphMetrics32(font_, code, &minX, &maxX, &minY, &maxY, &advance) == 0;
  }

  bool RenderGlyph(char32_t code, platform::GlyphMask& out) override {
    SDL_Surface* s = ToRgba(TTF_RenderGlyph32_Blended(font_, code, SDL_Color{255, 255, 255, 255}));
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.alpha.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < s->h; ++y) {
      const std::uint8_t* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(s);
    return true;
  }

 private:
  TTF_Font* font_;
};

class TtfRasterizer final : public platform::FontRasterizer {
 public:
  bool Start(std::string& error) override {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    error = std::string("SDL_ttf could not start: ") + TTF_GetError();
    return false;
  }

  std::unique_ptr<platform::FontFace> Open(const std::string& file, int pixelSize, int outline, std::string& error) override {
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
    if (!f) {
      error = TTF_GetError();
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    return std::make_unique<TtfFace>(f);
  }
};

// Never destroyed: labels and textures owned by other statics may use them late.
[[maybe_unused]] const bool kInstalled = [] {
  platform::InstallImageCodec(new SdlImageCodec);
  platform::InstallFontRasterizer(new TtfRasterizer);
  return true;
}();

}  // namespace

}  // namespace engine::sdl
