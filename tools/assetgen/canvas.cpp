/*
 * Turns shapes, masks and images into pixels on a float canvas. The drawing helpers pair a
 * bounding box with a distance function and pass both, with a Paint, to Canvas::Fill or
 * Canvas::FillOutlined, which blend the covered pixels; OutlinedEllipse instead layers two plain
 * fills. Paint answers for points in canvas coordinates, so a gradient does not move along with a
 * shape. Colours are straight in Color and Paint, premultiplied inside Canvas, and straight again
 * after ToRgba8. The point builders at the end supply vertex lists for the polygon and polyline
 * helpers.
 */
#include "tools/assetgen/canvas.h"

namespace assetgen {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and ignores higher bits;
// 0xffd84a becomes about 1, 0.847, 0.290.
Color Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

// Blends straight components separately and does not clamp t. A fade to alpha 0 therefore also
// moves towards the hidden colour of the transparent end, so give that end a matching hue.
Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
Color Lighten(Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
Color Darken(Color c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }

Box BoundsOf(const std::vector<Vec2>& points) {
  // An empty list returns this inverted box, for which the fill loops run zero times.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec2& p : points) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// --- Paint --------------------------------------------------------------------

Paint::Paint(Color c) : solid_(c) {}

// Stops must be given in ascending position, because Ramp searches them in order and nothing sorts
// them.
Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<std::pair<float, Color>> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.a_ = from;
  p.b_ = to;
  p.stops_ = std::move(stops);
  return p;
}

Paint Paint::Linear(Vec2 from, Vec2 to, Color c0, Color c1) { return Linear(from, to, {{0, c0}, {1, c1}}); }

Paint Paint::Radial(Vec2 centre, float radius, std::vector<std::pair<float, Color>> stops) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.a_ = centre;
  // The lower limit keeps the division by radius_ in Gradient defined for a zero radius.
  p.radius_ = std::max(radius, 0.001f);
  p.stops_ = std::move(stops);
  return p;
}

Paint Paint::Radial(Vec2 centre, float radius, Color inner, Color outer) {
  return Radial(centre, radius, {{0, inner}, {1, outer}});
}

Color Paint::Ramp(float t) const {
  if (stops_.empty()) return solid_;
  // Positions before the first stop or after the last hold the colour of that stop instead of
  // extrapolating.
  if (t <= stops_.front().first) return stops_.front().second;
  for (size_t i = 1; i < stops_.size(); ++i) {
    // Two stops at the same position make a hard edge: t exactly there takes the first colour,
    // anything above continues from the second.
    if (t <= stops_[i].first) {
      const float span = stops_[i].first - stops_[i - 1].first;
      const float f = span > 0 ? (t - stops_[i - 1].first) / span : 1.0f;
      return Mix(stops_[i - 1].second, stops_[i].second, f);
    }
  }
  return stops_.back().second;
}

Color Paint::Gradient(Vec2 p) const {
  switch (kind_) {
    case Kind::Solid:
      return solid_;
    case Kind::Linear: {
      const Vec2 d = b_ - a_;
      // When both ends coincide, the limit avoids 0 / 0 and the whole plane gets the colour at t =
      // 0.
      const float len2 = std::max(Dot(d, d), 1e-6f);
      // Projects p onto the axis, so only movement along it counts: between y = 430 and y = 600, a
      // point at y = 515 gives 85 * 170 / 28900 = 0.5 whatever its x.
      return Ramp(Dot(p - a_, d) / len2);
    }
    case Kind::Radial:
      return Ramp(Length(p - a_) / radius_);
  }
  return solid_;
}

// --- Canvas -------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), data_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Overwrites the pixels without blending, and multiplies by alpha to keep the storage
// premultiplied.
void Canvas::Clear(Color c) {
  for (size_t i = 0; i < data_.size(); i += 4) {
    data_[i] = c.r * c.a;
    data_[i + 1] = c.g * c.a;
    data_[i + 2] = c.b * c.a;
    data_[i + 3] = c.a;
  }
}

void Canvas::FillMask(const Mask& mask, int x, int y, const Paint& paint, BlendMode mode) {
  for (int my = 0; my < mask.height; ++my) {
    for (int mx = 0; mx < mask.width; ++mx) {
      const uint8_t a = mask.alpha[static_cast<size_t>(my) * mask.width + mx];
      if (a == 0) continue;
      const Vec2 p{x + mx + 0.5f, y + my + 0.5f};
      // Blend drops coordinates outside the canvas, so a mask may hang over any edge.
      Blend(x + mx, y + my, paint.At(p), a / 255.0f, mode);
    }
  }
}

void Canvas::Draw(const Canvas& src, int x, int y, float opacity) {
  for (int sy = 0; sy < src.height_; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < src.width_; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      const float* s = src.Pixel(sx, sy);
      const float a = s[3] * opacity;
      if (a <= 0) continue;
      float* d = Pixel(dx, dy);
      const float keep = 1 - a;
      // The source is already multiplied by its own alpha, so only opacity is applied here. Opaque
      // white at 0.85 over 0.6 gives 0.85 + 0.6 * 0.15 = 0.94.
      for (int i = 0; i < 3; ++i) d[i] = s[i] * opacity + d[i] * keep;
      d[3] = a + d[3] * keep;
    }
  }
}

