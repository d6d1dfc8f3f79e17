// The engine core over a fake platform: what the renderer asks of a video
// backend (texture copies, draws, clips), what text takes from a font
// rasteriser, and image files through the codec. This binary links the core
// alone, so it building at all shows that the core needs no SDL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "engine/image_decoder.h"
#include "engine/platform/backend.h"
#include "engine/platform/media.h"
#include "engine/render.h"
#include "engine/text.h"
#include "engine/world.h"
#include "fake_video.h"

using namespace engine;
using enginetest::FakeVideo;

namespace {

// Every glyph is a solid box half the pixel size wide; ink starts at the pen.
class BoxFace : public platform::FontFace {
 public:
  // At size 20 this gives an ascent of 16, a height of 20, a line step of 22 and an advance of 10.
  // The text test's expected positions and baseline rest on these numbers.
  explicit BoxFace(int size) : size_(size) {}
  int ascent() const override { return size_ * 4 / 5; }
  int height() const override { return size_; }
  int lineSkip() const override { return size_ + 2; }
  bool GlyphMetrics(char32_t, int& minX, int& advance) override {
    minX = 0;
    advance = size_ / 2;
    return true;
  }
  // The mask is solid for any character, the space included. A transparent space in the drawn text
  // therefore comes from the text code leaving it out, not from this face.
  bool RenderGlyph(char32_t, platform::GlyphMask& out) override {
    out.width = size_ / 2;
    out.height = size_;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 255);
    return true;
  }

 private:
  int size_;
};

class BoxFonts : public platform::FontRasterizer {
 public:
  // Each request for a face is logged as file and size, so a test can check which font and which
  // pixel size a label asked for.
  std::vector<std::pair<std::string, int>> opened;
  bool Start(std::string&) override { return true; }
  std::unique_ptr<platform::FontFace> Open(const std::string& file, int size, int, std::string&) override {
    opened.emplace_back(file, size);
    return std::make_unique<BoxFace>(size);
  }
};

// Any file "decodes" to a 3 x 1 picture: red, green, blue.
class StripeCodec : public platform::ImageCodec {
 public:
  bool Load(const std::string& file, platform::PixelBuffer& out, std::string& error) override {
    // The name alone picks the outcome and the disk isn't touched. The text put in error is
    // expected in the log behind the file name, as in "missing.png: no such picture".
    if (file.find("missing") != std::string::npos) {
      error = "no such picture";
      return false;
    }
    out.width = 3;
    out.height = 1;
    // Four bytes per pixel in the order red, green, blue, alpha. Pixel (1, 0) starts at byte 4 and
    // is opaque green.
    out.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    return true;
  }
  bool SavePng(const std::string&, const platform::PixelBuffer&, std::string&) override { return false; }
};

// Puts the fake rasteriser and codec in place for one test and the earlier ones back afterwards.
// Both are process-wide, so a test may install null in between and leave the restoring to
// TearDown.
class SeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFonts_ = platform::InstallFontRasterizer(&fonts_);
    previousCodec_ = platform::InstallImageCodec(&codec_);
  }
  void TearDown() override {
    // The objects go first, while the fakes their labels and pictures worked with are still
    // installed and alive. The world is shared too, so anything left in it would be drawn by the
    // next test.
    World::Get().Clear();
    platform::InstallFontRasterizer(previousFonts_);
    platform::InstallImageCodec(previousCodec_);
  }
  GameObject* Box(const char* name, Rect r, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    // With anchors and pivot at (0, 0), anchoredPosition is the offset from the parent's corner
    // and sizeDelta is the full size. The rectangle passed in can thus be read directly in the
    // parent's space.
    go->transform().anchorMin = go->transform().anchorMax = go->transform().pivot = {0, 0};
    go->transform().anchoredPosition = {r.x, r.y};
    go->transform().sizeDelta = {r.w, r.h};
    return go;
  }
  BoxFonts fonts_;
  StripeCodec codec_;
  platform::FontRasterizer* previousFonts_ = nullptr;
  platform::ImageCodec* previousCodec_ = nullptr;
};

