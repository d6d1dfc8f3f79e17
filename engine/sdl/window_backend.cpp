/*
 * Runs the game in an SDL window. CreateWindowBackend starts the session, then the window, then
 * the renderer, each needing the one before. In a frame, PollEvents turns SDL events into engine
 * input, with pointer positions converted to design pixels, and BeginFrame and EndFrame share one
 * time stamp to measure and pace the frame. Drawing goes straight to the window inside a centred
 * box, or to a design-size texture when the picture is to be read back.
 */
#include "engine/sdl/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/sdl/renderer_video.h"
#include "engine/sdl/session.h"
#include "engine/time.h"

namespace engine::sdl {

namespace {

class WindowVideo final : public RendererVideo {
 public:
  WindowVideo(SDL_Window* window, SDL_Renderer* renderer) : RendererVideo(renderer), window_(window) {}
  // The canvas belongs to the renderer, which the base destructor frees after this body, so it is
  // still valid here.
  ~WindowVideo() override {
    if (canvas_) SDL_DestroyTexture(canvas_);
  }

  // Drawn straight into the window at its own size: no design-size canvas to
  // fill and scale down every frame.
  void BeginCanvas() override {
    SDL_SetRenderTarget(renderer(), nullptr);
    SDL_FRect box = Letterbox();
    // The view is worked out again on each call, so a resized window gets the right box at its
    // next frame.
    SetView(box.w / kDesignWidth, box.x, box.y);
  }

  // Screenshots read a canvas of the design size, made when first asked for.
  void BeginReadableCanvas() override {
    if (!canvas_)
      canvas_ = SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, static_cast<int>(kDesignWidth),
                                  static_cast<int>(kDesignHeight));
    // The canvas has the design size, so design pixels map to it one to one and the window's view
    // must not apply.
    ClearView();
    if (canvas_) SDL_SetRenderTarget(renderer(), canvas_);
  }

  void Present() override {
    SDL_RenderPresent(renderer());
    damaged_ = false;
  }

  bool NeedsRedraw() override { return damaged_; }
  void Damage() { damaged_ = true; }

  // Reads whatever the current render target is, so it must follow BeginReadableCanvas and the
  // drawing. It then points the renderer back at the window, on failure too.
  bool ReadCanvas(platform::PixelBuffer& out, std::string& error) override {
    out.width = static_cast<int>(kDesignWidth);
    out.height = static_cast<int>(kDesignHeight);
    out.rgba.assign(static_cast<size_t>(out.pitch()) * out.height, 0);
    bool ok = canvas_ && SDL_RenderReadPixels(renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.pitch()) == 0;
    if (!ok) error = canvas_ ? SDL_GetError() : "no canvas to read";
    SDL_SetRenderTarget(renderer(), nullptr);
    damaged_ = true;  // the window's picture is drawn again at the next frame
    return ok;
  }

  // Where the canvas stands in the renderer's output, scaled to fit with bars.
  SDL_FRect Letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer(), &w, &h);
    // The smaller ratio wins so that both sides fit. An output twice the design width and equal to
    // its height gives min(2, 1) = 1, leaving a bar half a design width wide on each side.
    float s = std::min(w / kDesignWidth, h / kDesignHeight);
    float dw = kDesignWidth * s, dh = kDesignHeight * s;
    return {(w - dw) / 2, (h - dh) / 2, dw, dh};
  }

  // Undoes the mapping set in BeginCanvas, after turning window units into renderer pixels: with a
  // window 800 wide and an output of 1600, x = 400 becomes 800. Points over the bars come out
  // below 0 or beyond the design size.
  Vector2 ToDesign(int x, int y) const {
    // Window coordinates may differ from renderer pixels on high-DPI screens.
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer(), &rw, &rh);
    float px = ww > 0 ? x * static_cast<float>(rw) / ww : x;
    float py = wh > 0 ? y * static_cast<float>(rh) / wh : y;
    SDL_FRect box = Letterbox();
    return {(px - box.x) * kDesignWidth / box.w, (py - box.y) * kDesignHeight / box.h};
  }

 private:
  SDL_Window* window_;
  SDL_Texture* canvas_ = nullptr;
  bool damaged_ = true;
};

