// A small software rasteriser for the generated art.
//
// Shapes are signed distance functions in pixel units (negative inside); a pixel's
// coverage is taken from the distance at its centre, which gives anti-aliased edges
// without supersampling every pixel. Pixels are kept as premultiplied float RGBA so
// that layering many translucent shapes stays exact; they become straight 8-bit
// RGBA only when written out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 Rotate(Vec2 p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) colour, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};
Color Hex(uint32_t rgb, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float alpha);
Color Lighten(Color c, float t);  // towards white
Color Darken(Color c, float t);   // towards black

// Axis-aligned pixel box [x0, x1) x [y0, y1).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box Grow(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};
Box BoundsOf(const std::vector<Vec2>& points);

// How the colour of a shape varies over it.
class Paint {
 public:
  Paint(Color c = {});  // solid; implicit so a Color can be passed where a Paint is wanted
  static Paint Linear(Vec2 from, Vec2 to, std::vector<std::pair<float, Color>> stops);
  static Paint Linear(Vec2 from, Vec2 to, Color c0, Color c1);
  static Paint Radial(Vec2 centre, float radius, std::vector<std::pair<float, Color>> stops);
  static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);
  Color At(Vec2 p) const { return kind_ == Kind::Solid ? solid_ : Gradient(p); }

 private:
  Color Gradient(Vec2 p) const;
  enum class Kind { Solid, Linear, Radial } kind_ = Kind::Solid;
  Color solid_;
  Vec2 a_, b_;
  float radius_ = 1;
  std::vector<std::pair<float, Color>> stops_;
  Color Ramp(float t) const;
};

enum class BlendMode { Over, Add };

// An 8-bit alpha mask (rendered text, for example) placed on a canvas.
struct Mask {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Premultiplied pixel access.
  float* Pixel(int x, int y) { return &data_[(static_cast<size_t>(y) * width_ + x) * 4]; }
  const float* Pixel(int x, int y) const { return &data_[(static_cast<size_t>(y) * width_ + x) * 4]; }

  void Clear(Color c = {});
  // Composite a straight colour with extra coverage 0..1.
  void Blend(int x, int y, Color c, float coverage, BlendMode mode = BlendMode::Over) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    float* d = Pixel(x, y);
    if (mode == BlendMode::Add) {
      d[0] += c.r * a;
      d[1] += c.g * a;
      d[2] += c.b * a;
      d[3] = std::min(1.0f, d[3] + a);
      return;
    }
    const float keep = 1 - a;
    d[0] = c.r * a + d[0] * keep;
    d[1] = c.g * a + d[1] * keep;
    d[2] = c.b * a + d[2] * keep;
    d[3] = a + d[3] * keep;
  }

  // Fill the region where sdf(p) < 0. `softness` widens the edge ramp (1 = crisp AA,
  // larger values blur the edge, used for shadows and glows).
  template <class Sdf>
  void Fill(const Box& bounds, const Sdf& sdf, const Paint& paint, float softness = 1.0f,
            BlendMode mode = BlendMode::Over) {
    const Box b = bounds.Grow(softness + 1);
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1)));
    // Work in 8 x 8 blocks: one distance at the block's centre tells whether the whole
    // block is clearly outside (skip) or clearly inside (full coverage, no per-pixel
    // distance). The margin allows for distance functions that are only approximately
    // Euclidean (ellipses).
    constexpr int kBlock = 8;
    const float margin = kBlock * 0.7072f * 1.3f + softness;
    for (int by = y0; by < y1; by += kBlock) {
      for (int bx = x0; bx < x1; bx += kBlock) {
        const int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
        const float dc = sdf(Vec2{bx + kBlock * 0.5f, by + kBlock * 0.5f});
        if (dc > margin) continue;
        const bool inside = dc < -margin;
        for (int y = by; y < ey; ++y) {
          for (int x = bx; x < ex; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const float cover = inside ? 1.0f : Clamp01(0.5f - sdf(p) / softness);
            if (cover <= 0) continue;
            Blend(x, y, paint.At(p), cover, mode);
          }
        }
      }
    }
  }

  // Fill with an outline around it: the shape grown by `width` in `outline`, then the shape
  // itself in `fill`. One distance per pixel serves both layers.
  template <class Sdf>
  void FillOutlined(const Box& bounds, const Sdf& sdf, const Paint& fill, Color outline, float width) {
    const Box b = bounds.Grow(width + 2);
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1)));
    constexpr int kBlock = 8;
    const float margin = kBlock * 0.7072f * 1.3f + 1;
    for (int by = y0; by < y1; by += kBlock) {
      for (int bx = x0; bx < x1; bx += kBlock) {
        const int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
        const float dc = sdf(Vec2{bx + kBlock * 0.5f, by + kBlock * 0.5f});
        if (dc - width > margin) continue;
        const bool inside = dc < -margin;
        for (int y = by; y < ey; ++y) {
          for (int x = bx; x < ex; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            if (inside) {
              Blend(x, y, outline, 1.0f);
              Blend(x, y, fill.At(p), 1.0f);
              continue;
            }
            const float d = sdf(p);
            const float co = Clamp01(0.5f - (d - width));
            if (co <= 0) continue;
            Blend(x, y, outline, co);
            const float cf = Clamp01(0.5f - d);
            if (cf > 0) Blend(x, y, fill.At(p), cf);
          }
        }
      }
    }
  }

  // Composite `mask` with its top-left corner at (x, y), coloured by `paint`.
  void FillMask(const Mask& mask, int x, int y, const Paint& paint, BlendMode mode = BlendMode::Over);
  // Composite another canvas (premultiplied) at (x, y) with an overall opacity.
  void Draw(const Canvas& src, int x, int y, float opacity = 1.0f);
  // Multiply every pixel's colour by `tint` (keeps alpha); used for flashes and shading.
  void Tint(Color tint, float amount);
  // Straight-alpha RGBA8 rows, top to bottom.
  std::vector<uint8_t> ToRgba8() const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<float> data_;
};

