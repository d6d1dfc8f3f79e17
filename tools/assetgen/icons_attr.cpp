// Element badges: a round coin in the element's colour with its symbol.
#include <cmath>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/icons.h"

namespace assetgen {
namespace {

constexpr int kSize = 96;
// The centre of the 96 pixel badge; the coin and most symbols are placed around it.
const Vec2 kC{48, 48};

// Discs of shrinking radius are painted on top of one another, so each shows only as the ring the
// next one leaves: gold from 43 down to 37, then ink, then the coloured face at 35.5. The
// highlight is the overlap of a circle and an ellipse, since the larger of two signed distances is
// their intersection.
void Coin(Canvas& c, Color base) {
  FillCircle(c, kC + Vec2{0, 2}, 46, Hex(0x000000, 0.35f), 3.0f);
  FillCircle(c, kC, 45, Ink());
  FillCircle(c, kC, 43, Paint::Linear({0, 5}, {0, 91}, {{0, Hex(0xfff6d0)}, {0.5f, Hex(0xd8a840)}, {1, Hex(0x8a5a18)}}));
  FillCircle(c, kC, 37, Ink());
  FillCircle(c, kC, 35.5f, Paint::Radial({40, 34}, 52, {{0, Lighten(base, 0.45f)}, {0.6f, base}, {1, Darken(base, 0.5f)}}));
  // Glassy highlight across the top.
  c.Fill({12, 12, 84, 50},
         [](Vec2 p) { return std::max(SdCircle(p, kC, 33), SdEllipse(p, {48, 28}, 30, 18)); },
         Paint::Linear({0, 12}, {0, 46}, Hex(0xffffff, 0.45f), Hex(0xffffff, 0.0f)));
}

void Neutral(Canvas& c) {
  Coin(c, Hex(0x8a94a6));
  const auto star = StarPoints(kC, 24, 9, 4, 0);
  OutlinedPolygon(c, star, Paint::Linear({30, 30}, {66, 66}, Hex(0xffffff), Hex(0xb8c2d2)), Ink(), 2.5f);
  FillCircle(c, kC, 5, Hex(0xffffff));
}

// Traces a closed outline from the base up the left side, over the tip and down the right. The tip
// sits 0.15 w to the right, so the flame leans: base (48, 76), w 22 and h 54 put it at (51.3, 22).
std::vector<Vec2> Flame(Vec2 base, float w, float h) {
  std::vector<Vec2> v;
  for (const Vec2& p : Bezier(base + Vec2{0, 0}, base + Vec2{-w * 1.3f, -h * 0.25f}, base + Vec2{-w * 0.2f, -h * 0.7f}, 10))
    v.push_back(p);
  for (const Vec2& p : Bezier(base + Vec2{-w * 0.2f, -h * 0.7f}, base + Vec2{0.1f * w, -h * 0.9f}, base + Vec2{w * 0.15f, -h}, 6))
    v.push_back(p);
  for (const Vec2& p : Bezier(base + Vec2{w * 0.15f, -h}, base + Vec2{w * 1.4f, -h * 0.45f}, base + Vec2{0, 0}, 12))
    v.push_back(p);
  return v;
}

void Fire(Canvas& c) {
  Coin(c, Hex(0xd8402a));
  OutlinedPolygon(c, Flame({48, 76}, 22, 54), Paint::Linear({0, 22}, {0, 76}, Hex(0xffd24a), Hex(0xff5a1e)), Ink(), 2.5f);
  FillPolygon(c, Flame({48, 74}, 11, 30), Paint::Linear({0, 44}, {0, 74}, Hex(0xffffff), Hex(0xffe27a)));
}

void Water(Canvas& c) {
  Coin(c, Hex(0x2a78d8));
  std::vector<Vec2> drop;
  for (const Vec2& p : Bezier({48, 18}, {30, 44}, {30, 56}, 10)) drop.push_back(p);
  for (int i = 0; i <= 16; ++i) {
    // The angle runs from pi to 2 pi and the sine is subtracted, which gives the lower half
    // circle: from (30, 57) through (48, 75) to (66, 57).
    const float t = kPi + kPi * i / 16.0f;
    drop.push_back({48 + std::cos(t) * 18, 57 - std::sin(t) * 18});
  }
  for (const Vec2& p : Bezier({66, 56}, {66, 44}, {48, 18}, 10)) drop.push_back(p);
  OutlinedPolygon(c, drop, Paint::Linear({0, 18}, {0, 76}, Hex(0xc8f0ff), Hex(0x3aa0f0)), Ink(), 2.5f);
  FillEllipse(c, {41, 56}, 4, 8, Hex(0xffffff, 0.85f));
}

void Wind(Canvas& c) {
  Coin(c, Hex(0x2fae5e));
  const Paint white = Paint::Linear({0, 20}, {0, 76}, Hex(0xffffff), Hex(0xc8f5d4));
  // All ink strokes are laid down before any white one, so no row's outline can cover its
  // neighbour's fill. Widths 9 and 5 leave a border of 2. Both loops must use the same positions.
  for (int i = 0; i < 3; ++i) {
    const float y = 34.0f + i * 14, len = i == 1 ? 30.0f : 22.0f;
    const float x0 = 20.0f + i * 4;
    StrokePolyline(c, {{x0, y}, {x0 + len, y}}, 9, Ink());
    // The centre is 6 above the line's end and the radius is 6, so the curl touches the line
    // there.
    StrokeArc(c, {x0 + len, y - 6}, 6, 9, -kPi * 0.5f, kPi * 0.6f, Ink());
  }
  for (int i = 0; i < 3; ++i) {
    const float y = 34.0f + i * 14, len = i == 1 ? 30.0f : 22.0f;
    const float x0 = 20.0f + i * 4;
    StrokePolyline(c, {{x0, y}, {x0 + len, y}}, 5, white);
    StrokeArc(c, {x0 + len, y - 6}, 6, 5, -kPi * 0.5f, kPi * 0.6f, white);
  }
}

void Light(Canvas& c) {
  Coin(c, Hex(0xe8b830));
  FillCircle(c, kC, 30, Paint::Radial(kC, 30, Hex(0xffffff, 0.9f), Hex(0xffffff, 0)), 1.0f, BlendMode::Add);
  OutlinedPolygon(c, StarPoints(kC, 30, 14, 8, kPi / 8), Paint::Radial(kC, 30, Hex(0xffffff), Hex(0xffd84a)), Ink(), 2.2f);
  OutlinedCircle(c, kC, 11, Paint::Radial({45, 45}, 12, Hex(0xffffff), Hex(0xffe88a)), Ink(), 2.0f);
}

void Dark(Canvas& c) {
  Coin(c, Hex(0x6a3ab8));
  const Paint moon = Paint::Linear({30, 20}, {66, 76}, Hex(0xf4e8ff), Hex(0xb88ae8));
  // Taking 2.5 off the distance grows the crescent by that much all round; the moon painted over
  // it leaves this as the outline.
  c.Fill({16, 16, 80, 80}, [](Vec2 p) { return SdSubtract(SdCircle(p, {46, 48}, 25), SdCircle(p, {58, 40}, 21)) - 2.5f; }, Ink());
  c.Fill({16, 16, 80, 80}, [](Vec2 p) { return SdSubtract(SdCircle(p, {46, 48}, 25), SdCircle(p, {58, 40}, 21)); }, moon);
  for (const Vec2 s : {Vec2{64, 60}, Vec2{70, 34}, Vec2{56, 70}}) Sparkle(c, s, s.x == 64 ? 7.0f : 4.5f, Hex(0xfff4ff));
}

}  // namespace

Image DrawAttrIcon(int index) {
  Canvas c(kSize, kSize);
  switch (index) {
    case 0: Neutral(c); break;
    case 1: Fire(c); break;
    case 2: Water(c); break;
    case 3: Wind(c); break;
    case 4: Light(c); break;
    // Index 5 is the dark badge, and so is each index outside 0 to 4.
    default: Dark(c); break;
  }
  return Image::From(c);
}

}  // namespace assetgen