// Moves colours towards the tint: amount 0 changes nothing, 1 leaves a flat silhouette in the tint
// colour. The tint's own alpha is not used.
void Canvas::Tint(Color tint, float amount) {
  for (size_t i = 0; i < data_.size(); i += 4) {
    const float a = data_[i + 3];
    // Scaling the tint by the pixel's alpha keeps the result premultiplied, so transparent pixels
    // gain no colour.
    data_[i] = Lerp(data_[i], tint.r * a, amount);
    data_[i + 1] = Lerp(data_[i + 1], tint.g * a, amount);
    data_[i + 2] = Lerp(data_[i + 2], tint.b * a, amount);
  }
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4, 0);
  for (size_t i = 0; i < data_.size(); i += 4) {
    const float a = Clamp01(data_[i + 3]);
    const uint8_t a8 = static_cast<uint8_t>(a * 255.0f + 0.5f);
    // This also guards the division below, since an alpha of 0 never reaches it.
    if (a8 == 0) continue;  // fully transparent pixels stay 0,0,0,0 so output bytes are stable
    const float inv = 1.0f / a;
    // Additive blending can raise a colour above its alpha, so the quotient is clamped before it
    // is narrowed to a byte.
    for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(Clamp01(data_[i + c] * inv) * 255.0f + 0.5f);
    out[i + 3] = a8;
  }
  return out;
}

void DrawImage(Canvas& dst, const Image& src, float x, float y, float w, float h, float opacity) {
  if (src.width == 0 || w <= 0 || h <= 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(x))), y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(dst.Width(), static_cast<int>(std::ceil(x + w)));
  const int y1 = std::min(dst.Height(), static_cast<int>(std::ceil(y + h)));
  const float sx = src.width / w, sy = src.height / h;
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      // Maps the centre of the target pixel to source texel centres. For 64 texels drawn 128 wide
      // at x = 0, pixel 0 gives u = 0.5 * 0.5 - 0.5 = -0.25.
      const float u = (px + 0.5f - x) * sx - 0.5f, v = (py + 0.5f - y) * sy - 0.5f;
      // Skips pixels whose centre lies outside the box, as the rounded bounds can include them.
      if (u < -0.5f || v < -0.5f || u > src.width - 0.5f || v > src.height - 0.5f) continue;
      const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
      const float fu = u - iu, fv = v - iv;
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the right neighbour and bit 1 the lower one. Clamping repeats the
        // border texel, so for u = -0.25 both columns read texel 0.
        const int cx = std::clamp(iu + (k & 1), 0, src.width - 1), cy = std::clamp(iv + (k >> 1), 0, src.height - 1);
        const float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
        const uint8_t* s = src.At(cx, cy);
        const float a = s[3] / 255.0f;
        for (int i = 0; i < 3; ++i) acc[i] += s[i] / 255.0f * a * wgt;  // premultiply before filtering
        acc[3] += a * wgt;
      }
      const float a = acc[3] * opacity;
      if (a <= 0) continue;
      float* d = dst.Pixel(px, py);
      const float keep = 1 - a;
      for (int i = 0; i < 3; ++i) d[i] = acc[i] * opacity + d[i] * keep;
      d[3] = a + d[3] * keep;
    }
  }
}

