/*
 * Draws tinted, optionally rotated textures through an SDL_Renderer and keeps the SDL textures
 * behind integer handles. While a view is set, ToTarget maps design pixels to the canvas box in
 * the target, and Clear and SetClip hold drawing inside that box. Clear, clipping and drawing all
 * read the view, so it must be chosen before them.
 */
#include "engine/sdl/renderer_video.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {

RendererVideo::RendererVideo(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

RendererVideo::~RendererVideo() {
  // Textures go first, because SDL_DestroyRenderer frees those the renderer still has and would
  // leave these pointers dangling.
  for (SDL_Texture* t : textures_)
    if (t) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer_);
}

// Handles count from 1, so handle 3 reads textures_[2]. Handle 0, a number past the end and a
// freed slot give null, and callers then do nothing.
SDL_Texture* RendererVideo::Find(platform::TextureHandle texture) const {
  return texture > 0 && texture <= textures_.size() ? textures_[texture - 1] : nullptr;
}

platform::TextureHandle RendererVideo::CreateTexture(const platform::PixelBuffer& pixels) {
  if (pixels.empty()) return 0;
  // Only read: SDL copies the pixels into the texture.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
                                                      pixels.pitch(), SDL_PIXELFORMAT_RGBA32);
  if (!s) return 0;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) return 0;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // A freed slot is used again before the list grows, so a handle must not be kept after
  // DestroyTexture: it may name another texture.
  if (!free_.empty()) {
    platform::TextureHandle h = free_.back();
    free_.pop_back();
    textures_[h - 1] = t;
    return h;
  }
  textures_.push_back(t);
  return static_cast<platform::TextureHandle>(textures_.size());
}

void RendererVideo::UpdateTexture(platform::TextureHandle texture, const platform::PixelBuffer& pixels) {
  if (SDL_Texture* t = Find(texture)) SDL_UpdateTexture(t, nullptr, pixels.rgba.data(), pixels.pitch());
}

void RendererVideo::DestroyTexture(platform::TextureHandle texture) {
  SDL_Texture* t = Find(texture);
  if (!t) return;
  SDL_DestroyTexture(t);
  textures_[texture - 1] = nullptr;
  free_.push_back(texture);
}

void RendererVideo::SetView(float scale, float offsetX, float offsetY) {
  view_ = true;
  scale_ = scale;
  offsetX_ = offsetX;
  offsetY_ = offsetY;
}

Rect RendererVideo::ToTarget(const Rect& r) const {
  if (!view_) return r;
  // With scale 0.5 and offset (100, 0), {10, 20, 30, 40} becomes {105, 10, 15, 20}.
  return {offsetX_ + r.x * scale_, offsetY_ + r.y * scale_, r.w * scale_, r.h * scale_};
}

void RendererVideo::Clear(Color c) {
  if (!view_) {
    SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
    SDL_RenderClear(renderer_);
    return;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Blending is off for this fill so that the colour's alpha is stored as it is, not mixed with
  // the black beneath.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  Rect box = ToTarget({0, 0, kDesignWidth, kDesignHeight});
  SDL_FRect b{box.x, box.y, box.w, box.h};
  SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
  SDL_RenderFillRectF(renderer_, &b);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SetClip(nullptr);  // nothing draws into the bars
}

void RendererVideo::DrawTexture(platform::TextureHandle texture, const Rect& src, const Rect& dst, Color tint, float angle) {
  SDL_Texture* t = Find(texture);
  if (!t) return;
  SDL_SetTextureColorMod(t, tint.R8(), tint.G8(), tint.B8());
  SDL_SetTextureAlphaMod(t, tint.A8());
  // Width and height stay at least 1: a source 0.3 wide would round to 0.
  SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
             std::max(1, static_cast<int>(std::lround(src.w))), std::max(1, static_cast<int>(std::lround(src.h)))};
  const Rect to = ToTarget(dst);
  SDL_FRect d{to.x, to.y, to.w, to.h};
  if (angle == 0) SDL_RenderCopyF(renderer_, t, &s, &d);
  else SDL_RenderCopyExF(renderer_, t, &s, &d, angle, nullptr, SDL_FLIP_NONE);
}

void RendererVideo::SetClip(const Rect* clip) {
  if (!clip && !view_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect box = ToTarget({0, 0, kDesignWidth, kDesignHeight});
  const Rect c = clip ? ToTarget(*clip).Intersect(box) : box;
  // The box's own edges are rounded outwards so that it is never a pixel short.
  SDL_Rect r{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
  // An empty clip becomes a zero rectangle, not null, because null would switch clipping off.
  if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace engine::sdl
