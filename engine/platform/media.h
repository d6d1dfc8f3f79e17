// Platform services that exist without a window: decoding and writing image
// files, and rasterising font glyphs. The engine core (textures, text labels)
// uses them only through these interfaces.
//
// [Installation] The platform library of the build installs its services once,
// when the program starts (for our builds: SDL_image and SDL_ttf, see
// engine/sdl/media.cpp), so they are there with or without an App. Until then,
// or on a platform without them, image files do not load and labels stay
// empty, each with one warning. Tests may install fakes; Install* returns the
// service it replaced so that it can be put back. Main thread only, except an
// ImageCodec's Load where the codec says it is thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

// Straight-alpha RGBA pixels, row after row, 4 bytes a pixel, no padding.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  int pitch() const { return width * 4; }
  bool empty() const { return width <= 0 || height <= 0; }
};

class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Decodes an image file (PNG at least) into `out`; false with `error` set.
  virtual bool Load(const std::string& file, PixelBuffer& out, std::string& error) = 0;
  // Writes `pixels` as a PNG file; false with `error` set.
  virtual bool SavePng(const std::string& file, const PixelBuffer& pixels, std::string& error) = 0;
  // Whether Load may run on several threads at once (decoding off the main
  // thread); a codec that says no is only called on the main thread.
  virtual bool threadSafe() const { return false; }
};

// A glyph's coverage: `alpha` holds width x height bytes, row after row.
struct GlyphMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;
};

// One font file opened at one pixel size and outline width. All values are pixels.
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual int ascent() const = 0;
  virtual int height() const = 0;    // ascent + descent
  virtual int lineSkip() const = 0;  // baseline to baseline
  // Horizontal metrics of a glyph: `minX` is where its ink starts relative to the
  // pen (negative: left of it). False when the font cannot measure it.
  virtual bool GlyphMetrics(char32_t code, int& minX, int& advance) = 0;
  // The glyph drawn at full coverage (its outline when the face was opened with
  // one); false when it cannot be drawn.
  virtual bool RenderGlyph(char32_t code, GlyphMask& out) = 0;
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
  // Starts the rasteriser if it has not started; false with `error` when it cannot.
  virtual bool Start(std::string& error) = 0;
  // Opens face 0 of a font file (a collection's first face) at `pixelSize` with an
  // outline of `outline` pixels (0: none); null with `error` set.
  virtual std::unique_ptr<FontFace> Open(const std::string& file, int pixelSize, int outline, std::string& error) = 0;
};

// The installed services (null when none). The services are not owned and must
// outlive their use.
ImageCodec* Images();
FontRasterizer* Fonts();
ImageCodec* InstallImageCodec(ImageCodec* codec);
FontRasterizer* InstallFontRasterizer(FontRasterizer* fonts);

}  // namespace engine::platform