// --- Distance functions ---------------------------------------------------------

float SdCircle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }

float SdEllipse(Vec2 p, Vec2 c, float rx, float ry) {
  // Gradient-scaled approximation: exact on the edge, which is all anti-aliasing needs.
  const Vec2 q = p - c;
  const float k0 = Length({q.x / rx, q.y / ry});
  const float k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
  // Near the centre the quotient would become 0 / 0; the smaller radius is the true depth there.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  // On the axes this is the exact distance: with rx = 20 and a point 25 to the right, 1.25 * 0.25
  // / 0.0625 = 5.
  return k0 * (k0 - 1) / k1;
}

float SdRoundRect(Vec2 p, float x, float y, float w, float h, float r) {
  // A radius larger than half the shorter side is reduced to it, which gives a pill shape.
  r = std::min({r, w * 0.5f, h * 0.5f});
  const Vec2 c{x + w * 0.5f, y + h * 0.5f};
  const float qx = std::abs(p.x - c.x) - (w * 0.5f - r);
  const float qy = std::abs(p.y - c.y) - (h * 0.5f - r);
  const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
  // The first term measures outside the inner box, the second is negative within it. At the centre
  // of a 100 x 40 box with r = 10 the result is 0 - 10 - 10 = -20, the distance to the nearest
  // side.
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  // Clamping to the ends of the segment gives the round caps, and the lower limit lets a
  // zero-length segment act as a circle.
  const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
  return Length(pa - ba * h) - r;
}