// A finished straight-alpha RGBA8 picture (what goes into PNGs and atlases).
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  static Image From(const Canvas& c) { return {c.Width(), c.Height(), c.ToRgba8()}; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Composite an image scaled into the box (x, y, w, h) with bilinear filtering.
void DrawImage(Canvas& dst, const Image& src, float x, float y, float w, float h, float opacity = 1.0f);

// --- Signed distance functions ------------------------------------------------
// Each returns the distance from p to the shape's edge in pixels, negative inside.

float SdCircle(Vec2 p, Vec2 c, float r);
float SdEllipse(Vec2 p, Vec2 c, float rx, float ry);
float SdRoundRect(Vec2 p, float x, float y, float w, float h, float r);
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r);             // capsule
float SdTaper(Vec2 p, Vec2 a, Vec2 b, float ra, float rb);    // capsule with two radii
float SdPolygon(Vec2 p, const std::vector<Vec2>& v);           // any simple polygon
inline float SdUnion(float a, float b) { return std::min(a, b); }
inline float SdIntersect(float a, float b) { return std::max(a, b); }
inline float SdSubtract(float a, float b) { return std::max(a, -b); }

// --- Drawing helpers ---------------------------------------------------------

void FillCircle(Canvas& c, Vec2 centre, float r, const Paint& paint, float softness = 1.0f,
                BlendMode mode = BlendMode::Over);
void FillEllipse(Canvas& c, Vec2 centre, float rx, float ry, const Paint& paint, float softness = 1.0f,
                 BlendMode mode = BlendMode::Over);
void FillRoundRect(Canvas& c, float x, float y, float w, float h, float r, const Paint& paint,
                   float softness = 1.0f);
void FillPolygon(Canvas& c, const std::vector<Vec2>& pts, const Paint& paint, float softness = 1.0f,
                 BlendMode mode = BlendMode::Over);
void FillCapsule(Canvas& c, Vec2 a, Vec2 b, float r, const Paint& paint, float softness = 1.0f,
                 BlendMode mode = BlendMode::Over);
void FillTaper(Canvas& c, Vec2 a, Vec2 b, float ra, float rb, const Paint& paint, float softness = 1.0f);
void StrokeCircle(Canvas& c, Vec2 centre, float r, float width, const Paint& paint, float softness = 1.0f,
                  BlendMode mode = BlendMode::Over);
// An arc of a ring between two angles (radians, 0 = +x, clockwise on screen since y points down).
void StrokeArc(Canvas& c, Vec2 centre, float r, float width, float a0, float a1, const Paint& paint,
               float softness = 1.0f, BlendMode mode = BlendMode::Over);
void StrokeRoundRect(Canvas& c, float x, float y, float w, float h, float r, float width,
                     const Paint& paint);
void StrokePolyline(Canvas& c, const std::vector<Vec2>& pts, float width, const Paint& paint);

// Shape with a dark outline behind it: outline first (the shape grown by `outline`),
// then the fill. Most of the art uses this for its cartoon look.
void OutlinedPolygon(Canvas& c, const std::vector<Vec2>& pts, const Paint& fill, Color outline,
                     float width);
void OutlinedCircle(Canvas& c, Vec2 centre, float r, const Paint& fill, Color outline, float width);
void OutlinedEllipse(Canvas& c, Vec2 centre, float rx, float ry, const Paint& fill, Color outline,
                     float width);
void OutlinedRoundRect(Canvas& c, float x, float y, float w, float h, float r, const Paint& fill,
                       Color outline, float width);
void OutlinedCapsule(Canvas& c, Vec2 a, Vec2 b, float r, const Paint& fill, Color outline, float width);
void OutlinedTaper(Canvas& c, Vec2 a, Vec2 b, float ra, float rb, const Paint& fill, Color outline,
                   float width);

// A star / burst polygon with `points` spikes.
std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner, int points, float rotation = 0);
// Points of a regular polygon.
std::vector<Vec2> RegularPolygon(Vec2 centre, float r, int sides, float rotation = 0);
// Points on a quadratic Bezier curve (for curved blades, wings, flames).
std::vector<Vec2> Bezier(Vec2 a, Vec2 ctrl, Vec2 b, int steps);
// Transform a list of local points: scale, rotate about the origin, then translate.
std::vector<Vec2> Place(const std::vector<Vec2>& local, Vec2 origin, float angle, float scale = 1.0f);

}  // namespace assetgen
