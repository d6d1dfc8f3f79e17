#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {

namespace {
App* g_current = nullptr;
}

struct App::Impl {
  AppOptions options;
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  SDL_Texture* canvasTarget = nullptr;  // windowed: the design canvas
  SDL_Surface* offscreen = nullptr;     // headless: the design canvas
  std::unique_ptr<Renderer> renderer;
  bool quit = false;
  int exitCode = 0;
  long long frames = 0;
  std::chrono::steady_clock::time_point last;
  int systemsId = 0;

  SDL_FRect Letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    float s = std::min(w / kDesignWidth, h / kDesignHeight);
    float dw = kDesignWidth * s, dh = kDesignHeight * s;
    return {(w - dw) / 2, (h - dh) / 2, dw, dh};
  }
  Vector2 ToDesign(int x, int y) const {
    // Window coordinates may differ from renderer pixels on high-DPI screens.
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer, &rw, &rh);
    float px = ww > 0 ? x * static_cast<float>(rw) / ww : x;
    float py = wh > 0 ? y * static_cast<float>(rh) / wh : y;
    SDL_FRect box = Letterbox();
    return {(px - box.x) * kDesignWidth / box.w, (py - box.y) * kDesignHeight / box.h};
  }
  void DrawCanvas() {
    if (canvasTarget) SDL_SetRenderTarget(sdlRenderer, canvasTarget);
    renderer->Clear(Color{0.05f, 0.05f, 0.08f, 1});
    renderer->DrawWorld();
  }
  void PumpEvents();
};

