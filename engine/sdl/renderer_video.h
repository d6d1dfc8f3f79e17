// The drawing half of a VideoBackend on an SDL_Renderer, shared by the window
// (a GPU renderer straight into the window) and the headless backend (SDL's
// software renderer into an offscreen surface). Where the canvas lives, how it
// is shown and how it is read back is the subclass's.
#pragma once

#include <vector>

#include "engine/platform/backend.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class RendererVideo : public platform::VideoBackend {
 public:
  // Takes `renderer`; the destructor frees every texture left, then the renderer.
  // What the renderer draws into (window, surface) must outlive this object.
  explicit RendererVideo(SDL_Renderer* renderer);
  ~RendererVideo() override;
  RendererVideo(const RendererVideo&) = delete;
  RendererVideo& operator=(const RendererVideo&) = delete;

  platform::TextureHandle CreateTexture(const platform::PixelBuffer& pixels) override;
  void UpdateTexture(platform::TextureHandle texture, const platform::PixelBuffer& pixels) override;
  void DestroyTexture(platform::TextureHandle texture) override;
  void Clear(Color color) override;
  void DrawTexture(platform::TextureHandle texture, const Rect& src, const Rect& dst, Color tint, float angle) override;
  void SetClip(const Rect* clip) override;

 protected:
  SDL_Renderer* renderer() const { return renderer_; }
  // Where the design canvas stands in the render target: design pixels are
  // scaled by `scale` and moved by the offset; Clear fills only that box (the
  // rest black) and drawing is clipped to it. None: the target is the canvas.
  void SetView(float scale, float offsetX, float offsetY);
  void ClearView() { view_ = false; }

 private:
  SDL_Texture* Find(platform::TextureHandle texture) const;
  Rect ToTarget(const Rect& r) const;
  SDL_Renderer* renderer_;
  bool view_ = false;
  float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
  std::vector<SDL_Texture*> textures_;  // handle - 1 -> texture; null: a free slot
  std::vector<platform::TextureHandle> free_;
};

}  // namespace engine::sdl
