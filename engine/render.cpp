/*
 * Turns the object tree into draw calls on a VideoBackend. CollectDrawOrder flattens the tree into
 * graphics sorted by canvas layer; each graphic's Draw then calls back into the Renderer, which
 * either draws at once (DrawWorld) or records commands (RecordWorld) that DrawRecorded replays, so
 * a picture equal to the last replayed one can be recognised. A Texture holds its pixels in
 * memory, may decode them late, and has at most one GPU copy, owned by the renderer that uploaded
 * it. Draws whose pixels are still decoding may be skipped and reported as missing; FinishDecodes
 * or Resolve takes the decoded pixels over.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/image_decoder.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {
// Stands in where a graphic has no picture: the tint multiplies white, so the result is a plain
// rectangle in the tint's colour.
std::shared_ptr<Texture>& WhiteTexture() {
  static std::shared_ptr<Texture> white = Texture::Create(4, 4, Color::White());
  return white;
}
}  // namespace

// ---------------------------------------------------------------- Texture

namespace {
// File textures whose decode has started and whose pixels are not taken over yet.
std::vector<Texture*>& Decoding() {
  // Raw pointers: a texture has to leave this list before it dies or gives up its job_, since
  // FinishDecodes dereferences both for the entries it visits.
  static std::vector<Texture*> list;
  return list;
}
void StopTracking(Texture* t) { std::erase(Decoding(), t); }
}  // namespace

Texture::Texture(platform::PixelBuffer pixels) : pixels_(std::move(pixels)) {
  // A buffer shorter than its size implies is dropped whole (10 x 10 needs 400 bytes), so later
  // reads can index by width and height without checking the length.
  if (pixels_.empty() || pixels_.rgba.size() < static_cast<size_t>(pixels_.pitch()) * pixels_.height) pixels_ = {};
}

// Stores only the size from the file's header; the pixel bytes stay empty until Adopt. Layout can
// use the size before anything is decoded.
Texture::Texture(PendingFile, std::string file, int width, int height) : file_(std::move(file)), pending_(true) {
  pixels_.width = width;
  pixels_.height = height;
}

Texture::~Texture() {
  // Only a texture whose decode was started by Prefetch is in the list; one that is pending
  // without a job never entered it.
  if (job_ && pending_) StopTracking(this);
  // The GPU copy must go back through the renderer that made it. A renderer that dies first clears
  // gpuOwner_, so this never calls into a destroyed one.
  if (gpuOwner_) gpuOwner_->Release(*this);
}

Color Texture::PixelAt(int x, int y) const {
  // May block on the decode. It comes before the bounds check because a failed decode turns the
  // size into 0 x 0, which puts every coordinate outside.
  Resolve();
  if (x < 0 || y < 0 || x >= width() || y >= height()) return Color::Clear();
  const uint8_t* p = pixels() + static_cast<size_t>(y) * pitch() + static_cast<size_t>(x) * 4;
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Null means the failure was found now. A PNG left for later is returned before its pixels were
// tried, so it can still turn out empty in Adopt.
std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
  platform::ImageCodec* codec = platform::Images();
  if (!codec) {
    LogWarning("texture ", file, ": no image decoder on this platform");
    return nullptr;
  }
  int w = 0, h = 0;
  const bool png = ReadPngSize(file, w, h);
  // Refused before any decoder allocates the pixels its header asks for.
  if (png && (w > kMaxImageSide || h > kMaxImageSide)) {
    LogWarning("texture ", file, ": ", w, " x ", h, " pixels is larger than ", kMaxImageSide, " a side");
    return nullptr;
  }
  // Only a codec that may run on the workers decodes later; any other now.
  if (png && codec->threadSafe()) return std::shared_ptr<Texture>(new Texture(PendingFile{}, file, w, h));
  // Reached when no PNG size could be read, or when the codec must stay on the main thread.
  // Decoding within the call lets a failure be returned as null.
  platform::PixelBuffer pixels;
  std::string error;
  if (!codec->Load(file, pixels, error)) {
    LogWarning("texture ", file, ": ", error.empty() ? std::string("no pixels") : error);
    return nullptr;
  }
  return std::make_shared<Texture>(std::move(pixels));
}

void Texture::Prefetch() {
  // Makes repeated calls harmless: a texture that has its pixels needs no job, and one with a job
  // is already listed. It therefore enters the list once per decode.
  if (!pending_ || job_) return;
  job_ = ImageDecoder::Start(file_, platform::Images());
  Decoding().push_back(this);
}

void Texture::Resolve() const {
  if (!pending_) return;
  auto* self = const_cast<Texture*>(this);
  // Guarantees that job_ exists before the wait, whether or not somebody prefetched the texture
  // earlier.
  self->Prefetch();
  ImageDecoder::Wait(*job_);
  // Must precede Adopt, which resets job_; a texture left in the list would give FinishDecodes a
  // null job to read.
  StopTracking(self);
  self->Adopt();
}

void Texture::Adopt() {
  // Only the pixels are moved out; the job is kept until its error text has been read for the
  // warning below.
  platform::PixelBuffer decoded = std::move(job_->pixels());
  if (decoded.empty() || decoded.rgba.size() < static_cast<size_t>(decoded.pitch()) * decoded.height) {
    LogWarning("texture ", file_, ": ", job_->error().empty() ? std::string("no pixels") : job_->error());
    // The header's size gives way to 0 x 0. Since pending_ is cleared all the same, the failed
    // file is not decoded again and the texture simply draws nothing.
    decoded = {};
  }
  pixels_ = std::move(decoded);
  job_.reset();
  file_.clear();
  pending_ = false;
  // Tells the renderer that a GPU copy must be made or refreshed, and RecordWorld that the picture
  // changed.
  dirty_ = true;
}

void Texture::FinishDecodes(bool wait) {
  auto& list = Decoding();
  for (size_t i = 0; i < list.size();) {
    Texture* t = list[i];
    if (wait) ImageDecoder::Wait(*t->job_);
    if (t->job_->done()) {
      // Removes the entry by moving the last one into its place, so i must not advance: with A
      // done, [A, B, C] becomes [C, B] and C is examined next. The order of the list has no
      // meaning.
      list[i] = list.back();
      list.pop_back();
      t->Adopt();
    } else {
      ++i;
    }
  }
}

size_t Texture::PendingDecodes() { return Decoding().size(); }

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
  platform::PixelBuffer pixels;
  // Sizes below 1 are raised to 1, so the buffer is never empty and the constructor keeps it.
  pixels.width = std::max(1, width);
  pixels.height = std::max(1, height);
  pixels.rgba.resize(static_cast<size_t>(pixels.pitch()) * pixels.height);
  const uint8_t rgba[4] = {fill.R8(), fill.G8(), fill.B8(), fill.A8()};
  for (size_t i = 0; i < pixels.rgba.size(); i += 4) std::copy(rgba, rgba + 4, pixels.rgba.begin() + static_cast<std::ptrdiff_t>(i));
  return std::make_shared<Texture>(std::move(pixels));
}

// ---------------------------------------------------------------- atlases and sprites

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : sprites_[it->second];
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& j, const std::string& path) {
  auto atlas = std::make_shared<SpriteAtlas>();
  std::string texPath = j.value("texture", path);
  // An atlas and its picture may share a name ("UI/UiAtlas.json" + ".png"): the
  // name alone would find this JSON again, so the picture is read as a file.
  atlas->texture_ = texPath == path ? Texture::LoadFile(Resources::Root() + "/" + texPath + ".png")
                                    : Resources::Load<Texture>(texPath);
  if (!atlas->texture_) {
    LogWarning("sprite atlas ", path, ": texture ", texPath, " not found");
    return nullptr;
  }
  auto sprites = j.find("sprites");
  if (sprites == j.end() || !sprites->is_array()) {
    LogWarning("sprite atlas ", path, ": no \"sprites\" list");
    // A missing list still yields an atlas, one in which each lookup returns null; only a missing
    // texture makes the load fail.
    return atlas;
  }
  for (const auto& s : *sprites) {
    auto name = s.find("name");
    auto rect = s.find("rect");
    if (name == s.end() || !name->is_string() || rect == s.end() || !rect->is_array() || rect->size() != 4) {
      LogWarning("sprite atlas ", path, ": a sprite without name or [x, y, w, h] rect is skipped");
      continue;
    }
    auto sp = std::make_shared<Sprite>();
    sp->name = *name;
    // Shared ownership: a sprite keeps the picture alive even after the atlas itself is dropped.
    sp->texture = atlas->texture_;
    sp->rect = {(*rect)[0].get<float>(), (*rect)[1].get<float>(), (*rect)[2].get<float>(), (*rect)[3].get<float>()};
    auto border = s.find("border");
    if (border != s.end() && border->is_array() && border->size() == 4)
      for (int i = 0; i < 4; ++i) sp->border[i] = (*border)[i].get<float>();
    // The index is the size before the push below, so these two lines must stay in this order.
    // emplace keeps an existing entry, so of two sprites with the same name the first is the one
    // found.
    atlas->byName_.emplace(sp->name, atlas->sprites_.size());
    atlas->sprites_.push_back(sp);
  }
  return atlas;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& reference) {
  // The first colon separates atlas from sprite: "UI/UiAtlas:coin" loads the atlas "UI/UiAtlas"
  // and looks up "coin". Without a colon the reference names a texture, used whole.
  auto colon = reference.find(':');
  if (colon != std::string::npos) {
    auto atlas = Resources::Load<SpriteAtlas>(reference.substr(0, colon));
    if (!atlas) return nullptr;
    auto sp = atlas->GetSprite(reference.substr(colon + 1));
    if (!sp) LogWarning("sprite ", reference, ": the atlas has no such sprite");
    return sp;
  }
  auto tex = Resources::Load<Texture>(reference);
  if (!tex) return nullptr;
  auto sp = std::make_shared<Sprite>();
  sp->name = reference;
  sp->texture = tex;
  sp->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  return sp;
}

// ---------------------------------------------------------------- components

void Graphic::Deserialize(const TemplateFields& f) {
  f.Read("color", color);
  f.Read("raycastTarget", raycastTarget);
  if (auto* m = f.Raw("material"); m && m->is_object()) {
    // A fresh material is built for this graphic, so animating its floats does not affect another
    // graphic. Entries of "floats" that are not numbers are passed over.
    material = std::make_shared<Material>();
    material->shader = m->value("shader", "");
    if (auto fl = m->find("floats"); fl != m->end() && fl->is_object())
      for (auto& [k, v] : fl->items())
        if (v.is_number()) material->SetFloat(k, v.get<float>());
  }
}

// Returns whether the property was recognised, which lets a derived class try its own names first
// and then fall back here. Values are stored unclamped.
bool Graphic::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "color.a" || property == "alpha") { color.a = value; return true; }
  if (property == "color.r") { color.r = value; return true; }
  if (property == "color.g") { color.g = value; return true; }
  if (property == "color.b") { color.b = value; return true; }
  return false;
}

void Image::Deserialize(const TemplateFields& f) {
  Graphic::Deserialize(f);
  std::string ref;
  if (f.Read("sprite", ref) && !ref.empty()) {
    // A null sprite is not fatal: Draw then fills the rectangle with the plain colour.
    sprite = LoadSprite(ref);
    if (!sprite) f.Warn("sprite", ("names no sprite: " + ref).c_str());
  }
  std::string t;
  // A name that is not recognised counts as Simple here and as Horizontal in the next line.
  if (f.Read("imageType", t)) type = t == "Sliced" ? Type::Sliced : t == "Filled" ? Type::Filled : Type::Simple;
  if (f.Read("fillMethod", t)) fillMethod = t == "Vertical" ? FillMethod::Vertical : FillMethod::Horizontal;
  f.Read("fillOrigin", fillOrigin);
  f.Read("fillAmount", fillAmount);
  f.Read("preserveAspect", preserveAspect);
}

bool Image::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "fillAmount") { fillAmount = value; return true; }
  return Graphic::SetAnimatedFloat(property, value);
}

namespace {
constexpr int kMaskW = 216, kMaskH = 384;  // a fifth of the design canvas

// Smooth value noise in [0, 1], the same every run.
const std::vector<float>& DissolveNoise() {
  // Computed on the first dissolve and then shared by all images; each image keeps only its own
  // mask.
  static std::vector<float> noise = [] {
    std::vector<float> out(kMaskW * kMaskH);
    auto hash = [](int x, int y, int seed) {
      // Unsigned arithmetic wraps by definition, so a lattice point hashes to the same value in
      // every run. The low 16 bits become a float from 0 to 1.
      uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
      h = (h ^ (h >> 13)) * 1274126177u;
      return ((h ^ (h >> 16)) & 0xffff) / 65535.f;
    };
    // Blends the random values at the four corners of the cell around the point. The smoothing
    // flattens the slope at cell edges so that no grid shows: fx = 30 with cell 24 gives x0 = 1
    // and tx = 0.25, smoothed to about 0.156.
    auto layer = [&](float fx, float fy, int cell, int seed) {
      int x0 = static_cast<int>(fx / cell), y0 = static_cast<int>(fy / cell);
      float tx = fx / cell - x0, ty = fy / cell - y0;
      tx = tx * tx * (3 - 2 * tx);
      ty = ty * ty * (3 - 2 * ty);
      float a = hash(x0, y0, seed), b = hash(x0 + 1, y0, seed);
      float c = hash(x0, y0 + 1, seed), d = hash(x0 + 1, y0 + 1, seed);
      return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    };
    float lo = 1, hi = 0;
    for (int y = 0; y < kMaskH; ++y)
      for (int x = 0; x < kMaskW; ++x) {
        float v = 0.55f * layer(x, y, 24, 1) + 0.3f * layer(x, y, 10, 2) + 0.15f * layer(x, y, 4, 3);
        out[y * kMaskW + x] = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    // Stretches the noise to exactly 0 to 1, so a threshold moving over that range removes pixels
    // along its whole way. The floor of 1e-6 prevents a division by zero.
    for (float& v : out) v = (v - lo) / std::max(1e-6f, hi - lo);
    return out;
  }();
  return noise;
}
}  // namespace

void Image::Draw(Renderer& r) {
  Rect dst = transform().WorldRect();
  if (color.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  float angle = transform().WorldRotation();

  if (material && material->shader == "Dissolve") {
    float th = material->GetFloat("_Threshold");
    if (!dissolveMask_) dissolveMask_ = Texture::Create(kMaskW, kMaskH);
    // A rebuild rewrites 82,944 pixels and forces an upload, so it happens only when a baked-in
    // value, the threshold or the colour, differs.
    if (th != maskThreshold_ || !(color == maskColor_)) {
      const auto& noise = DissolveNoise();
      Texture& mask = *dissolveMask_;
      const float edge = 0.05f;
      for (int y = 0; y < kMaskH; ++y) {
        uint8_t* row = mask.pixels() + static_cast<size_t>(y) * mask.pitch();
        for (int x = 0; x < kMaskW; ++x) {
          float d = noise[y * kMaskW + x] - th;
          // The two ends are handled apart because at threshold 0 a pixel with noise 0 would
          // otherwise already be gone. In between, alpha ramps over 0.02 of noise: threshold 0.5
          // and noise 0.51 give alpha 0.5 and, on the next line, a glow of 0.8.
          float a = th <= 0 ? 1.f : th >= 1 ? 0.f : std::clamp(d / 0.02f, 0.f, 1.f);
          float glow = (th > 0 && th < 1 && d >= 0 && d < edge) ? 1 - d / edge : 0;  // a burning rim
          row[x * 4 + 0] = Color::To8(color.r + (1.0f - color.r) * glow);
          row[x * 4 + 1] = Color::To8(color.g + (0.55f - color.g) * glow);
          row[x * 4 + 2] = Color::To8(color.b + (0.15f - color.b) * glow);
          row[x * 4 + 3] = Color::To8(a * color.a);
        }
      }
      // The pixels were written through a raw pointer, which the renderer cannot notice. Without
      // this the GPU copy would keep the old mask.
      dissolveMask_->MarkDirty();
      maskThreshold_ = th;
      maskColor_ = color;
    }
    // White tint, because the colour and its alpha are already in the mask and would otherwise be
    // applied twice. The mask is stretched to the rectangle whatever its size.
    r.DrawTexture(*dissolveMask_, {0, 0, kMaskW, kMaskH}, dst, Color::White(), angle);
    return;
  }

  Texture* tex = sprite && sprite->texture ? sprite->texture.get() : WhiteTexture().get();
  Rect src = sprite ? sprite->rect : Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  // Fits the picture inside the rectangle and centres it: 100 x 50 in 200 x 200 scales by 2 to 200
  // x 100, 50 pixels down. This precedes the fill, so fillAmount is a share of the fitted picture.
  if (preserveAspect && sprite && src.w > 0 && src.h > 0) {
    float s = std::min(dst.w / src.w, dst.h / src.h);
    Rect fit{0, 0, src.w * s, src.h * s};
    fit.x = dst.x + (dst.w - fit.w) / 2;
    fit.y = dst.y + (dst.h - fit.h) / 2;
    dst = fit;
  }
  // Cuts source and destination by the same share, so the picture is uncovered rather than
  // squeezed. A 200 wide image at 0.25 from origin 1 keeps its right 50 pixels, starting at dst.x
  // + 150.
  if (type == Type::Filled) {
    float t = std::clamp(fillAmount, 0.f, 1.f);
    if (t <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      float keep = dst.w * t, keepSrc = src.w * t;
      if (fillOrigin == 1) { dst.x += dst.w - keep; src.x += src.w - keepSrc; }
      dst.w = keep;
      src.w = keepSrc;
    } else {
      float keep = dst.h * t, keepSrc = src.h * t;
      if (fillOrigin == 0) { dst.y += dst.h - keep; src.y += src.h - keepSrc; }  // origin 0 is the bottom
      dst.h = keep;
      src.h = keepSrc;
    }
  }
  if (type == Type::Sliced && sprite && sprite->HasBorder()) {
    r.DrawSliced(*sprite, dst, color);
    return;
  }
  r.DrawTexture(*tex, src, dst, color, angle);
}

void RawImage::Deserialize(const TemplateFields& f) {
  Graphic::Deserialize(f);
  std::string ref;
  if (f.Read("texture", ref) && !ref.empty()) texture = Resources::Load<Texture>(ref);
  std::vector<float> uv;
  if (f.Read("uvRect", uv) && uv.size() == 4) uvRect = {uv[0], uv[1], uv[2], uv[3]};
}

void RawImage::Draw(Renderer& r) {
  Rect dst = transform().WorldRect();
  if (color.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  if (!texture) {
    r.DrawTexture(*WhiteTexture(), {0, 0, 4, 4}, dst, color);
    return;
  }
  // Texture coordinates wrap, so a scrolled rectangle may draw as up to four pieces.
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  // Keeps only the fractional part, counted upwards: -0.25 becomes 0.75. An offset that scrolls
  // without end therefore stays in [0, 1).
  float u0 = uvRect.x - std::floor(uvRect.x), v0 = uvRect.y - std::floor(uvRect.y);
  // At most one repeat per axis is shown, which is why two pieces per axis are enough below.
  float uw = std::min(std::fabs(uvRect.w), 1.f), vh = std::min(std::fabs(uvRect.h), 1.f);
  if (uw <= 0 || vh <= 0) return;
  // The first piece runs up to the texture's edge and the second continues from 0: u0 = 0.75 with
  // uw = 0.5 gives two pieces of 0.25.
  float splitU = std::min(uw, 1 - u0), splitV = std::min(vh, 1 - v0);
  float pu[2][2] = {{u0, splitU}, {0, uw - splitU}};
  float pv[2][2] = {{v0, splitV}, {0, vh - splitV}};
  float dx = 0;
  for (auto& [us, ul] : pu) {
    if (ul <= 1e-6f) continue;
    float dy = 0;
    for (auto& [vs, vl] : pv) {
      if (vl <= 1e-6f) continue;
      Rect src{us * tw, vs * th, ul * tw, vl * th};
      // dx and dy count how much of the texture is already placed; divided by uw and vh they
      // become shares of the destination. In that example the second piece starts halfway across.
      Rect d{dst.x + dst.w * dx / uw, dst.y + dst.h * dy / vh, dst.w * ul / uw, dst.h * vl / vh};
      r.DrawTexture(*texture, src, d, color);
      dy += vl;
    }
    dx += ul;
  }
}

void Canvas::Deserialize(const TemplateFields& f) {
  f.Read("overrideSorting", overrideSorting);
  f.Read("sortingOrder", sortingOrder);
}

// ---------------------------------------------------------------- Renderer

Renderer::Renderer(platform::VideoBackend& video) : video_(video) {}

// Textures may outlive the renderer, so each is unlinked and marked for a new upload. The backend
// must still be alive here.
Renderer::~Renderer() {
  for (Texture* tex : uploaded_) {
    video_.DestroyTexture(tex->gpu_);
    tex->gpu_ = 0;
    tex->gpuOwner_ = nullptr;
    tex->dirty_ = true;
  }
}

// Brings the GPU copy up to date and returns its handle, or 0 when there is nothing to draw:
// pixels not decoded yet, no pixels at all, or a backend that could not make the texture.
platform::TextureHandle Renderer::Upload(Texture& tex) {
  if (!tex.ready()) {
    // Either blocks until the pixels are there, or starts the decode, skips this draw and lets the
    // frame report itself incomplete.
    if (waitForPixels_) {
      tex.Resolve();
    } else {
      tex.Prefetch();
      missing_ = true;
      return 0;
    }
  }
  if (tex.pixels_.empty()) return 0;
  if (tex.gpu_ && tex.gpuOwner_ == this) {
    if (tex.dirty_) {
      video_.UpdateTexture(tex.gpu_, tex.pixels_);
      tex.dirty_ = false;
    }
    return tex.gpu_;
  }
  if (tex.gpuOwner_) tex.gpuOwner_->Release(tex);  // a copy of another renderer
  tex.gpu_ = video_.CreateTexture(tex.pixels_);
  tex.dirty_ = false;
  // On failure the texture stays without handle and owner, so the next draw tries again.
  if (tex.gpu_) {
    tex.gpuOwner_ = this;
    uploaded_.insert(&tex);
  }
  return tex.gpu_;
}

// Called when a texture dies or another renderer takes it over. Erasing it from uploaded_ keeps
// the destructor from touching a dead texture.
void Renderer::Release(Texture& tex) {
  if (tex.gpuOwner_ != this) return;
  video_.DestroyTexture(tex.gpu_);
  uploaded_.erase(&tex);
  tex.gpu_ = 0;
  tex.gpuOwner_ = nullptr;
  tex.dirty_ = true;
}

void Renderer::Clear(Color c) { video_.Clear(c); }

void Renderer::FillRect(const Rect& r, Color c, float angle) { DrawTexture(*WhiteTexture(), {0, 0, 4, 4}, r, c, angle); }

void Renderer::DrawTexture(Texture& tex, const Rect& src, const Rect& dst, Color tint, float angle) {
  if (recording_) {
    if (tint.a <= 0) return;
    if (!tex.ready()) {
      // Recording never blocks, whatever waitForPixels_ says.
      tex.Prefetch();
      missing_ = true;
      return;
    }
    if (tex.pixels_.empty()) return;
    // New pixels (a label written again, a texture never drawn here) change the picture.
    if (tex.dirty_ || tex.gpuOwner_ != this) recordChanged_ = true;
    // The command holds a bare pointer, so the texture must live until DrawRecorded. Commands
    // already drawn are only compared by address; a new texture at an old address is caught by the
    // owner check above.
    recorded_.push_back({Command::Draw, &tex, src, dst, tint, angle});
    return;
  }
  platform::TextureHandle t = Upload(tex);
  // Tested after Upload, so outside recording even a fully transparent draw gets its texture
  // uploaded.
  if (!t || tint.a <= 0) return;
  video_.DrawTexture(t, src, dst, tint, angle);
}

void Renderer::DrawSprite(const Sprite& sprite, const Rect& dst, Color tint, float angle) {
  if (sprite.texture) DrawTexture(*sprite.texture, sprite.rect, dst, tint, angle);
}

// Draws a 3 x 3 grid: corners keep their scaled size, edges stretch along one axis and the centre
// along both. Borders are ordered left, top, right, bottom.
void Renderer::DrawSliced(const Sprite& sp, const Rect& dst, Color tint, float borderScale) {
  if (!sp.texture) return;
  const Rect& s = sp.rect;
  float l = sp.border[0], t = sp.border[1], r = sp.border[2], b = sp.border[3];
  float dl = l * borderScale, dt = t * borderScale, dr = r * borderScale, db = b * borderScale;
  // Shrink the corners evenly when the target is smaller than the two borders.
  float fx = (dl + dr) > dst.w && dl + dr > 0 ? dst.w / (dl + dr) : 1.f;
  float fy = (dt + db) > dst.h && dt + db > 0 ? dst.h / (dt + db) : 1.f;
  // Two borders of 30 in a target 40 wide get fx = 2/3 and become 20 each; the middle column is
  // then empty and skipped. The source cuts are not scaled, so whole corners are drawn smaller.
  dl *= fx; dr *= fx; dt *= fy; db *= fy;
  float sx[4] = {s.x, s.x + l, s.x + s.w - r, s.x + s.w};
  float sy[4] = {s.y, s.y + t, s.y + s.h - b, s.y + s.h};
  float dx[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
  float dy[4] = {dst.y, dst.y + dt, dst.y + dst.h - db, dst.y + dst.h};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      DrawTexture(*sp.texture, src, d, tint);
    }
}

void Renderer::PushClip(const Rect& r) {
  // Intersecting with the enclosing clip keeps a nested one from drawing outside its parent. Each
  // push needs its PopClip, which restores the enclosing rectangle.
  Rect c = clips_.empty() ? r : clips_.back().Intersect(r);
  clips_.push_back(c);
  if (recording_) recorded_.push_back({Command::SetClip, nullptr, {}, c, {}, 0});
  else video_.SetClip(&c);
}

void Renderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  if (recording_) {
    if (clips_.empty()) recorded_.push_back({Command::ClearClip, nullptr, {}, {}, {}, 0});
    else recorded_.push_back({Command::SetClip, nullptr, {}, clips_.back(), {}, 0});
    return;
  }
  video_.SetClip(clips_.empty() ? nullptr : &clips_.back());
}

// Coordinates are compared exactly, so even a tiny movement counts as a new picture.
bool Renderer::Command::operator==(const Command& o) const {
  auto same = [](const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  return kind == o.kind && texture == o.texture && same(src, o.src) && same(dst, o.dst) && tint == o.tint &&
         angle == o.angle;
}

Renderer::Recorded Renderer::RecordWorld() {
  recorded_.clear();
  recordChanged_ = false;
  missing_ = false;
  recording_ = true;
  CollectDrawOrder(order_);
  for (auto& item : order_) {
    if (item.clipped) PushClip(item.clip);
    item.graphic->Draw(*this);
    if (item.clipped) PopClip();
  }
  recording_ = false;
  // The first value says whether the picture is complete, the second whether it differs from the
  // last one replayed. Moves and colours show in the command lists; new pixels behind the same
  // commands show only in recordChanged_.
  return {!missing_, recordChanged_ || recorded_ != drawn_};
}

void Renderer::DrawRecorded() {
  for (const Command& c : recorded_) {
    switch (c.kind) {
      case Command::Draw:
        // Uploading here, not while recording, leaves a texture dirty until it is really drawn, so
        // a recording that is never replayed does not hide its change.
        if (platform::TextureHandle t = Upload(*c.texture)) video_.DrawTexture(t, c.src, c.dst, c.tint, c.angle);
        break;
      case Command::SetClip: video_.SetClip(&c.dst); break;
      case Command::ClearClip: video_.SetClip(nullptr); break;
    }
  }
  // The list just drawn becomes the reference for the next comparison, and both vectors keep their
  // memory. recorded_ now holds the older picture, so RecordWorld must run before another replay.
  std::swap(recorded_, drawn_);
}

namespace {
struct Layer {
  int order;
  // The layer's index at creation, which items refer to; it stays with the layer when sorting
  // moves it.
  size_t seq;
  size_t first;  // where its items start in the shared item list
};
struct Item {
  size_t layer;
  DrawnGraphic drawn;
};

// Kept between calls so that a steady frame's draw order allocates nothing.
struct DrawOrderBuffers {
  std::vector<Layer> layers;
  std::vector<Item> items;
  std::vector<size_t> counts;
};

// Walks depth first, adding a parent's graphics before its children's, so children cover it within
// a layer. Layer and clip are passed by value and affect only this subtree; an inactive or
// destroyed object hides all of its own.
void Collect(GameObject* o, DrawOrderBuffers& b, size_t layer, bool clipped, Rect clip) {
  if (o->IsDestroyed() || !o->activeSelf()) return;
  Canvas* canvas = nullptr;
  RectMask* mask = nullptr;
  for (auto& c : o->components()) {
    if (c->IsDestroyed()) continue;
    if (!canvas) canvas = dynamic_cast<Canvas*>(c.get());
    if (!mask) mask = dynamic_cast<RectMask*>(c.get());
  }
  // Opens a layer for this object and its descendants, until one of them opens another. Other
  // canvases leave their graphics in the inherited layer.
  if (canvas && canvas->enabled() && canvas->overrideSorting) {
    b.layers.push_back({canvas->sortingOrder, b.layers.size(), 0});
    layer = b.layers.size() - 1;
  }
  for (auto& c : o->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->IsDestroyed() && g->enabled())
      b.items.push_back({layer, {g, clipped, clip}});
  // Applied after the object's own graphics were added, so a mask clips its descendants but not
  // itself.
  if (mask && mask->enabled()) {
    Rect r = o->transform().WorldRect();
    clip = clipped ? clip.Intersect(r) : r;
    clipped = true;
  }
  for (size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i), b, layer, clipped, clip);
}
}  // namespace

void CollectDrawOrder(std::vector<DrawnGraphic>& out) {
  // What the cameras show is placed for the picture (and the hit tests) being made now.
  Camera::ApplyViews();
  // Shared by all calls, so this function must not be re-entered or run on two threads.
  static DrawOrderBuffers b;
  b.layers.clear();
  b.items.clear();
  // The base layer, for graphics under no overriding canvas. Canvases with a negative order are
  // drawn beneath it.
  b.layers.push_back({0, 0, 0});
  for (auto& root : World::Get().roots()) Collect(root.get(), b, 0, false, {});
  // Items are grouped by layer without moving them around: each layer's place
  // in the sorted output is counted first, then every item goes to its slot.
  b.counts.assign(b.layers.size(), 0);
  for (const Item& item : b.items) ++b.counts[item.layer];
  std::vector<Layer>& sorted = b.layers;
  // The counts are copied because the array is reused for start positions below, while the sort
  // moves the layers.
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i].first = b.counts[i];  // the count, for now
  // A stable insertion sort: few layers, and no scratch memory (std::stable_sort takes some).
  for (size_t i = 1; i < sorted.size(); ++i)
    for (size_t j = i; j > 0 && sorted[j].order < sorted[j - 1].order; --j) std::swap(sorted[j], sorted[j - 1]);
  // counts[seq] becomes the start of layer seq in the output.
  size_t at = 0;
  for (const Layer& l : sorted) {
    // With 3 items in layer 0 (order 0) and 2 in layer 1 (order -1), layer 1 starts at 0 and layer
    // 0 at 2.
    b.counts[l.seq] = at;
    at += l.first;
  }
  out.resize(b.items.size(), DrawnGraphic{nullptr, false, {}});
  // The increment moves the layer's start to its next free slot, so items keep their tree order.
  // The counts add up to the item total, so every slot is overwritten.
  for (const Item& item : b.items) out[b.counts[item.layer]++] = item.drawn;
}

std::vector<DrawnGraphic> CollectDrawOrder() {
  std::vector<DrawnGraphic> out;
  CollectDrawOrder(out);
  return out;
}

// Draws at once without touching the recorded lists. False means some texture was not decoded yet
// and the picture has gaps.
bool Renderer::DrawWorld() {
  missing_ = false;
  CollectDrawOrder(order_);
  for (auto& item : order_) {
    if (item.clipped) PushClip(item.clip);
    item.graphic->Draw(*this);
    if (item.clipped) PopClip();
  }
  return !missing_;
}

void RegisterRenderTypes() {
  static bool done = false;
  // Repeated calls do nothing, so no loader or component type is registered twice from here.
  if (done) return;
  done = true;
  Resources::RegisterFileLoader(".png", [](const std::string& file, const std::string&) -> std::shared_ptr<Asset> {
    return Texture::LoadFile(file);
  });
  Resources::RegisterJsonType("SpriteAtlas", [](nlohmann::json j, const std::string& path) -> std::shared_ptr<Asset> {
    return SpriteAtlas::FromJson(j, path);
  });
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<RawImage>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<RectMask>();
  ComponentRegistry::Register<Camera>();
}

}  // namespace engine
