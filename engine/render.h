// Drawing: textures, sprites and atlases, materials, and the graphic components
// (Image, RawImage) with the Canvas that orders them.
//
// [Order] Objects draw in hierarchy order (parents before children, siblings in
// order). An object with a Canvas whose overrideSorting is set starts a layer of
// its own; layers draw by ascending sortingOrder, equal orders in hierarchy order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/backend.h"
#include "engine/resources.h"

namespace engine {

class Renderer;

class ImageDecodeJob;

// A picture in CPU memory (straight-alpha RGBA) with its copy on the video
// backend made by the renderer on first draw.
//
// [Files] A texture read from a PNG file knows its size at once (from the
// file's header) and gets its pixels later: they are decoded on a worker thread
// when the texture is first needed (Prefetch: first drawn, or asked for ahead,
// as a flip-book does for a motion about to play) and taken over on the main
// thread at the end of the frame they are ready in (FinishDecodes). Until then
// ready() is false and the renderer draws nothing for it. Reading the pixels
// (pixels(), PixelAt) waits for them.
class Texture : public Asset {
 public:
  explicit Texture(platform::PixelBuffer pixels);
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  std::string_view Kind() const override { return "Texture"; }
  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  // The pixels, row after row of pitch() bytes; call MarkDirty after changing them.
  std::uint8_t* pixels() { Resolve(); return pixels_.rgba.data(); }
  const std::uint8_t* pixels() const { Resolve(); return pixels_.rgba.data(); }
  int pitch() const { return pixels_.pitch(); }
  const platform::PixelBuffer& buffer() const { Resolve(); return pixels_; }
  // Straight-alpha RGBA pixel at (x, y); transparent outside.
  Color PixelAt(int x, int y) const;
  // Reads an image file through the platform's codec; null (and a warning) when
  // it cannot. A PNG file is decoded later (see [Files]).
  static std::shared_ptr<Texture> LoadFile(const std::string& file);
  // Creates an RGBA texture of the given size filled with `fill`.
  static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
  // Call after changing the pixels so the backend's copy is remade.
  void MarkDirty() { dirty_ = true; }

  // Whether the pixels are here (always, but for a file still being decoded).
  bool ready() const { return !pending_; }
  // Starts decoding the pixels of a file texture if that has not started.
  void Prefetch();
  // Main thread, at the end of a frame: textures whose pixels are decoded take
  // them over; with `wait`, after every decode started so far has finished.
  static void FinishDecodes(bool wait);
  // Decodes started and not yet taken over.
  static size_t PendingDecodes();

 private:
  friend class Renderer;
  struct PendingFile {};
  Texture(PendingFile, std::string file, int width, int height);
  // Waits for the pixels of a file texture and takes them over.
  void Resolve() const;
  void Adopt();

  // Mutable: reading the pixels of a const texture may have to wait for them.
  mutable platform::PixelBuffer pixels_;
  mutable std::string file_;                     // a file texture's source while its pixels are not here
  mutable std::shared_ptr<ImageDecodeJob> job_;  // the decode, from Prefetch until taken over
  mutable bool pending_ = false;                 // the pixels are not here yet
  Renderer* gpuOwner_ = nullptr;  // the renderer that made gpu_
  platform::TextureHandle gpu_ = 0;
  bool dirty_ = true;
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                            // pixels in the texture
  std::array<float, 4> border{0, 0, 0, 0};  // nine-slice insets: left, top, right, bottom
  bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

class SpriteAtlas : public Asset {
 public:
  std::string_view Kind() const override { return "SpriteAtlas"; }
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
  size_t spriteCount() const { return sprites_.size(); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  static std::shared_ptr<SpriteAtlas> FromJson(const nlohmann::json& j, const std::string& path);

 private:
  std::shared_ptr<Texture> texture_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, size_t> byName_;
};

// Resolves "Atlas/Path:spriteName" or a texture path to a sprite (whole texture).
std::shared_ptr<Sprite> LoadSprite(const std::string& reference);

// Shader parameters of a graphic. The "Dissolve" shader hides each pixel whose
// noise value is below the float "_Threshold" (0 shows everything, 1 nothing).
class Material {
 public:
  std::string shader;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name, float fallback = 0) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
  }
  bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }

 private:
  std::unordered_map<std::string, float> floats_;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  std::shared_ptr<Material> material;  // per graphic; null draws plainly

