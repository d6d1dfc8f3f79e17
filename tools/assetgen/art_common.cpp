/*
 * Builds gradient paints for materials and draws two canvas effects, a blurred shadow and a
 * sparkle. The paint functions only derive colour stops from one base colour and draw nothing
 * themselves. The effects write straight into the canvas they are given and keep no state between
 * calls.
 */
#include "tools/assetgen/art_common.h"

namespace assetgen {

Paint MetalPaint(Color base, Vec2 a, Vec2 b, float shine) {
  return Paint::Linear(a, b,
                       {{0.0f, Darken(base, 0.45f)},
                        {shine - 0.15f, base},
                        {shine, Lighten(base, 0.6f)},
                        {shine + 0.15f, base},
                        {1.0f, Darken(base, 0.38f)}});
}

Paint MattePaint(Color base, Vec2 a, Vec2 b) {
  return Paint::Linear(a, b, {{0.0f, Lighten(base, 0.18f)}, {0.55f, base}, {1.0f, Darken(base, 0.35f)}});
}

Paint GemPaint(Color base, Vec2 centre, float radius) {
  // The bright core is moved up and left by 0.35 of the radius on each axis, about 0.495 along the
  // diagonal. The opposite rim is then about 1.495 radii away, so a gradient of 1.5 radii reaches
  // its darkest stop just there.
  return Paint::Radial(centre - Vec2{radius * 0.35f, radius * 0.35f}, radius * 1.5f,
                       {{0.0f, Lighten(base, 0.85f)}, {0.3f, Lighten(base, 0.25f)}, {0.7f, base},
                        {1.0f, Darken(base, 0.5f)}});
}

Color VariantColor(const std::string& variant, Color fallback) {
  if (variant == "g") return Hex(0xf2c14e);
  if (variant == "r") return Hex(0xd8434a);
  if (variant == "s") return Hex(0xdfe7f0);
  if (variant == "b") return Hex(0x4a86e8);
  if (variant == "bk") return Hex(0x3b3849);
  if (variant == "bz") return Hex(0xc27a3c);
  if (variant == "rf") return Hex(0xe8582e);
  if (variant == "o_b1") return Hex(0xf08a2a);
  return fallback;
}

void DropShadow(Canvas& dst, const Canvas& shape, Vec2 offset, int radius, Color color) {
  const int w = shape.Width(), h = shape.Height();
  std::vector<float> a(static_cast<size_t>(w) * h), tmp(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = shape.Pixel(x, y)[3];
  // Each output averages 2 * radius + 1 samples, so radius 3 weighs each by 1/7 and radius 0
  // leaves the alpha as it was.
  const float norm = 1.0f / (2 * radius + 1);
  for (int pass = 0; pass < 2; ++pass) {  // horizontal, then vertical box blur
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        float acc = 0;
        for (int k = -radius; k <= radius; ++k) {
          // Clamping repeats the border pixel, so the divisor stays the same at the edges.
          const int sx = pass == 0 ? std::clamp(x + k, 0, w - 1) : x;
          const int sy = pass == 1 ? std::clamp(y + k, 0, h - 1) : y;
          acc += a[static_cast<size_t>(sy) * w + sx];
        }
        tmp[static_cast<size_t>(y) * w + x] = acc * norm;
      }
    }
    // The swap lets the vertical pass read the horizontal result, and leaves the finished blur in
    // `a`.
    a.swap(tmp);
  }
  const int ox = static_cast<int>(offset.x), oy = static_cast<int>(offset.y);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dst.Blend(x + ox, y + oy, color, a[static_cast<size_t>(y) * w + x]);
}

void Sparkle(Canvas& c, Vec2 centre, float size, Color color) {
  // The inner corners lie close to the centre, which makes the points thin: size 10 puts the tips
  // at 10 and the corners at 1.8 on each axis.
  const float t = size * 0.18f;
  FillPolygon(c, {centre + Vec2{0, -size}, centre + Vec2{t, -t}, centre + Vec2{size, 0}, centre + Vec2{t, t},
                  centre + Vec2{0, size}, centre + Vec2{-t, t}, centre + Vec2{-size, 0}, centre + Vec2{-t, -t}},
              color);
  FillCircle(c, centre, size * 0.5f, Paint::Radial(centre, size * 0.5f, WithAlpha(color, 0.8f), WithAlpha(color, 0)),
             1.0f, BlendMode::Add);
}

}  // namespace assetgen
