/*
 * Drives a headless engine app for tests, one frame at a time. Start clears the process-wide
 * main-thread queue, input and resources so nothing leaks in from an earlier test, and Stop has an
 * effect only after Start succeeded. Waiting, tapping and holding all advance the app through
 * Frame, which may sleep briefly after each iteration.
 */
#include "support/headless_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/http.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "support/wait.h"

namespace testsupport {

std::string AssetsDir() { return RAID_ASSETS_DIR; }

HeadlessApp::~HeadlessApp() { Stop(); }

bool HeadlessApp::Start(const HeadlessOptions& options) {
  engine::AppOptions app;
  app.headless = true;
  app.audio = options.audio;
  if (!Init(app)) return false;
  started_ = true;
  yield_ = options.yield;
  engine::MainThreadQueue::Clear();
  engine::Input::Reset();
  engine::Resources::Reset();
  if (!options.resources.empty()) engine::Resources::SetRoot(options.resources);
  return true;
}

// Clearing the flag first makes repeated calls harmless, including the one from the destructor.
// The world is cleared while the engine is still up; Shutdown comes last.
void HeadlessApp::Stop() {
  if (!started_) return;
  started_ = false;
  engine::World::Get().Clear();
  engine::HttpShutdown();
  engine::MainThreadQueue::Clear();
  engine::Input::Reset();
  engine::Resources::Reset();
  Shutdown();
}

void HeadlessApp::Frame() {
  Iterate();
  if (yield_.count() > 0) std::this_thread::sleep_for(yield_);
}

void HeadlessApp::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

bool HeadlessApp::FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return RepeatUntil(done, [this] { Frame(); }, limit);
}

// The button stays down for the given number of frames, and one more frame runs after the release
// so the app can process it.
void HeadlessApp::Press(engine::Vector2 at, int frames) {
  engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, at));
  Frames(frames);
  engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, at));
  Frame();
}

void HeadlessApp::Tap(engine::Vector2 at) { Press(at, 1); }

void HeadlessApp::Tap(engine::GameObject* target) {
  // ASSERT returns from this function on failure, so a null target is never dereferenced.
  ASSERT_NE(target, nullptr) << "nothing to tap";
  Press(target->transform().WorldRect().Center(), 1);
}

void HeadlessApp::Hold(engine::GameObject* target, int frames) {
  ASSERT_NE(target, nullptr) << "nothing to hold";
  Press(target->transform().WorldRect().Center(), frames);
}

bool HeadlessApp::Screenshot(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // The error code keeps a failed folder creation from throwing; the save result below decides the
  // outcome.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const bool saved = SaveScreenshot(file);
  EXPECT_TRUE(saved) << "no screenshot written to " << file;
  return saved;
}

std::shared_ptr<engine::Texture> HeadlessApp::Shot(const std::string& file) {
  if (!Screenshot(file)) return nullptr;
  auto picture = engine::Texture::LoadFile(file);
  EXPECT_TRUE(picture) << "the screenshot " << file << " cannot be read back";
  return picture;
}

}  // namespace testsupport