  virtual void Draw(Renderer& renderer) = 0;
  void Deserialize(const TemplateFields& f) override;
  bool SetAnimatedFloat(std::string_view property, float value) override;
};

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };
  std::shared_ptr<Sprite> sprite;  // none: a solid rectangle of `color`
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;       // 0: left/top, 1: right/bottom
  float fillAmount = 1.f;
  bool preserveAspect = false;

  void Draw(Renderer& renderer) override;
  void Deserialize(const TemplateFields& f) override;
  bool SetAnimatedFloat(std::string_view property, float value) override;

 private:
  std::shared_ptr<Texture> dissolveMask_;
  float maskThreshold_ = -1;
  Color maskColor_;
};

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};  // normalised; values outside 0..1 wrap (scrolling textures)

  void Draw(Renderer& renderer) override;
  void Deserialize(const TemplateFields& f) override;
};

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  bool overrideSorting = true;
  int sortingOrder = 0;
  void Deserialize(const TemplateFields& f) override;
};

// Keeps children from drawing outside this object's rectangle (scroll views).
class RectMask : public Component {
  ENGINE_COMPONENT(RectMask)
};

// One graphic in drawing order, with the mask rectangle that clips it.
struct DrawnGraphic {
  Graphic* graphic;
  bool clipped;
  Rect clip;
};

// The draw target: the 1080 x 1920 design canvas of a video backend. Components
// draw only through it (Graphic::Draw), so they never see the platform.
//
// [Textures] A texture is copied to the backend on its first draw and again on
// the first draw after MarkDirty. The copy belongs to this renderer: it is freed
// when the texture goes away, and every copy left is freed with the renderer,
// so the renderer must go before its backend.
class Renderer {
 public:
  explicit Renderer(platform::VideoBackend& video);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Clear(Color c);
  // A solid quad, rotated by `angle` degrees about its centre.
  void FillRect(const Rect& r, Color c, float angle = 0);
  // Draws `src` (texture pixels) of the texture into `dst`, tinted by `tint`, rotated about dst's centre.
  void DrawTexture(Texture& tex, const Rect& src, const Rect& dst, Color tint, float angle = 0);
  // A sprite (an atlas cell, or a whole texture) stretched over `dst`.
  void DrawSprite(const Sprite& sprite, const Rect& dst, Color tint, float angle = 0);
  // Nine-slice: corners keep their size, edges and centre stretch.
  void DrawSliced(const Sprite& sprite, const Rect& dst, Color tint, float borderScale = 1);
  void PushClip(const Rect& r);
  void PopClip();

  // Draws every active graphic of the world in canvas order. False when a
  // texture it met had no pixels yet (they are on their way; the picture lacks
  // it), unless the renderer waits for pixels.
  bool DrawWorld();
  // Wait for the pixels of a texture being decoded instead of drawing without
  // it (pictures that must be complete: screenshots, the headless canvas).
  void SetWaitForPixels(bool wait) { waitForPixels_ = wait; }

  // A shown frame in two steps, so that a picture like the one on screen costs
  // no drawing: RecordWorld collects what DrawWorld would draw, DrawRecorded
  // draws it (after the caller began the canvas and cleared it).
  struct Recorded {
    bool complete;  // every texture met had its pixels
    bool changed;   // differs from what DrawRecorded drew last (or a texture changed)
  };
  Recorded RecordWorld();
  void DrawRecorded();

 private:
  friend class Texture;
  platform::TextureHandle Upload(Texture& tex);
  void Release(Texture& tex);
  platform::VideoBackend& video_;
  std::vector<Rect> clips_;
  std::unordered_set<Texture*> uploaded_;
  std::vector<DrawnGraphic> order_;  // this frame's draw order, kept for its memory
  bool waitForPixels_ = false;
  bool missing_ = false;  // a texture without pixels was met since DrawWorld began

  // A recorded draw call, or a clip pushed (the clip to set) or popped (the clip
  // left, if any).
  struct Command {
    enum Kind : std::uint8_t { Draw, SetClip, ClearClip } kind;
    Texture* texture;
    Rect src, dst;
    Color tint;
    float angle;
    bool operator==(const Command& o) const;
  };
  bool recording_ = false;
  bool recordChanged_ = false;
  std::vector<Command> recorded_, drawn_;  // this frame's, and the last one drawn
};

// Every active, enabled graphic of the world in drawing order: what DrawWorld
// draws, and what the UI event system hit-tests (last = topmost).
std::vector<DrawnGraphic> CollectDrawOrder();
// The same into `out` (its memory reused); main thread only.
void CollectDrawOrder(std::vector<DrawnGraphic>& out);

// Registers the engine's drawing components and asset kinds (textures, atlases).
void RegisterRenderTypes();

}  // namespace engine
