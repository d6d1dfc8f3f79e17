// The engine as the headless client runs it, for tests that need the real
// platform: rendering and screenshots, the frame loop of engine::App, audio on
// SDL's dummy device. A suite keeps one HeadlessApp, starts it in SetUp (after
// which it adds its own component registrations) and stops it in TearDown.
//
// [Start] starts SDL headless (fixed 1/60 s frames; audio only when asked),
// which registers the engine's types, and gives the test a clean engine: no
// queued main-thread work or input, an empty resource cache and the resources
// root of the options.
// [Stop] clears the world first (components end while the engine still runs),
// then shuts the HTTP worker down, drops what the engine still queues and
// caches, and shuts SDL down. The destructor stops an app still started.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/app.h"

namespace engine {
class GameObject;
class Texture;
}

namespace testsupport {

// The packaged resources of this build (its assets folder).
std::string AssetsDir();

struct HeadlessOptions {
  std::string resources = AssetsDir();  // the resources root; empty: none is set
  bool audio = false;                   // open SDL's dummy output device
  // A pause after every Frame(), for suites whose frames wait on other threads
  // (HTTP transfers, a server) and should leave them the processor.
  std::chrono::microseconds yield{0};
};

class HeadlessApp : public engine::App {
 public:
  HeadlessApp() = default;
  ~HeadlessApp();

  // False (with SDL's error line) when SDL could not start.
  [[nodiscard]] bool Start(const HeadlessOptions& options = {});
  void Stop();

  // One frame, then the yield of the options.
  void Frame();
  void Frames(int n);
  // Frames until `done` holds; false when `limit` of wall-clock time passed first.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

  // A real tap through the event system at `at` (design pixels) or at the centre
  // of `target`: press, one frame, release, one frame.
  void Tap(engine::Vector2 at);
  void Tap(engine::GameObject* target);
  // A press at the centre of `target` held for `frames` frames, then released
  // (one more frame): past the long-press time with the default.
  void Hold(engine::GameObject* target, int frames = 40);

  // Writes the current frame as a PNG at `file`, making its folder; a test
  // failure naming the file when that fails.
  bool Screenshot(const std::string& file);
  // Screenshot(), then the picture read back; null (and a test failure) when either fails.
  std::shared_ptr<engine::Texture> Shot(const std::string& file);

 private:
  void Press(engine::Vector2 at, int frames);

  bool started_ = false;
  std::chrono::microseconds yield_{0};
};

}  // namespace testsupport