TEST_F(SeamTest, ATextureIsCopiedOnceAndAgainOnlyAfterItChanged) {
  FakeVideo video;
  Renderer r(video);
  auto tex = Texture::Create(2, 2, {1, 0, 0, 1});
  // The first draw makes the backend's copy and the next two reuse it, which gives one create, no
  // update and three draws.
  for (int i = 0; i < 3; ++i) r.DrawTexture(*tex, {0, 0, 2, 2}, {10, 10, 20, 20}, Color::White());
  EXPECT_EQ(video.creates, 1);
  EXPECT_EQ(video.updates, 0);
  ASSERT_EQ(video.draws.size(), 3u);
  EXPECT_EQ(video.PixelOf(video.draws[0].texture, 1, 1), (Color{1, 0, 0, 1}));

  tex->pixels()[2] = 255;  // pixel (0, 0) becomes magenta
  // Writing through pixels() alone tells the renderer nothing; this call announces the change. Of
  // the two draws that follow, the first refreshes the existing copy and the second finds it
  // current, hence one update and still one create.
  tex->MarkDirty();
  r.DrawTexture(*tex, {0, 0, 2, 2}, {10, 10, 20, 20}, Color::White());
  r.DrawTexture(*tex, {0, 0, 2, 2}, {10, 10, 20, 20}, Color::White());
  EXPECT_EQ(video.creates, 1);
  EXPECT_EQ(video.updates, 1);
  EXPECT_EQ(video.PixelOf(video.draws.back().texture, 0, 0), (Color{1, 0, 1, 1}));
}

TEST_F(SeamTest, CopiesGoWithTheirTextureAndWithTheRenderer) {
  FakeVideo video;
  // Declared outside the block so that it outlives the first renderer, while its backend copy must
  // not.
  auto kept = Texture::Create(4, 4);
  {
    Renderer r(video);
    auto gone = Texture::Create(4, 4);
    r.DrawTexture(*gone, {0, 0, 4, 4}, {0, 0, 4, 4}, Color::White());
    r.DrawTexture(*kept, {0, 0, 4, 4}, {0, 0, 4, 4}, Color::White());
    EXPECT_EQ(video.live.size(), 2u);
    // The texture goes while the renderer still lives, and its copy has to go right then. The
    // other copy stays until the block ends and the renderer with it.
    gone.reset();
    EXPECT_EQ(video.live.size(), 1u);
  }
  EXPECT_TRUE(video.live.empty()) << "the renderer leaves no copy behind";

  // A later renderer (on another backend) makes its own copy instead of using a stale one.
  FakeVideo second;
  Renderer r2(second);
  r2.DrawTexture(*kept, {0, 0, 4, 4}, {0, 0, 4, 4}, Color::White());
  EXPECT_EQ(second.creates, 1);
  // Here the texture goes before its renderer, the reverse of what happened to it in the block
  // above. The copy is released in either order.
  kept.reset();
  EXPECT_TRUE(second.live.empty());
}

// What a particle system does: sprites of one atlas and coloured quads, rotated,
// through the renderer only.
class Sparks : public Graphic {
  ENGINE_COMPONENT(Sparks)
 public:
  std::shared_ptr<Sprite> star, ring;
  void Draw(Renderer& r) override {
    // The positions are passed straight to the renderer and the object's own transform isn't
    // consulted, so the test can compare them unchanged with what the backend received.
    r.DrawSprite(*star, {100, 100, 32, 32}, {1, 1, 0, 0.5f}, 45);
    r.DrawSprite(*ring, {200, 100, 16, 16}, Color::White(), 90);
    r.FillRect({300, 100, 8, 8}, {0, 1, 0, 1}, 30);
  }
};

