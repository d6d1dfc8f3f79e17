// Full-screen backgrounds (1080 x 1920): title with the game logo, home and battle field.
#include <cmath>
#include <functional>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/rng.h"
#include "tools/assetgen/ui_parts.h"

namespace assetgen {
namespace {

// Every scene below paints in canvas pixels from back to front, so the order of its calls is the
// order of the layers.
constexpr int kW = 1080, kH = 1920;

void Sky(Canvas& c, std::vector<std::pair<float, Color>> stops) {
  // The gradient runs straight down, so one colour per row is enough and x can stay 0.
  const Paint p = Paint::Linear({0, 0}, {0, static_cast<float>(kH)}, std::move(stops));
  for (int y = 0; y < kH; ++y) {
    const Color col = p.At({0, y + 0.5f});
    for (int x = 0; x < kW; ++x) c.Blend(x, y, col, 1.0f);
  }
}

// Fills everything below the curve y = ridge(x), anti-aliased along the curve.
void FillBelow(Canvas& c, const std::function<float(float)>& ridge, const Paint& paint) {
  for (int x = 0; x < kW; ++x) {
    const float top = ridge(x + 0.5f);
    // A ridge above the top edge starts at row 0 with full cover, and one below the bottom edge
    // leaves its column untouched.
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    for (int y = y0; y < kH; ++y) {
      // The first row gets only the part of the pixel under the curve: with top = 1203.3, row 1203
      // is covered 0.7 and row 1204 onwards is clamped to 1.
      const float cover = Clamp01(y + 1.0f - top);
      c.Blend(x, y, paint.At({x + 0.5f, y + 0.5f}), cover);
    }
  }
}

// A ridge line of a few sine waves with seeded phases.
std::function<float(float)> Ridge(Rng& rng, float base, float amplitude, float roughness) {
  float ph[4], fr[4];
  for (int i = 0; i < 4; ++i) {
    // Each ridge takes eight draws from the scene's generator, so changing their number or order
    // also alters what is drawn at random after it.
    ph[i] = rng.Range(0, 2 * kPi);
    // Before roughness and jitter the waves run from 0.003 to 0.015 radians per pixel, which is a
    // period of about 2094 down to 419 pixels on a 1080 pixel wide picture.
    fr[i] = (0.003f + 0.004f * i) * roughness * rng.Range(0.8f, 1.2f);
  }
  // The capture must be by value, because ph and fr are locals and the returned function outlives
  // them.
  return [=](float x) {
    float y = 0;
    // The weights 1, 0.56, 0.38 and 0.29 add up to about 2.23, so a ridge can leave its base by up
    // to 2.23 times the amplitude, for example 201 pixels for an amplitude of 90.
    for (int i = 0; i < 4; ++i) y += std::sin(x * fr[i] + ph[i]) / (1 + i * 0.8f);
    return base - y * amplitude;
  };
}

// Clouds are drawn opaque on their own layer and laid over the sky at `opacity`, so that
// overlapping puffs do not show seams.
void Clouds(Canvas& c, Rng& rng, int count, float yMin, float yMax, float sMin, float sMax, float opacity) {
  Canvas layer(kW, kH);
  const Vec2 puffs[] = {{-60, 10}, {-20, -20}, {30, -30}, {70, 0}, {10, 14}};
  for (int i = 0; i < count; ++i) {
    // Braced initialisers are evaluated left to right, which fixes that x is drawn before y for a
    // given seed.
    const Vec2 at{rng.Range(0, kW), rng.Range(yMin, yMax)};
    const float s = rng.Range(sMin, sMax);
    for (const Vec2& p : puffs) {
      const Vec2 q = at + p * s;
      FillEllipse(layer, q, 60 * s, 40 * s, Paint::Linear(q - Vec2{0, 40 * s}, q + Vec2{0, 40 * s}, Hex(0xffffff), Hex(0xdde8f6)), 2.0f);
    }
  }
  c.Draw(layer, 0, 0, opacity);
}

void TreeLine(Canvas& c, Rng& rng, float y, Color col) {
  // Crowns start and end 20 pixels beyond the sides so that the row has no gap at the edges of the
  // picture.
  for (float x = -20; x < kW + 20; x += rng.Range(26, 44)) {
    const float r = rng.Range(22, 40);
    // A crown spans from 1.8 r above y to 0.6 r below it, so ground painted afterwards has to hide
    // its lower part.
    FillEllipse(c, {x, y - r * 0.6f}, r, r * 1.2f, Paint::Linear({0, y - r * 2}, {0, y}, Lighten(col, 0.15f), col));
  }
}

// Here x is the middle of the castle and ground the height of its foot; s scales the proportions,
// while corner radii and the 20 pixel overlap at the foot stay fixed.
void Castle(Canvas& c, float x, float ground, float s, Color body, Color window) {
  struct Tower { float dx, w, h; };
  const Tower towers[] = {{-150, 60, 260}, {-80, 80, 360}, {0, 110, 470}, {90, 80, 340}, {160, 60, 240}};
  FillRoundRect(c, x - 200 * s, ground - 200 * s, 400 * s, 220 * s, 6, body);
  for (const Tower& t : towers) {
    const float tx = x + t.dx * s - t.w * s * 0.5f, top = ground - t.h * s;
    FillRoundRect(c, tx, top, t.w * s, t.h * s + 20, 4, body);
    // The roof starts 2 pixels inside the wall, which avoids a seam between the two anti-aliased
    // edges, and overhangs it by 10 * s on both sides.
    FillPolygon(c, {{tx - 10 * s, top + 2}, {tx + t.w * s * 0.5f, top - t.w * s * 1.1f}, {tx + t.w * s + 10 * s, top + 2}}, body);
    // Windows begin 40, 110 and 180 units below the tower top and the last ends at 206, which
    // still fits the shortest tower of 240.
    for (int k = 0; k < 3; ++k)
      FillRoundRect(c, tx + t.w * s * 0.4f, top + (40 + k * 70) * s, t.w * s * 0.2f, 26 * s, 6 * s, window);
  }
}

TextStyle LogoStyle(int size, Paint fill, int outline) {
  TextStyle s;
  s.size = size;
  s.bold = true;
  s.fill = std::move(fill);
  s.outline = UiNavy();
  s.outlineWidth = outline;
  s.shadow = Hex(0x000000, 0.45f);
  s.shadowOffset = {0, 10};
  return s;
}

void Title(const Output& out, Fonts& f) {
  Canvas c(kW, kH);
  Rng rng(0x7171e);
  Sky(c, {{0, Hex(0x0b1236)}, {0.35f, Hex(0x2a2a78)}, {0.55f, Hex(0x7a3f8a)}, {0.68f, Hex(0xf08a5a)}, {0.75f, Hex(0xffd08a)}, {1, Hex(0xffd08a)}});
  for (int i = 0; i < 160; ++i) {
    const Vec2 p{rng.Range(0, kW), rng.Range(0, 900)};
    const float r = rng.Range(0.8f, 2.6f);
    // Stars fade towards the horizon: the factor is 1 at the top and 0.1 at y = 900.
    FillCircle(c, p, r, Hex(0xffffff, rng.Range(0.4f, 0.95f) * (1 - p.y / 1000)));
  }
  for (int i = 0; i < 5; ++i) Sparkle(c, {rng.Range(60, kW - 60), rng.Range(60, 700)}, rng.Range(10, 18), Hex(0xffffff, 0.9f));
  const Vec2 sun{540, 1350};
  // The outer stop has alpha 0, so the added glow runs out at the radius without a visible rim.
  FillCircle(c, sun, 520, Paint::Radial(sun, 520, Hex(0xfff0b0, 0.75f), Hex(0xffb070, 0)), 1.0f, BlendMode::Add);
  FillCircle(c, sun, 140, Paint::Radial(sun, 140, Hex(0xffffff), Hex(0xfff0c0)));
  for (int i = 0; i < 12; ++i) {  // light rays
    // Twelve rays cover the upper half circle, since negative angles point up on screen; they are
    // 180 / 11, or about 16.4, degrees apart and tilted by 0.04 radians.
    const float a = -kPi + i * kPi / 11 + 0.04f;
    const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    // With n perpendicular to d, a ray widens from 40 pixels at the sun to 180 at its far end.
    FillPolygon(c, {sun + n * 20, sun + d * 1500 + n * 90, sun + d * 1500 - n * 90, sun - n * 20}, Hex(0xfff4d0, 0.05f), 1.0f, BlendMode::Add);
  }
  FillBelow(c, Ridge(rng, 1280, 90, 1.0f), Paint::Linear({0, 1150}, {0, 1500}, Hex(0x6a4a9a), Hex(0x8a6ab0)));
  // Drawn between two ridges, the castle stands behind any part of the nearer one that rises over
  // it.
  Castle(c, 760, 1330, 0.75f, Hex(0x3a2a6a), Hex(0xffd870));
  FillBelow(c, Ridge(rng, 1380, 60, 1.5f), Paint::Linear({0, 1300}, {0, 1600}, Hex(0x3a2a6a), Hex(0x2a2050)));
  FillBelow(c, Ridge(rng, 1560, 70, 2.0f), Paint::Linear({0, 1480}, {0, kH}, Hex(0x1e1a40), Hex(0x0c0a20)));
  // Logo: emblem of crossed swords behind the Japanese title, latin title below.
  const Vec2 em{540, 520};
  FillCircle(c, em, 300, Paint::Radial(em, 300, Hex(0xffe8a0, 0.45f), Hex(0xffe8a0, 0)), 1.0f, BlendMode::Add);
  DrawGlyph(c, f, Glyph::Raid, em + Vec2{0, -40}, 420, Hex(0xdfe7f4), true);
  const Paint gold = Paint::Linear({0, 430}, {0, 600}, {{0, Hex(0xfffbe0)}, {0.45f, Hex(0xffd84a)}, {1, Hex(0xd88a10)}});
  TextStyle jp = LogoStyle(132, gold, 13);
  DrawText(c, f, "レイドクエスト", 540, 440, jp, Align::Center);
  TextStyle en = LogoStyle(92, Paint::Linear({0, 640}, {0, 740}, Hex(0xe0f0ff), Hex(0x5a9aff)), 10);
  DrawText(c, f, "RAID QUEST", 540, 640, en, Align::Center);
  OutlinedRoundRect(c, 340, 790, 400, 8, 4, Hex(0xffd84a), UiNavy(), 3);
  out.WritePng("UI/Bg/Title", c);
}

void Home(const Output& out) {
  Canvas c(kW, kH);
  Rng rng(0x40e);
  // The last two stops are equal, so the sky stays flat from 0.72 * 1920, about y = 1382,
  // downwards.
  Sky(c, {{0, Hex(0x5aa8f0)}, {0.5f, Hex(0xa8d8ff)}, {0.72f, Hex(0xe8f6ff)}, {1, Hex(0xe8f6ff)}});
  Clouds(c, rng, 7, 150, 900, 0.8f, 1.6f, 0.85f);
  FillBelow(c, Ridge(rng, 1200, 80, 1.0f), Paint::Linear({0, 1100}, {0, 1400}, Hex(0x9ab8e0), Hex(0xb8d0ee)));
  Castle(c, 300, 1300, 0.8f, Hex(0x8aa4d0), Hex(0xfff4c0));
  FillBelow(c, Ridge(rng, 1330, 40, 1.6f), Paint::Linear({0, 1280}, {0, 1500}, Hex(0x7ac070), Hex(0x5aa858)));
  FillBelow(c, Ridge(rng, 1480, 50, 2.2f), Paint::Linear({0, 1420}, {0, kH}, Hex(0x4a9a4a), Hex(0x2a6a34)));
  for (int i = 0; i < 40; ++i) {  // flowers
    const Vec2 p{rng.Range(0, kW), rng.Range(1560, 1900)};
    FillCircle(c, p, rng.Range(4, 8), rng.Int(0, 1) ? Hex(0xfff4a0) : Hex(0xffb0c8));
  }
  for (int i = 0; i < 14; ++i) {  // soft bokeh
    const Vec2 p{rng.Range(0, kW), rng.Range(0, kH)};
    const float r = rng.Range(30, 90);
    FillCircle(c, p, r, Paint::Radial(p, r, Hex(0xffffff, 0.12f), Hex(0xffffff, 0)), 1.0f, BlendMode::Add);
  }
  out.WritePng("UI/Bg/Home", c);
}

void Battle(const Output& out) {
  Canvas c(kW, kH);
  Rng rng(0xba771e);
  Sky(c, {{0, Hex(0x1a3a6a)}, {0.3f, Hex(0x4a7ab8)}, {0.48f, Hex(0xb8d4e8)}, {1, Hex(0xb8d4e8)}});
  Clouds(c, rng, 5, 120, 600, 1.0f, 1.8f, 0.7f);
  FillBelow(c, Ridge(rng, 840, 120, 0.9f), Paint::Linear({0, 700}, {0, 950}, Hex(0x6a84b0), Hex(0x8aa2c4)));
  FillBelow(c, Ridge(rng, 930, 50, 2.0f), Paint::Linear({0, 880}, {0, 1000}, Hex(0x3a6a58), Hex(0x4a7a5a)));
  // Ground plane with a lighter dirt arena where the fighters stand.
  TreeLine(c, rng, 990, Hex(0x2f5a3a));
  // Painted after the trees, the straight edge at 980 cuts off their crowns, which reach down to
  // 1014 at most.
  FillBelow(c, [](float) { return 980.0f; }, Paint::Linear({0, 980}, {0, 1500}, Hex(0x86bc6a), Hex(0x4a8040)));
  // The paint is round but the ellipse is flat: alpha reaches 0 at the left and right ends, yet is
  // still about 0.66 at the top and bottom, where the softness of 8 blurs the edge.
  FillEllipse(c, {540, 1170}, 560, 150, Paint::Radial({540, 1170}, 560, Hex(0xd8c090, 0.9f), Hex(0xb89a68, 0.0f)), 8.0f);
  for (int i = 0; i < 90; ++i) {  // grass tufts, larger towards the viewer
    const float y = rng.Range(990, 1480);
    // The scale grows from 0.5 at y = 990 to 1.48 at y = 1480, where the dark band begins.
    const float s = 0.5f + (y - 990) / 500;
    const Vec2 p{rng.Range(0, kW), y};
    // The blade bases are 6 * s apart and the tips 10 * s, so the outer two lean outwards.
    for (int k = -1; k <= 1; ++k)
      FillPolygon(c, {p + Vec2{k * 6 * s - 3 * s, 0}, p + Vec2{k * 10 * s, -18 * s}, p + Vec2{k * 6 * s + 3 * s, 0}}, Hex(0x3a7034, 0.8f));
  }
  for (int i = 0; i < 14; ++i) {  // stones
    const Vec2 p{rng.Range(0, kW), rng.Range(1000, 1460)};
    const float r = rng.Range(6, 16) * (0.6f + (p.y - 1000) / 600);
    FillEllipse(c, p, r * 1.4f, r, Paint::Linear(p - Vec2{0, r}, p + Vec2{0, r}, Hex(0xb0aaa0), Hex(0x6a645c)));
  }
  // The lower band sits under the battle log: darker so that text stays readable.
  FillBelow(c, [](float) { return 1480.0f; }, Paint::Linear({0, 1480}, {0, kH}, Hex(0x2a3a2a, 0.85f), Hex(0x101810, 0.95f)));
  out.WritePng("UI/Bg/Battle", c);
}

}  // namespace

// Each picture builds its own canvas and its own generator from a fixed seed, so changing the
// random draws of one does not disturb the others.
void GenerateBackgrounds(const Output& out, Fonts& fonts) {
  Title(out, fonts);
  Home(out);
  Battle(out);
}

}  // namespace assetgen
