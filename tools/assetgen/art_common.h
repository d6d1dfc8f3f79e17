// Palette and shading helpers shared by the icon, character and UI art, so that every
// family has the same outline colour, metal look and lighting direction (light from the
// upper left).
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// The outline colour of all cartoon art.
inline Color Ink() { return Hex(0x1d1a2b); }

// Polished metal across the segment a -> b (dark edge, bright highlight band, dark edge).
Paint MetalPaint(Color base, Vec2 a, Vec2 b, float shine = 0.45f);
// Matte material (leather, cloth, wood, stone): a soft ramp from lit to shaded.
Paint MattePaint(Color base, Vec2 a, Vec2 b);
// A glowing gem: bright core, saturated body, dark rim.
Paint GemPaint(Color base, Vec2 centre, float radius);

// The main colour for a variant code ("g" gold, "r" red, "s" silver, "b" blue, "bk" black,
// "bz" bronze, "rf" flame red, "o_b1" orange); `fallback` when the code names none.
Color VariantColor(const std::string& variant, Color fallback);

// A soft shadow of `shape` (its alpha, blurred) composited onto dst at an offset.
void DropShadow(Canvas& dst, const Canvas& shape, Vec2 offset, int radius, Color color);

// A four-pointed twinkle, added (light) onto the canvas.
void Sparkle(Canvas& c, Vec2 centre, float size, Color color);

// Mapping of a local (along, across) frame onto the canvas: for long things such as
// weapons that are drawn along a diagonal.
struct Axis {
  Vec2 origin, along, across;
  Vec2 operator()(float a, float b) const { return origin + along * a + across * b; }
  std::vector<Vec2> Map(const std::vector<Vec2>& local) const {
    std::vector<Vec2> v;
    v.reserve(local.size());
    for (const Vec2& p : local) v.push_back((*this)(p.x, p.y));
    return v;
  }
  static Axis Angled(Vec2 origin, float angle) {
    return {origin, {std::cos(angle), std::sin(angle)}, {-std::sin(angle), std::cos(angle)}};
  }
};

}  // namespace assetgen
