// A video backend that counts draws and keeps nothing, so drawing through it
// allocates nothing: for allocation checks and benchmarks of the core.
#pragma once

#include <string>

#include "engine/platform/backend.h"

namespace enginetest {

class CountingVideo : public engine::platform::VideoBackend {
 public:
  long draws = 0;
  engine::platform::TextureHandle CreateTexture(const engine::platform::PixelBuffer&) override { return next_++; }
  void UpdateTexture(engine::platform::TextureHandle, const engine::platform::PixelBuffer&) override {}
  void DestroyTexture(engine::platform::TextureHandle) override {}
  void BeginCanvas() override {}
  void Clear(engine::Color) override {}
  void DrawTexture(engine::platform::TextureHandle, const engine::Rect&, const engine::Rect&, engine::Color,
                   float) override {
    ++draws;
  }
  void SetClip(const engine::Rect*) override {}
  void Present() override {}
  bool ReadCanvas(engine::platform::PixelBuffer&, std::string&) override { return false; }

 private:
  engine::platform::TextureHandle next_ = 1;
};

}  // namespace enginetest
