#include "engine/app.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <iterator>

#include "engine/animation.h"
#include "engine/debug_panel.h"
#include "engine/audio.h"
#include "engine/headless/headless_backend.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/platform/backend.h"
#include "engine/render.h"
#include "engine/sdl/window_backend.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {

namespace {
App* g_current = nullptr;

// The signal that asked the process to stop; 0 while none did. The handler only
// records it: the frame loop ends the run at its next frame, so that everything
// the normal exit does (the preference store, the exit screenshot) still happens.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
}  // namespace

struct App::Impl {
  AppOptions options;
  std::unique_ptr<platform::Backend> backend;
  std::unique_ptr<Renderer> renderer;  // goes before the backend it draws on
  bool quit = false;
  int exitCode = 0;
  long long frames = 0;
  int systemsId = 0;
  bool signalsInstalled = false;
  struct sigaction previous[std::size(kStopSignals)] = {};

  void InstallStopSignals() {
    g_stopSignal = 0;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &previous[i]);
    signalsInstalled = true;
  }
  void RestoreStopSignals() {
    if (!signalsInstalled) return;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
    signalsInstalled = false;
  }

  static constexpr Color kBackground{0.05f, 0.05f, 0.08f, 1};
  // Since when the frames shown have lacked a picture still being decoded (held).
  std::optional<std::chrono::steady_clock::time_point> heldSince;
  bool presented = false;  // this frame showed a new picture
  // A picture waits for its pictures at most this long: a slow disk must not freeze the screen.
  static constexpr std::chrono::milliseconds kMaxHeld{500};

  // The whole canvas, complete, for reading back (screenshots).
  void DrawReadableCanvas() {
    renderer->SetWaitForPixels(true);
    backend->video().BeginReadableCanvas();
    renderer->Clear(kBackground);
    renderer->DrawWorld();
    renderer->SetWaitForPixels(!backend->presentsFrames());
  }

  // A shown frame. A picture like the one on screen is neither drawn nor shown
  // again; while the pictures of a screen just opened are decoded, the
  // complete one before stays on screen.
  void DrawAndPresent() {
    platform::VideoBackend& video = backend->video();
    Renderer::Recorded frame = renderer->RecordWorld();
    if (!frame.complete) {
      auto now = std::chrono::steady_clock::now();
      if (!heldSince) heldSince = now;
      if (now - *heldSince < kMaxHeld) return;
    }
    heldSince.reset();
    if (!frame.changed && !video.NeedsRedraw()) return;
    video.BeginCanvas();
    renderer->Clear(kBackground);
    renderer->DrawRecorded();
    video.Present();
    presented = true;
  }
};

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
  platform::BackendOptions b;
  b.title = options.title;
  b.windowWidth = options.windowWidth;
  b.windowHeight = options.windowHeight;
  b.audio = options.audio;
  // The one place that knows which backends exist.
  impl_->backend = options.headless ? headless::CreateHeadlessBackend(b) : sdl::CreateWindowBackend(b);
  if (!impl_->backend) return false;
  impl_->InstallStopSignals();
  impl_->renderer = std::make_unique<Renderer>(impl_->backend->video());
  // A canvas drawn only on demand (screenshots) is always drawn complete.
  impl_->renderer->SetWaitForPixels(!impl_->backend->presentsFrames());
  impl_->systemsId = AdvanceMotionAfterUpdates();
  EventSystem::Get().Install();
  DebugPanel::Install();
  return true;
}

bool App::Iterate() {
  if (const int signal = g_stopSignal; signal != 0 && !impl_->quit) {
    LogWarning("app: stopping on signal ", signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "?");
    Quit(0);
  }
  if (impl_->quit) return false;
  if (impl_->options.maxFrames >= 0 && impl_->frames >= impl_->options.maxFrames) return false;
  platform::Backend& backend = *impl_->backend;
  if (!backend.PollEvents()) impl_->quit = true;
  float delta = backend.BeginFrame();
  Input::BeginFrame();
  if (backend.presentsFrames()) {
    impl_->presented = false;
    World::Get().Step(delta, [this] { impl_->DrawAndPresent(); });
    // A frame that showed nothing new and only waited for a load (behind the
    // loading gauge or a cover) goes on at once: loading is not held to the
    // display's rate. Every frame that shows a picture keeps to it.
    if (!impl_->presented && (World::Get().lastFrameCompletedLoads() || World::Get().loading())) {
      ++impl_->frames;
      return !impl_->quit;
    }
  } else {
    World::Get().Step(delta);
    // Without a picture to keep moving, every frame ends with the pictures it
    // asked for, so that runs are the same each time.
    Texture::FinishDecodes(/*wait=*/true);
  }
  backend.EndFrame();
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
  impl_->DrawReadableCanvas();
  platform::PixelBuffer shot;
  std::string error = "no image encoder on this platform";
  platform::ImageCodec* codec = platform::Images();
  bool ok = impl_->backend->video().ReadCanvas(shot, error) && codec && codec->SavePng(file, shot, error);
  if (!ok) LogError("screenshot ", file, ": ", error);
  return ok;
}

void App::RenderCanvas() {
  if (impl_->renderer) impl_->DrawReadableCanvas();
}

void App::Shutdown() {
  if (!impl_->backend) return;
  impl_->RestoreStopSignals();
  World::Get().RemoveSystem(impl_->systemsId);
  EventSystem::Get().Uninstall();
  DebugPanel::Uninstall();
  impl_->renderer.reset();
  impl_->backend.reset();
}

int AdvanceMotionAfterUpdates() {
  return World::Get().AddAfterUpdate([] {
    Tween::UpdateAll();
    Animation::UpdateAll();
  });
}

void RegisterEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ObjectTemplate::RegisterAssetType();
  RegisterRenderTypes();
  RegisterParticleTypes();
  RegisterTweenTypes();
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterWidgetTypes();
}

}  // namespace engine
