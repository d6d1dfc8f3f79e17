// A steady frame of the title and of the home screens takes nothing from the
// heap: every operator new of this test binary is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework_components.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/world.h"
#include "screens/chara_top/ui_chara_top.h"
#include "screens/chara_top/ui_header.h"
#include "screens/register.h"
#include "screens/shared_object.h"
#include "screens/title/ui_title.h"
#include "support/headless_app.h"

namespace {
// Replaces the global operator new and delete for the whole test binary so that allocations can be
// counted, then runs settled frames and compares the counter before and after. The fixture starts
// a headless app, opens screens from their templates and drives logic frames followed by a drawing
// through a renderer whose backend draws nothing but counts the draw calls. A case passes when the
// allocation counter stood still while the draw counter moved. Direct malloc calls are not seen,
// only those made through operator new.
std::atomic<long> g_news{0};
}  // namespace

// malloc(0) may return null, so a size of 0 asks for 1 byte and null is left to mean that memory
// ran out. Relaxed order is enough because the counter guards no other data.
void* operator new(std::size_t size) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size) { return operator new(size); }
// aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20 bytes at
// 16 become (20 + 15) / 16 * 16 = 32.
void* operator new(std::size_t size, std::align_val_t align) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Memory from malloc and from aligned_alloc both goes back through free, so the sized and aligned
// forms below can share this body.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace Molvex;
using namespace Zenfold;

// Draws into nothing: the engine's side of a drawn frame, without the platform's.
class NullVideo final : public engine::platform::VideoBackend {
 public:
  // Incremented before it is returned, so the first handle is 1 and textures get different
  // handles.
  engine::platform::TextureHandle CreateTexture(const engine::platform::PixelBuffer&) override { return ++last_; }
  void UpdateTexture(engine::platform::TextureHandle, const engine::platform::PixelBuffer&) override {}
  void DestroyTexture(engine::platform::TextureHandle) override {}
  void BeginCanvas() override {}
  void Clear(engine::Color) override {}
  void DrawTexture(engine::platform::TextureHandle, const engine::Rect&, const engine::Rect&, engine::Color, float) override { ++draws; }
  void SetClip(const engine::Rect*) override {}
  void Present() override {}
  bool ReadCanvas(engine::platform::PixelBuffer&, std::string&) override { return false; }
  long draws = 0;

 private:
  engine::platform::TextureHandle last_ = 0;
};

class FrameAllocationTest : public ::testing::Test {
 protected:
  // Components are registered before Open instantiates templates that name them. A failed Start
  // ends SetUp, and gtest then skips the test body.
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    screentest::RegisterFrameworkComponents();
    RegisterScreenComponents();
    engine::GameObject::Create("SharedObject")->AddComponent<SharedObject>();
  }
  void TearDown() override { app_.Stop(); }

  // A missing template and a template without a T both end as null with the kind in the failure
  // message; StartUI runs only on a screen that was found.
  template <class T>
  T* Open(const std::string& kind) {
    engine::GameObject* o = engine::ObjectTemplate::Instantiate("UI/Screens/" + kind);
    T* screen = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(screen, nullptr) << kind;
    if (screen) screen->StartUI({});
    return screen;
  }

  // Heap allocations of `frames` frames, each logic and a drawing, after the
  // screens had time to settle (first draws upload, caches fill, motions cycle).
  long SteadyFrameAllocations(int frames) {
    engine::Renderer renderer(video_);
    auto frame = [&] {
      app_.Frame();
      renderer.DrawWorld();
    };
    // 240 frames run uncounted, so what the new renderer and the freshly opened screens allocate
    // at first use stays out of the result.
    for (int i = 0; i < 240; ++i) frame();
    long before = g_news.load();
    for (int i = 0; i < frames; ++i) frame();
    return g_news.load() - before;
  }

  testsupport::HeadlessApp app_;
  NullVideo video_;
};

TEST_F(FrameAllocationTest, SteadyTitleAndHomeFramesAllocateNothing) {
  struct Case { const char* name; std::vector<const char*> screens; };
  for (const Case& k : {Case{"title", {"Ui_Title"}}, Case{"home", {"Ui_CharaTop", "Ui_Header"}}}) {
    SCOPED_TRACE(k.name);
    for (const char* screen : k.screens) ASSERT_NE(Open<UiBase>(screen), nullptr);
    // The draw count runs on through both cases, so each case needs its own starting value.
    long drawsBefore = video_.draws;
    EXPECT_EQ(SteadyFrameAllocations(120), 0);
    EXPECT_GT(video_.draws, drawsBefore);  // the frames did draw the screens
    // SharedObject stays because SetUp creates it once for both cases.
    for (auto& root : engine::World::Get().roots())
      if (root->name() != "SharedObject") engine::GameObject::Destroy(root.get());
    app_.Frame();
  }
}

}  // namespace