// Returns 0 for a key the engine has no code for, and PollEvents then drops the event. Both Enter
// keys give the same code.
int EngineKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_RETURN: case SDLK_KP_ENTER: return kKeyReturn;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_HOME: return kKeyHome;
    case SDLK_END: return kKeyEnd;
    case SDLK_F12: return kKeyF12;
    case SDLK_BACKQUOTE: return kKeyBackquote;
    case SDLK_AC_BACK: return kKeyAndroidBack;
    default: return 0;
  }
}

class WindowBackend final : public platform::Backend {
 public:
  // The video (textures, renderer) goes before the window; the session (SDL
  // itself) goes last, being the first member.
  std::unique_ptr<Session> session;
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowVideo> view;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

  // Members are destroyed only after this body, so the view is reset by hand to free the renderer
  // before its window. Null checks let a half-built backend pass through here as well.
  ~WindowBackend() override {
    view.reset();
    if (window) SDL_DestroyWindow(window);
  }

  std::string_view name() const override { return "window"; }
  platform::VideoBackend& video() override { return *view; }
  bool presentsFrames() const override { return true; }

  bool PollEvents() override;

  float BeginFrame() override {
    auto now = std::chrono::steady_clock::now();
    float delta = std::chrono::duration<float>(now - last).count();
    last = now;
    // A stall of 2.5 s is reported as 0.1 s, and the rest is dropped because last already holds
    // the new time.
    return std::clamp(delta, 0.f, 0.1f);  // a stall (window drag) must not jump the game ahead
  }

  void EndFrame() override {
    // Without vsync, keep to the target frame rate.
    auto spent = std::chrono::steady_clock::now() - last;
    // Time is counted from BeginFrame, so a wait for vsync counts too. At a target of 60 the
    // budget is about 16.7 ms, and a frame that took 10 ms sleeps about 6.7 ms.
    auto budget = std::chrono::duration<double>(1.0 / Time::targetFrameRate());
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
};

// Empties the whole queue even after a quit event, so input queued behind it is still pushed.
// False means the window was asked to close.
bool WindowBackend::PollEvents() {
  bool keepRunning = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: keepRunning = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          view->Damage();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::Push(InputEvent::Pointer(InputEvent::Type::PointerDown, view->ToDesign(e.button.x, e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::Push(InputEvent::Pointer(InputEvent::Type::PointerUp, view->ToDesign(e.button.x, e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        Input::Push(InputEvent::Pointer(InputEvent::Type::PointerMove, view->ToDesign(e.motion.x, e.motion.y)));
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
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (int key = EngineKey(e.key.keysym.sym)) {
          InputEvent ev;
          ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
          ev.key = key;
          ev.repeat = e.key.repeat != 0;
          Input::Push(ev);
        }
        break;
      default: break;
    }
  }
  // SDL's text input follows the engine's wish once per poll, and SDL is called only when the two
  // differ.
  bool wantText = Input::TextInputActive();
  if (wantText != static_cast<bool>(SDL_IsTextInputActive())) {
    if (wantText) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  return keepRunning;
}

}  // namespace

std::unique_ptr<platform::Backend> CreateWindowBackend(const platform::BackendOptions& options) {
  auto b = std::make_unique<WindowBackend>();
  // Audio starts on its own inside the session: a machine without a sound device still runs the game.
  b->session = Session::Start(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO, options.audio);
  if (!b->session) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  b->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                               options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!b->window) {
    LogError("window could not open: ", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  // The software renderer is the second choice and is asked for without vsync, so EndFrame's sleep
  // sets the pace there.
  if (!r) r = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!r) {
    LogError("renderer could not start: ", SDL_GetError());
    return nullptr;
  }
  b->view = std::make_unique<WindowVideo>(b->window, r);
  // SDL can switch text input on by itself when video starts; PollEvents turns it on again when
  // wanted.
  SDL_StopTextInput();
  // Restarts the clock so that the first delta leaves out the time spent opening the window.
  b->last = std::chrono::steady_clock::now();
  return b;
}

}  // namespace engine::sdl