void App::Impl::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::Push(InputEvent::Pointer(InputEvent::Type::PointerDown, ToDesign(e.button.x, e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::Push(InputEvent::Pointer(InputEvent::Type::PointerUp, ToDesign(e.button.x, e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        Input::Push(InputEvent::Pointer(InputEvent::Type::PointerMove, ToDesign(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEWHEEL: {
        InputEvent ev = InputEvent::Pointer(InputEvent::Type::Wheel, Input::PointerPosition());
        ev.wheel = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
        Input::Push(ev);
        break;
      }
      case SDL_TEXTINPUT: {
        InputEvent ev;
        ev.type = InputEvent::Type::TextInput;
        ev.text = e.text.text;
        Input::Push(ev);
        break;
      }
      case SDL_TEXTEDITING: {
        InputEvent ev;
        ev.type = InputEvent::Type::TextEditing;
        ev.text = e.edit.text;
        ev.editCursor = e.edit.start;
        Input::Push(ev);
        break;
      }
      case SDL_KEYDOWN: {
        int key = 0;
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: key = kKeyBackspace; break;
          case SDLK_RETURN: case SDLK_KP_ENTER: key = kKeyReturn; break;
          case SDLK_ESCAPE: key = kKeyEscape; break;
          case SDLK_DELETE: key = kKeyDelete; break;
          case SDLK_LEFT: key = kKeyLeft; break;
          case SDLK_RIGHT: key = kKeyRight; break;
          case SDLK_HOME: key = kKeyHome; break;
          case SDLK_END: key = kKeyEnd; break;
          default: break;
        }
        if (key) {
          InputEvent ev;
          ev.type = InputEvent::Type::KeyDown;
          ev.key = key;
          Input::Push(ev);
        }
        break;
      }
      default: break;
    }
  }
  bool wantText = Input::TextInputActive();
  if (wantText != static_cast<bool>(SDL_IsTextInputActive())) {
    if (wantText) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
}

App::App() : impl_(std::make_unique<Impl>()) { g_current = this; }

App::~App() {
  Shutdown();
  if (g_current == this) g_current = nullptr;
}

App* App::Current() { return g_current; }
bool App::quitting() const { return impl_->quit; }
int App::exitCode() const { return impl_->exitCode; }
bool App::headless() const { return impl_->options.headless; }
long long App::frame() const { return impl_->frames; }

void App::Quit(int code) {
  if (!impl_->quit) impl_->exitCode = code;
  impl_->quit = true;
}

bool App::Init(const AppOptions& options) {
  impl_->options = options;
  RegisterEngineTypes();
  if (options.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Audio starts on its own below: a machine without a sound device still runs the game.
  Uint32 flags = SDL_INIT_TIMER | SDL_INIT_EVENTS | (options.headless ? 0 : SDL_INIT_VIDEO);
  if (SDL_Init(flags) != 0) {
    LogError("SDL could not start: ", SDL_GetError());
    return false;
  }
  impl_->sdlStarted = true;
  IMG_Init(IMG_INIT_PNG);
  if (options.audio) AudioDevice::Open();
  if (options.headless) {
    impl_->offscreen = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight), 32, SDL_PIXELFORMAT_RGBA32);
    impl_->sdlRenderer = impl_->offscreen ? SDL_CreateSoftwareRenderer(impl_->offscreen) : nullptr;
  } else {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.windowWidth, options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
      LogError("window could not open: ", SDL_GetError());
      return false;
    }
    impl_->sdlRenderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!impl_->sdlRenderer) impl_->sdlRenderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (impl_->sdlRenderer)
      impl_->canvasTarget = SDL_CreateTexture(impl_->sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                              static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
    SDL_StopTextInput();
  }
  if (!impl_->sdlRenderer) {
    LogError("renderer could not start: ", SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(impl_->sdlRenderer, SDL_BLENDMODE_BLEND);
  impl_->renderer = std::make_unique<Renderer>(impl_->sdlRenderer);
  impl_->systemsId = World::Get().AddAfterUpdate([] {
    Tween::UpdateAll();
    Animation::UpdateAll();
  });
  EventSystem::Get().Install();
  impl_->last = std::chrono::steady_clock::now();
  return true;
}

bool App::Iterate() {
  if (impl_->quit) return false;
  if (impl_->options.maxFrames >= 0 && impl_->frames >= impl_->options.maxFrames) return false;
  float delta;
  if (impl_->options.headless) {
    delta = 1.f / 60.f;
  } else {
    impl_->PumpEvents();
    auto now = std::chrono::steady_clock::now();
    delta = std::chrono::duration<float>(now - impl_->last).count();
    impl_->last = now;
    delta = std::clamp(delta, 0.f, 0.1f);  // a stall (window drag) must not jump the game ahead
  }
  Input::BeginFrame();
  if (impl_->options.headless) {
    World::Get().Step(delta);
  } else {
    World::Get().Step(delta, [this] {
      impl_->DrawCanvas();
      SDL_SetRenderTarget(impl_->sdlRenderer, nullptr);
      SDL_SetRenderDrawColor(impl_->sdlRenderer, 0, 0, 0, 255);
      SDL_RenderClear(impl_->sdlRenderer);
      SDL_FRect box = impl_->Letterbox();
      SDL_RenderCopyF(impl_->sdlRenderer, impl_->canvasTarget, nullptr, &box);
      SDL_RenderPresent(impl_->sdlRenderer);
    });
    // Without vsync, keep to the target frame rate.
    auto spent = std::chrono::steady_clock::now() - impl_->last;
    auto budget = std::chrono::duration<double>(1.0 / Time::targetFrameRate());
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  ++impl_->frames;
  return !impl_->quit;
}

int App::Run() {
  while (Iterate()) {
  }
  if (!impl_->options.screenshotAtExit.empty() && !SaveScreenshot(impl_->options.screenshotAtExit)) {
    if (impl_->exitCode == 0) impl_->exitCode = 1;
  }
  return impl_->exitCode;
}

bool App::SaveScreenshot(const std::string& file) {
  if (!impl_->renderer) return false;
  impl_->DrawCanvas();
  SDL_Surface* shot = nullptr;
  if (impl_->offscreen) {
    shot = impl_->offscreen;
  } else {
    shot = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight), 32, SDL_PIXELFORMAT_RGBA32);
    if (shot) SDL_RenderReadPixels(impl_->sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(impl_->sdlRenderer, nullptr);
  }
  bool ok = shot && IMG_SavePNG(shot, file.c_str()) == 0;
  if (!ok) LogError("screenshot ", file, ": ", SDL_GetError());
  if (shot && shot != impl_->offscreen) SDL_FreeSurface(shot);
  return ok;
}

void App::Shutdown() {
  if (!impl_->sdlStarted) return;
  World::Get().RemoveSystem(impl_->systemsId);
  EventSystem::Get().Uninstall();
  Texture::ReleaseAllGpu();
  impl_->renderer.reset();
  if (impl_->canvasTarget) SDL_DestroyTexture(impl_->canvasTarget);
  if (impl_->sdlRenderer) SDL_DestroyRenderer(impl_->sdlRenderer);
  if (impl_->offscreen) SDL_FreeSurface(impl_->offscreen);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->canvasTarget = nullptr;
  impl_->sdlRenderer = nullptr;
  impl_->offscreen = nullptr;
  impl_->window = nullptr;
  AudioDevice::Close();
  IMG_Quit();
  SDL_Quit();
  impl_->sdlStarted = false;
}

void RegisterEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ObjectTemplate::RegisterAssetType();
  RegisterRenderTypes();
  RegisterTweenTypes();
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterWidgetTypes();
}

}  // namespace engine