float SdTaper(Vec2 p, Vec2 a, Vec2 b, float ra, float rb) {
  const Vec2 pb0 = b - a;
  const float h = Dot(pb0, pb0);
  // If the ends coincide or one end circle contains the other, there are no straight flanks.
  // Returning here also keeps h - bb * bb positive for the root below.
  if (h < 1e-6f || std::abs(ra - rb) * std::abs(ra - rb) >= h) return SdCircle(p, a, std::max(ra, rb));
  const Vec2 q0 = p - a;
  // Changes to axes along and across the taper in units of its length: q.y is 0 at a and 1 at b.
  // Taking the absolute q.x folds both sides into one.
  Vec2 q{Dot(q0, {pb0.y, -pb0.x}) / h, Dot(q0, pb0) / h};
  q.x = std::abs(q.x);
  const float bb = ra - rb;
  const Vec2 c{std::sqrt(h - bb * bb), bb};
  const float k = c.x * q.y - c.y * q.x;
  const float m = Dot(c, q);
  const float n = Dot(q, q);
  // The sign and size of k tell which part is nearest: the cap at a, the cap at b, or else the
  // straight flank between them.
  if (k < 0) return std::sqrt(h * n) - ra;
  if (k > c.x) return std::sqrt(h * (n + 1 - 2 * q.y)) - rb;
  return m - ra;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
  const size_t n = v.size();
  // Fewer than three points enclose nothing, so the huge distance keeps every pixel empty.
  if (n < 3) return 1e9f;
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i and starts at the last vertex, which closes the outline without repeating the first
  // point.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-9f));
    d = std::min(d, Dot(b, b));
    // Each edge crossed by the horizontal ray flips the sign. Using >= at one end and < at the
    // other counts a shared vertex once, and the winding direction does not matter.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// --- Helpers ----------------------------------------------------------------------

void FillCircle(Canvas& c, Vec2 centre, float r, const Paint& paint, float softness, BlendMode mode) {
  // The box can be tight, because Fill itself grows it by the softness plus one pixel.
  c.Fill({centre.x - r, centre.y - r, centre.x + r, centre.y + r},
         [&](Vec2 p) { return SdCircle(p, centre, r); }, paint, softness, mode);
}

void FillEllipse(Canvas& c, Vec2 centre, float rx, float ry, const Paint& paint, float softness, BlendMode mode) {
  c.Fill({centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry},
         [&](Vec2 p) { return SdEllipse(p, centre, rx, ry); }, paint, softness, mode);
}

void FillRoundRect(Canvas& c, float x, float y, float w, float h, float r, const Paint& paint, float softness) {
  c.Fill({x, y, x + w, y + h}, [&](Vec2 p) { return SdRoundRect(p, x, y, w, h, r); }, paint, softness);
}

void FillPolygon(Canvas& c, const std::vector<Vec2>& pts, const Paint& paint, float softness, BlendMode mode) {
  c.Fill(BoundsOf(pts), [&](Vec2 p) { return SdPolygon(p, pts); }, paint, softness, mode);
}

void FillCapsule(Canvas& c, Vec2 a, Vec2 b, float r, const Paint& paint, float softness, BlendMode mode) {
  // The bounds of a and b cover only the centre line, so the radius must be added or the sides
  // would be cut off.
  c.Fill(BoundsOf({a, b}).Grow(r), [&](Vec2 p) { return SdSegment(p, a, b, r); }, paint, softness, mode);
}

void FillTaper(Canvas& c, Vec2 a, Vec2 b, float ra, float rb, const Paint& paint, float softness) {
  c.Fill(BoundsOf({a, b}).Grow(std::max(ra, rb)), [&](Vec2 p) { return SdTaper(p, a, b, ra, rb); }, paint,
         softness);
}

void StrokeCircle(Canvas& c, Vec2 centre, float r, float width, const Paint& paint, float softness,
                  BlendMode mode) {
  const float e = r + width;
  c.Fill({centre.x - e, centre.y - e, centre.x + e, centre.y + e},
         [&](Vec2 p) { return std::abs(Length(p - centre) - r) - width * 0.5f; }, paint, softness, mode);
}

void StrokeArc(Canvas& c, Vec2 centre, float r, float width, float a0, float a1, const Paint& paint,
               float softness, BlendMode mode) {
  // Ordering the angles keeps span non-negative. An arc across the left side needs an end beyond
  // pi, such as 3 to 4.
  if (a1 < a0) std::swap(a0, a1);
  const Vec2 e0 = centre + Vec2{std::cos(a0), std::sin(a0)} * r;
  const Vec2 e1 = centre + Vec2{std::cos(a1), std::sin(a1)} * r;
  const float half = width * 0.5f;
  const float mid = (a0 + a1) * 0.5f, span = (a1 - a0) * 0.5f;
  const float e = r + width;
  c.Fill({centre.x - e, centre.y - e, centre.x + e, centre.y + e},
         [&](Vec2 p) {
           const Vec2 q = p - centre;
           // atan2 returns -pi to pi, so the difference is wrapped to the nearest turn: for an arc
           // from 3 to 4, a point at 3.7 reads -2.583, minus 3.5 is -6.083, and wrapping gives
           // 0.2, within the half span of 0.5.
           float ang = std::atan2(q.y, q.x) - mid;
           while (ang > kPi) ang -= 2 * kPi;
           while (ang < -kPi) ang += 2 * kPi;
           if (std::abs(ang) <= span) return std::abs(Length(q) - r) - half;
           // Beyond the span the distance to the nearer end point applies, which rounds the ends.
           return std::min(Length(p - e0), Length(p - e1)) - half;
         },
         paint, softness, mode);
}

void StrokeRoundRect(Canvas& c, float x, float y, float w, float h, float r, float width, const Paint& paint) {
  // The absolute distance centres the line on the edge, half inside and half outside, so the
  // bounds must grow.
  c.Fill(Box{x, y, x + w, y + h}.Grow(width),
         [&](Vec2 p) { return std::abs(SdRoundRect(p, x, y, w, h, r)) - width * 0.5f; }, paint);
}

void StrokePolyline(Canvas& c, const std::vector<Vec2>& pts, float width, const Paint& paint) {
  if (pts.size() < 2) return;
  const float r = width * 0.5f;
  c.Fill(BoundsOf(pts).Grow(r),
         [&](Vec2 p) {
           float d = 1e9f;
           // Taking the minimum fills all segments as one shape, so joints are round and
           // translucent paint is not laid twice where they overlap.
           for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, SdSegment(p, pts[i - 1], pts[i], r));
           return d;
         },
         paint);
}