TEST_F(SeamTest, AComponentDrawsAtlasSpritesAndQuadsThroughTheRenderer) {
  auto sheet = Texture::Create(64, 32, Color::White());
  // The two sprites are separate regions of one sheet: x 0 to 32 for the star and 32 to 48 for the
  // ring. They share the texture pointer, which is why a single backend copy serves both.
  auto star = std::make_shared<Sprite>(Sprite{"star", sheet, {0, 0, 32, 32}});
  auto ring = std::make_shared<Sprite>(Sprite{"ring", sheet, {32, 0, 16, 16}});
  auto* sparks = GameObject::Create("sparks")->AddComponent<Sparks>();
  sparks->star = star;
  sparks->ring = ring;

  FakeVideo video;
  Renderer r(video);
  r.DrawWorld();
  ASSERT_EQ(video.draws.size(), 3u);
  const auto& a = video.draws[0];
  const auto& b = video.draws[1];
  const auto& quad = video.draws[2];
  EXPECT_EQ(a.texture, b.texture) << "both sprites come from the one atlas copy";
  EXPECT_EQ(a.src, (Rect{0, 0, 32, 32}));
  EXPECT_EQ(b.src, (Rect{32, 0, 16, 16}));
  EXPECT_EQ(a.dst, (Rect{100, 100, 32, 32}));
  EXPECT_EQ(a.tint, (Color{1, 1, 0, 0.5f}));
  EXPECT_EQ(a.angle, 45);
  EXPECT_EQ(b.angle, 90);
  // A plain quad has a texture of its own, apart from the atlas, and gets its colour from the
  // tint.
  EXPECT_NE(quad.texture, a.texture);
  EXPECT_EQ(quad.dst, (Rect{300, 100, 8, 8}));
  EXPECT_EQ(quad.tint, (Color{0, 1, 0, 1}));
  EXPECT_EQ(quad.angle, 30);
  EXPECT_EQ(video.creates, 2);  // the atlas and the plain quad texture
}

TEST_F(SeamTest, MasksClipTheirDescendantsToTheIntersectionAndNothingElse) {
  auto* outer = Box("outer", {0, 0, 500, 500});
  outer->AddComponent<RectMask>();
  outer->AddComponent<Image>();
  // Positions count from the parent, so inner covers 250 to 750 both ways. Outer covers 0 to 500,
  // which leaves 250 to 500 in common: the clip {250, 250, 250, 250} expected for the leaf.
  auto* inner = Box("inner", {250, 250, 500, 500}, outer);
  inner->AddComponent<RectMask>();
  inner->AddComponent<Image>();
  Box("leaf", {0, 0, 10, 10}, inner)->AddComponent<Image>();
  Box("after", {600, 600, 10, 10})->AddComponent<Image>();

  FakeVideo video;
  Renderer r(video);
  r.DrawWorld();
  // Parents are drawn before their children and siblings in the order they were made, so the
  // indices 0 to 3 stand for outer, inner, leaf and after.
  ASSERT_EQ(video.draws.size(), 4u);
  EXPECT_FALSE(video.draws[0].clip) << "a mask does not clip its own graphic";
  EXPECT_EQ(video.draws[1].clip, (Rect{0, 0, 500, 500}));
  EXPECT_EQ(video.draws[2].clip, (Rect{250, 250, 250, 250}));
  EXPECT_FALSE(video.draws[3].clip) << "the clip ends with the masked subtree";
  // The backend's current clip must be lifted as well once the world is drawn, or it would carry
  // over into whatever is drawn next.
  EXPECT_FALSE(video.clip);
}

TEST_F(SeamTest, TextIsLaidOutAndDrawnWithThePlatformsGlyphs) {
  auto* label = Box("label", {0, 0, 400, 100})->AddComponent<Text>();
  label->SetFontSize(20);
  label->SetText("ab c");
  ASSERT_EQ(label->CharacterCount(), 4);
  // Each glyph advances half the pixel size.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(label->CharacterAt(i).rect.x, 10.f * i) << "character " << i;
  // The face's ascent at size 20: 20 * 4 / 5 = 16, measured from the top of the label.
  EXPECT_EQ(label->CharacterAt(0).baseline, 16.f);
  ASSERT_FALSE(fonts_.opened.empty());
  EXPECT_EQ(fonts_.opened.back(), (std::pair<std::string, int>{FontSettings::RegularPath(), 20}));

  // The colour is set after the layout was already queried. The blue is expected in the texture's
  // own pixels, so the glyphs are coloured when the band is made and not by the draw's tint.
  label->color = {0, 0, 1, 1};
  FakeVideo video;
  Renderer r(video);
  r.DrawWorld();
  ASSERT_EQ(video.draws.size(), 1u);
  // The whole line arrives as one texture. With glyphs 10 pixels wide, x = 5 falls in 'a' (0 to
  // 9), x = 25 in the space (20 to 29) and x = 35 in 'c' (30 to 39).
  platform::TextureHandle band = video.draws[0].texture;
  EXPECT_EQ(video.PixelOf(band, 5, 5), (Color{0, 0, 1, 1})) << "inside 'a'";
  EXPECT_EQ(video.PixelOf(band, 25, 5).a, 0.f) << "the space draws nothing";
  EXPECT_EQ(video.PixelOf(band, 35, 5), (Color{0, 0, 1, 1})) << "inside 'c'";
}

