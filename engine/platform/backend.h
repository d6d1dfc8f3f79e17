// The seam between the engine and a platform: what the frame loop and the
// renderer need from a window (or from its headless stand-in), and nothing more.
//
// [Backends] engine/sdl/window_backend.h shows the design canvas letterboxed in
// an SDL window; engine/headless/headless_backend.h draws into an offscreen
// canvas and runs fixed 1/60 s frames. App::Init picks one, once, from
// AppOptions::headless; nothing else in the engine asks which one runs.
//
// [Start-up] A backend starts in its factory: the platform libraries, the sound
// output when asked for (a failure there only silences the game, see
// engine/audio.h), then the window or the canvas. A factory that cannot start
// logs one error line and returns null. Destroying the backend closes the sound
// output and shuts the platform down.
//
// [Canvas] Every draw call is in design pixels of the 1080 x 1920 canvas (y
// down); a backend may scale them to where it shows the canvas. The renderer (engine/render.h) is the only caller of VideoBackend;
// components draw through the renderer.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/platform/media.h"

namespace engine::platform {

// A texture made by a VideoBackend from pixels; 0 is never a texture.
using TextureHandle = std::uint32_t;

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;

  // [Textures] Copies straight-alpha RGBA pixels to a texture drawn with alpha
  // blending; 0 when it cannot. Handles stay valid until destroyed or until the
  // backend goes away (which frees every texture it made).
  virtual TextureHandle CreateTexture(const PixelBuffer& pixels) = 0;
  // Replaces the pixels of a texture of the same size.
  virtual void UpdateTexture(TextureHandle texture, const PixelBuffer& pixels) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;

  // [Drawing] BeginCanvas directs the following calls into the design canvas
  // as it is shown (windowed: straight into the window, scaled to its size).
  virtual void BeginCanvas() = 0;
  // Directs them into a canvas of the full design size that ReadCanvas reads
  // (screenshots); where the shown canvas is one, the same as BeginCanvas.
  virtual void BeginReadableCanvas() { BeginCanvas(); }
  virtual void Clear(Color color) = 0;
  // Draws the `src` pixels of a texture into `dst`, colour-multiplied by `tint`
  // (alpha included), rotated by `angle` degrees clockwise about dst's centre.
  virtual void DrawTexture(TextureHandle texture, const Rect& src, const Rect& dst, Color tint, float angle) = 0;
  // Limits drawing to `clip`; null draws everywhere again.
  virtual void SetClip(const Rect* clip) = 0;

  // [Output] Shows the canvas (windowed: letterboxed in the window).
  virtual void Present() = 0;
  // Whether what was last shown may be gone (the window was exposed or
  // resized), so that an unchanged picture must be drawn again.
  virtual bool NeedsRedraw() { return false; }
  // Reads the canvas as it is now, kDesignWidth x kDesignHeight; false with `error`.
  virtual bool ReadCanvas(PixelBuffer& out, std::string& error) = 0;
};

struct BackendOptions {
  std::string title = "raid";
  int windowWidth = 540;
  int windowHeight = 960;
  bool audio = true;  // open the sound output
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view name() const = 0;
  virtual VideoBackend& video() = 0;

  // Turns the platform's pending events into engine input (engine/input.h).
  // False when the platform asked the game to quit (the window was closed).
  virtual bool PollEvents() = 0;
  // Seconds of real time the coming frame advances the game.
  virtual float BeginFrame() = 0;
  // Whether every frame is drawn and presented; otherwise the canvas is only
  // drawn on demand (screenshots).
  virtual bool presentsFrames() const = 0;
  // After the frame: keeps to the target frame rate where frames are shown.
  virtual void EndFrame() = 0;
};

}  // namespace engine::platform