void OutlinedPolygon(Canvas& c, const std::vector<Vec2>& pts, const Paint& fill, Color outline, float width) {
  c.FillOutlined(BoundsOf(pts), [&](Vec2 p) { return SdPolygon(p, pts); }, fill, outline, width);
}

void OutlinedCircle(Canvas& c, Vec2 centre, float r, const Paint& fill, Color outline, float width) {
  c.FillOutlined({centre.x - r, centre.y - r, centre.x + r, centre.y + r}, [&](Vec2 p) { return SdCircle(p, centre, r); },
                 fill, outline, width);
}

void OutlinedEllipse(Canvas& c, Vec2 centre, float rx, float ry, const Paint& fill, Color outline, float width) {
  // SdEllipse is only approximate away from its edge, so the outline comes from a second, larger
  // ellipse; it must be painted first, and it shows through a translucent fill.
  FillEllipse(c, centre, rx + width, ry + width, outline);
  FillEllipse(c, centre, rx, ry, fill);
}

void OutlinedRoundRect(Canvas& c, float x, float y, float w, float h, float r, const Paint& fill, Color outline,
                       float width) {
  c.FillOutlined({x, y, x + w, y + h}, [&](Vec2 p) { return SdRoundRect(p, x, y, w, h, r); }, fill, outline, width);
}

void OutlinedCapsule(Canvas& c, Vec2 a, Vec2 b, float r, const Paint& fill, Color outline, float width) {
  c.FillOutlined(BoundsOf({a, b}).Grow(r), [&](Vec2 p) { return SdSegment(p, a, b, r); }, fill, outline, width);
}

void OutlinedTaper(Canvas& c, Vec2 a, Vec2 b, float ra, float rb, const Paint& fill, Color outline, float width) {
  c.FillOutlined(BoundsOf({a, b}).Grow(std::max(ra, rb)), [&](Vec2 p) { return SdTaper(p, a, b, ra, rb); }, fill,
                 outline, width);
}

std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner, int points, float rotation) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Starting at -pi / 2 puts the first spike at the top, as y points down. Five points give ten
    // vertices 36 degrees apart, with even ones on the outer radius.
    const float a = rotation - kPi / 2 + i * kPi / points;
    const float r = (i % 2 == 0) ? outer : inner;
    v.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return v;
}

std::vector<Vec2> RegularPolygon(Vec2 centre, float r, int sides, float rotation) {
  std::vector<Vec2> v;
  for (int i = 0; i < sides; ++i) {
    // The first corner points up, so four sides without rotation form a diamond.
    const float a = rotation - kPi / 2 + i * 2 * kPi / sides;
    v.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return v;
}

std::vector<Vec2> Bezier(Vec2 a, Vec2 ctrl, Vec2 b, int steps) {
  std::vector<Vec2> v;
  // Returns steps + 1 points including both ends; steps must be at least 1.
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    // Interpolates twice, so the curve is drawn towards ctrl without reaching it: (0,0), (10,20),
    // (20,0) at t = 0.5 gives (10,10).
    v.push_back(Lerp(Lerp(a, ctrl, t), Lerp(ctrl, b, t), t));
  }
  return v;
}

std::vector<Vec2> Place(const std::vector<Vec2>& local, Vec2 origin, float angle, float scale) {
  std::vector<Vec2> v;
  v.reserve(local.size());
  // With y pointing down a positive angle turns clockwise on screen: (1,0) turned by pi / 2
  // becomes (0,1), which is below the origin.
  for (const Vec2& p : local) v.push_back(origin + Rotate(p * scale, angle));
  return v;
}

}  // namespace assetgen
