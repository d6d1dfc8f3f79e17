// The application: the platform backend, the frame loop and screenshots. One App
// exists per process.
//
// Init picks the backend (engine/platform/backend.h) once. Windowed
// (engine/sdl/window_backend.h), the 1080 x 1920 design canvas is drawn straight
// into the window, scaled to its size and letterboxed. Headless
// (engine/headless/headless_backend.h), nothing is shown: frames run with a
// fixed 1/60 s step as fast as the CPU allows, and the canvas is rendered into
// an offscreen surface only when a screenshot is taken, and every frame ends
// with the pictures it asked for decoded, so that runs repeat exactly.
//
// [Shown frames] Windowed, a frame whose picture equals the one on screen is
// neither drawn nor shown again; one that lacks a picture still being decoded
// is not shown (the one before stays, at most half a second); and a frame that
// showed nothing new and ended by completing a load, or ran while the game is
// loading (engine::LoadingScope), does not wait out the display's frame time.
//
// [Stop signals] From Init to Shutdown, SIGINT and SIGTERM end the run like a
// closed window: the frame loop quits at its next frame with exit code 0, and
// Run returns normally so the caller's exit work (saving preferences) is done.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"

namespace engine {

struct AppOptions {
  bool headless = false;
  int windowWidth = 540;
  int windowHeight = 960;
  std::string title = "raid";
  long long maxFrames = -1;   // stop after this many frames; -1: run until quit
  std::string screenshotAtExit;  // PNG of the last frame
  bool audio = true;
};

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Starts the backend: the window, or the offscreen canvas when
  // options.headless is set; false (with one error line) when that is impossible.
  bool Init(const AppOptions& options);
  // One frame. False once the app has been asked to quit or the frame limit is reached.
  bool Iterate();
  // Runs frames until Iterate returns false; takes the exit screenshot; returns the exit code.
  int Run();
  void Quit(int exitCode = 0);
  bool quitting() const;
  int exitCode() const;
  bool headless() const;
  long long frame() const;

  // Draws the current world into the canvas and writes it as a PNG.
  bool SaveScreenshot(const std::string& file);
  // Draws the current world, complete, into the canvas a screenshot reads
  // (headless: the offscreen surface), and nothing more.
  void RenderCanvas();

  // Shuts the backend down (also done by the destructor).
  void Shutdown();

  static App* Current();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Registers every engine component and asset kind (idempotent).
void RegisterEngineTypes();

// Hooks the per-frame advance of tweens and animation clips in after the
// updates, as the app does; for a world stepped without an app (tests,
// benchmarks). Answers the hook's id for World::RemoveSystem.
int AdvanceMotionAfterUpdates();

}  // namespace engine
