// A video backend that records every call and keeps a copy of each live
// texture's pixels, for tests of the core that draw without a platform.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/backend.h"

namespace enginetest {

namespace platform = engine::platform;
using engine::Color;
using engine::Rect;

// Handles count up from 1 and are not reused, so a handle kept after DestroyTexture is missing
// from the live map and fails the check at its next use.
class FakeVideo : public platform::VideoBackend {
 public:
  struct Draw {
    platform::TextureHandle texture;
    Rect src, dst;
    Color tint;
    float angle;
    // The clip in force when the draw was made; empty means unclipped.
    std::optional<Rect> clip;
  };
  std::map<platform::TextureHandle, platform::PixelBuffer> live;
  int creates = 0, updates = 0;
  std::vector<Draw> draws;
  std::optional<Rect> clip;

  platform::TextureHandle CreateTexture(const platform::PixelBuffer& pixels) override {
    ++creates;
    live[next_] = pixels;
    return next_++;
  }
  void UpdateTexture(platform::TextureHandle t, const platform::PixelBuffer& pixels) override {
    ++updates;
    EXPECT_TRUE(live.count(t)) << "update of a texture that is gone";
    live[t] = pixels;
  }
  // erase returns the number of entries removed: 1 for a live texture, 0 for one already freed.
  void DestroyTexture(platform::TextureHandle t) override { EXPECT_EQ(live.erase(t), 1u) << "texture " << t << " freed twice"; }
  void BeginCanvas() override {}
  void Clear(Color) override {}
  void DrawTexture(platform::TextureHandle t, const Rect& src, const Rect& dst, Color tint, float angle) override {
    EXPECT_TRUE(live.count(t)) << "draw of a texture that is gone";
    draws.push_back({t, src, dst, tint, angle, clip});
  }
  // The rectangle is copied because the caller's may be gone by the time a draw records it. Null
  // removes the clip.
  void SetClip(const Rect* c) override { clip = c ? std::optional<Rect>(*c) : std::nullopt; }
  void Present() override {}
  bool ReadCanvas(platform::PixelBuffer&, std::string& error) override {
    error = "not kept";
    return false;
  }
  // Rows are pitch() bytes apart and a pixel takes 4 bytes, so x = 3 starts 12 bytes into its row.
  // Bytes map to 0..1. An unknown handle throws in at(); x and y must lie inside the texture.
  Color PixelOf(platform::TextureHandle t, int x, int y) const {
    const platform::PixelBuffer& p = live.at(t);
    const uint8_t* px = p.rgba.data() + static_cast<size_t>(y) * p.pitch() + static_cast<size_t>(x) * 4;
    return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
  }

 private:
  platform::TextureHandle next_ = 1;
};

}  // namespace enginetest
