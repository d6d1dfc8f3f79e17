#include "engine/headless/headless_backend.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/sdl/renderer_video.h"
#include "engine/sdl/session.h"

namespace engine::headless {

namespace {

class OffscreenVideo final : public sdl::RendererVideo {
 public:
  // `canvas` must outlive this object (the software renderer draws into it).
  OffscreenVideo(SDL_Surface* canvas, SDL_Renderer* renderer) : RendererVideo(renderer), canvas_(canvas) {}

  // The renderer always draws into the surface, and nothing is ever shown.
  void BeginCanvas() override {}
  void Present() override {}

  bool ReadCanvas(platform::PixelBuffer& out, std::string&) override {
    out.width = canvas_->w;
    out.height = canvas_->h;
    out.rgba.resize(static_cast<size_t>(out.pitch()) * out.height);
    for (int y = 0; y < canvas_->h; ++y)
      SDL_memcpy(out.rgba.data() + static_cast<size_t>(y) * out.pitch(),
                 static_cast<const std::uint8_t*>(canvas_->pixels) + static_cast<size_t>(y) * canvas_->pitch, static_cast<size_t>(out.pitch()));
    return true;
  }

 private:
  SDL_Surface* canvas_;
};

class HeadlessBackend final : public platform::Backend {
 public:
  std::unique_ptr<sdl::Session> session;
  SDL_Surface* canvas = nullptr;
  std::unique_ptr<OffscreenVideo> view;

  ~HeadlessBackend() override {
    view.reset();  // the software renderer before the surface it draws into
    if (canvas) SDL_FreeSurface(canvas);
  }

  std::string_view name() const override { return "headless"; }
  platform::VideoBackend& video() override { return *view; }
  bool PollEvents() override { return true; }  // input comes from UI scripts and tests
  float BeginFrame() override { return kFrameStep; }
  bool presentsFrames() const override { return false; }
  void EndFrame() override {}
};

}  // namespace

std::unique_ptr<platform::Backend> CreateHeadlessBackend(const platform::BackendOptions& options) {
  // Set before SDL starts so that nothing ever opens a display or a sound card,
  // even when sound is opened later.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto b = std::make_unique<HeadlessBackend>();
  b->session = sdl::Session::Start(SDL_INIT_TIMER | SDL_INIT_EVENTS, options.audio);
  if (!b->session) return nullptr;
  b->canvas = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight), 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = b->canvas ? SDL_CreateSoftwareRenderer(b->canvas) : nullptr;
  if (!r) {
    LogError("renderer could not start: ", SDL_GetError());
    return nullptr;
  }
  b->view = std::make_unique<OffscreenVideo>(b->canvas, r);
  return b;
}

}  // namespace engine::headless