TEST_F(SeamTest, WithoutARasteriserLabelsStayEmptyWithOneError) {
  platform::InstallFontRasterizer(nullptr);
  testing::internal::CaptureStderr();
  // Two labels meet the same lack of a rasteriser, so an error reported per label would show up
  // twice in the log.
  for (int i = 0; i < 2; ++i) {
    auto* label = Box("label", {0, 0, 400, 100})->AddComponent<Text>();
    label->SetText("abc");
    EXPECT_EQ(label->LineCount(), 0);
    EXPECT_EQ(label->PreferredWidth(), 0.f);
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no font rasteriser"), std::string::npos) << log;
  // The first and the last occurrence being at the same place means that the message was logged
  // exactly once.
  EXPECT_EQ(log.find("no font rasteriser"), log.rfind("no font rasteriser")) << log;
}

TEST_F(SeamTest, ImageFilesComeThroughThePlatformsCodec) {
  auto tex = Texture::LoadFile("any.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->PixelAt(1, 0), (Color{0, 1, 0, 1}));
  EXPECT_EQ(tex->PixelAt(3, 0), Color::Clear()) << "outside the picture";

  testing::internal::CaptureStderr();
  EXPECT_FALSE(Texture::LoadFile("missing.png"));
  // The name that loaded a moment ago must fail now, though its texture is still held: without a
  // codec there is no picture to give, only an error.
  platform::InstallImageCodec(nullptr);
  EXPECT_FALSE(Texture::LoadFile("any.png"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("missing.png: no such picture"), std::string::npos) << log;
  EXPECT_NE(log.find("any.png: no image decoder"), std::string::npos) << log;
}

}  // namespace

// ---------------------------------------------------------------- pictures decoded off the main thread

namespace {

// Decodes on any thread (as the platform's codec does) into a grey picture of
// the size its file's header names; a file whose name contains "broken" fails.
// Decoding waits while the gate is shut, so a test sees a decode in flight.
class WorkerCodec : public platform::ImageCodec {
 public:
  // Lets the engine run Load away from the main thread. The members that Load shares with the
  // tests are therefore guarded by the mutex.
  bool threadSafe() const override { return true; }
  bool Load(const std::string& file, platform::PixelBuffer& out, std::string& error) override {
    {
      std::unique_lock lock(mutex_);
      // The predicate is checked before sleeping and after each wake-up, so an open gate lets the
      // decode straight through and a spurious wake-up doesn't.
      opened_.wait(lock, [this] { return open_; });
      // Counted once past the gate and before the outcome is known. A decode held at the gate
      // isn't in the count yet, and one that fails is.
      ++loads_;
    }
    loaded_.notify_all();
    if (file.find("broken") != std::string::npos) {
      error = "bad picture data";
      return false;
    }
    int w = 0, h = 0;
    if (!ReadPngSize(file, w, h)) return false;
    out.width = w;
    out.height = h;
    // Alpha gets 128 like the colours, so a pixel read back is 128/255 in each of its four
    // channels.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 128);
    return true;
  }
  bool SavePng(const std::string&, const platform::PixelBuffer&, std::string&) override { return false; }
  // The flag changes under the mutex, so a decode between its check and its sleep can't miss the
  // change. Notifying after the unlock lets the woken thread take the mutex at once.
  void Open(bool open) {
    {
      std::lock_guard lock(mutex_);
      open_ = open;
    }
    opened_.notify_all();
  }
  int loads() {
    std::lock_guard lock(mutex_);
    return loads_;
  }
  // n is a total since the codec was made, not since the test began, so callers add to the count
  // they noted in SetUp.
  void WaitForLoads(int n) {
    std::unique_lock lock(mutex_);
    loaded_.wait(lock, [&] { return loads_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_, loaded_;
  bool open_ = true;
  int loads_ = 0;
};

class DecodeTest : public SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    // The returned pointer is dropped on purpose: it is the base fixture's stripe codec. The one
    // to restore was already saved by SeamTest::SetUp.
    platform::InstallImageCodec(&worker_);
    // The codec and its count are shared by the tests of this suite, so expectations are written
    // relative to this starting value.
    loadsBefore_ = worker_.loads();
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("raid_decode_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The gate has to open before the waiting call below, which would otherwise wait for a decode
    // that can't go on. A test that stopped early may have left it shut.
    worker_.Open(true);
    Texture::FinishDecodes(true);
    SeamTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // A file that is a PNG as far as its header goes: signature and IHDR size.
  std::string PngHeader(const std::string& name, int w, int h) {
    // Width and height are four bytes each, highest byte first, with the upper two fixed at 0, so
    // sides up to 65535 fit. A width of 16385 becomes 0, 0, 0x40, 0x01.
    const unsigned char bytes[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0, 0, static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w),
                                     0, 0, static_cast<unsigned char>(h >> 8), static_cast<unsigned char>(h)};
    std::string file = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its name is returned.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return file;
  }
  RawImage* Show(const std::shared_ptr<Texture>& tex) {
    auto* image = Box("picture", {0, 0, 60, 40})->AddComponent<RawImage>();
    image->texture = tex;
    return image;
  }

  // One for the suite: a decode a test let go of may still reach it later.
  static inline WorkerCodec worker_;
  int loadsBefore_ = 0;
  std::filesystem::path dir_;
};

TEST_F(DecodeTest, AFileTextureHasItsSizeAtOnceAndItsPixelsAtTheFrameEndAfterItsDecode) {
  auto tex = Texture::LoadFile(PngHeader("a.png", 6, 4));
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 6);
  EXPECT_EQ(tex->height(), 4);
  EXPECT_FALSE(tex->ready());
  EXPECT_EQ(worker_.loads(), loadsBefore_) << "nothing is decoded before it is needed";

  FakeVideo video;
  Renderer r(video);
  Show(tex);
  // The gate shuts before the draw because drawing is what starts the decode. With it open, the
  // decode might finish before the checks that expect it in flight.
  worker_.Open(false);
  EXPECT_FALSE(r.DrawWorld()) << "drawn without the picture";
  EXPECT_TRUE(video.draws.empty());
  EXPECT_EQ(Texture::PendingDecodes(), 1u);
  Texture::FinishDecodes(false);  // still decoding: nothing to take over
  EXPECT_FALSE(tex->ready());

  worker_.Open(true);
  // True waits for the decodes under way and takes over their pixels; the earlier call with false
  // came back without waiting.
  Texture::FinishDecodes(true);
  EXPECT_TRUE(tex->ready());
  EXPECT_EQ(Texture::PendingDecodes(), 0u);
  EXPECT_TRUE(r.DrawWorld());
  ASSERT_EQ(video.draws.size(), 1u);
  EXPECT_EQ(video.PixelOf(video.draws[0].texture, 5, 3), (Color{128 / 255.f, 128 / 255.f, 128 / 255.f, 128 / 255.f}));
  // The incomplete draw, the wait and the complete draw together cost a single decode.
  EXPECT_EQ(worker_.loads(), loadsBefore_ + 1);
}

TEST_F(DecodeTest, PixelsAreWaitedForWhereTheyAreReadOrMustBeDrawn) {
  // Read on the main thread before any decode started.
  auto read = Texture::LoadFile(PngHeader("read.png", 2, 2));
  // Reading a pixel starts the decode and blocks until it is done; no FinishDecodes is needed.
  EXPECT_EQ(read->PixelAt(1, 1).a, 128 / 255.f);
  EXPECT_TRUE(read->ready());

  // A renderer that waits (screenshots) draws it complete on the first try.
  FakeVideo video;
  Renderer r(video);
  r.SetWaitForPixels(true);
  Show(Texture::LoadFile(PngHeader("drawn.png", 3, 3)));
  EXPECT_TRUE(r.DrawWorld());
  EXPECT_EQ(video.draws.size(), 1u);
}

TEST_F(DecodeTest, APictureThatCannotBeDecodedEndsEmptyAndDrawsNothing) {
  auto tex = Texture::LoadFile(PngHeader("broken.png", 5, 5));
  ASSERT_NE(tex, nullptr);
  tex->Prefetch();
  Texture::FinishDecodes(true);
  EXPECT_TRUE(tex->ready());
  // The header promised 5 x 5, but the failed decode takes the size back to 0. Being ready with
  // nothing in it, the texture doesn't hold up the frame: DrawWorld below reports a complete
  // picture without a draw.
  EXPECT_EQ(tex->width(), 0);
  EXPECT_EQ(tex->PixelAt(0, 0), Color::Clear());
  FakeVideo video;
  Renderer r(video);
  Show(tex);
  EXPECT_TRUE(r.DrawWorld());
  EXPECT_TRUE(video.draws.empty());
}

TEST_F(DecodeTest, APictureLargerThanTheBoundIsRefusedBeforeAnyDecode) {
  testing::internal::CaptureStderr();
  // The header alone is enough to refuse the file, so no memory is set aside for its pixels. One
  // pixel over the bound on either side suffices, while exactly 16384, tested below, is accepted.
  EXPECT_FALSE(Texture::LoadFile(PngHeader("wide.png", kMaxImageSide + 1, 8)));
  EXPECT_FALSE(Texture::LoadFile(PngHeader("tall.png", 8, kMaxImageSide + 1)));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("wide.png: 16385 x 8 pixels is larger than 16384"), std::string::npos) << log;
  EXPECT_NE(log.find("tall.png: 8 x 16385"), std::string::npos) << log;
  EXPECT_EQ(worker_.loads(), loadsBefore_) << "never handed to a decoder";

  auto edge = Texture::LoadFile(PngHeader("edge.png", kMaxImageSide, 1));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->width(), kMaxImageSide);
}

TEST_F(DecodeTest, ATextureGoneWhileDecodingIsForgotten) {
  // Holding the decode at the gate makes sure that the texture goes while its decode is
  // unfinished.
  worker_.Open(false);
  auto tex = Texture::LoadFile(PngHeader("gone.png", 4, 4));
  tex->Prefetch();
  tex.reset();
  EXPECT_EQ(Texture::PendingDecodes(), 0u);
  worker_.Open(true);
  Texture::FinishDecodes(true);  // nothing left to take over, nothing touched
  // Waiting here also keeps the count steady for later tests: a late decode would otherwise raise
  // it after they had noted their starting value.
  worker_.WaitForLoads(loadsBefore_ + 1);  // the decode itself still ran, into nothing
}

TEST_F(SeamTest, AnUnchangedPictureIsRecordedAsUnchanged) {
  FakeVideo video;
  Renderer r(video);
  GameObject* box = Box("box", {10, 10, 20, 20});
  auto* image = box->AddComponent<Image>();
  auto label = Texture::Create(4, 4, Color::White());
  auto* raw = Box("raw", {50, 50, 4, 4})->AddComponent<RawImage>();
  raw->texture = label;

  Renderer::Recorded first = r.RecordWorld();
  EXPECT_TRUE(first.complete);
  // There is no earlier recording to compare with, so the first one counts as changed.
  EXPECT_TRUE(first.changed);
  r.DrawRecorded();
  EXPECT_EQ(video.draws.size(), 2u);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool changed;
  };
  // The cases run in this order on one world and each is compared with the recording just before
  // it, so changes pile up and "nothing" must come first. MarkDirty counts as a change even though
  // no pixel was written.
  const std::vector<Case> cases = {
      {"nothing", [] {}, false},
      {"a move", [&] { box->transform().anchoredPosition.x += 1; }, true},
      {"a colour", [&] { image->color.g = 0.5f; }, true},
      {"new pixels in a texture", [&] { label->MarkDirty(); }, true},
      {"a hidden object", [&] { box->SetActive(false); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    Renderer::Recorded frame = r.RecordWorld();
    EXPECT_EQ(frame.changed, k.changed);
    r.DrawRecorded();
  }
}

}  // namespace
