// Effect textures for the battle: hit spark, slash streak, particles, critical burst and
// the start banner's background; and the sparkle and ring shown under a touch. All are white-to-colour on transparent so that the
// effect system can tint and blend them.
#include <cmath>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/rng.h"
#include "tools/assetgen/ui_parts.h"

namespace assetgen {

void GenerateEffects(const Output& out) {
  {
    Canvas c(256, 256);
    const Vec2 m{128, 128};
    FillCircle(c, m, 120, Paint::Radial(m, 120, {{0, Hex(0xfff6c0, 0.9f)}, {0.35f, Hex(0xffc040, 0.45f)}, {1, Hex(0xff8020, 0)}}));
    FillPolygon(c, StarPoints(m, 118, 18, 8, 0.2f), Paint::Radial(m, 118, Hex(0xffffff), Hex(0xffd060, 0)));
    FillPolygon(c, StarPoints(m, 70, 14, 4, 0.0f), Paint::Radial(m, 70, Hex(0xffffff), Hex(0xffffff, 0.2f)));
    FillCircle(c, m, 22, Hex(0xffffff));
    out.WritePng("Effect/HitSpark", c);
  }
  {
    Canvas c(384, 192);
    // A crescent: the area between two offset circles, fading towards the tips.
    c.Fill({0, 0, 384, 192},
           [](Vec2 p) { return SdSubtract(SdCircle(p, {192, 300}, 270), SdCircle(p, {192, 330}, 262)); },
           Paint::Linear({20, 0}, {364, 0}, {{0, Hex(0x8fd0ff, 0)}, {0.5f, Hex(0xffffff)}, {1, Hex(0x8fd0ff, 0)}}), 2.0f);
    c.Fill({0, 0, 384, 192},
           [](Vec2 p) { return SdSubtract(SdCircle(p, {192, 300}, 262), SdCircle(p, {192, 318}, 256)) - 3; },
           Paint::Linear({60, 0}, {324, 0}, {{0, Hex(0x5aa0ff, 0)}, {0.5f, Hex(0x9fd4ff, 0.6f)}, {1, Hex(0x5aa0ff, 0)}}), 6.0f);
    out.WritePng("Effect/Slash", c);
  }
  {
    Canvas c(64, 64);
    FillCircle(c, {32, 32}, 30, Paint::Radial({32, 32}, 30, Hex(0xffffff), Hex(0xffffff, 0)));
    out.WritePng("Effect/Particle", c);
  }
  {
    Canvas c(64, 64);
    FillPolygon(c, {{32, 2}, {40, 32}, {32, 62}, {24, 32}}, Paint::Linear({32, 2}, {32, 62}, Hex(0xffffff), Hex(0xffe080)));
    out.WritePng("Effect/Shard", c);
  }
  {
    Canvas c(512, 512);
    const Vec2 m{256, 256};
    Rng rng(0xc417);
    FillCircle(c, m, 250, Paint::Radial(m, 250, {{0, Hex(0xffffff, 0.95f)}, {0.3f, Hex(0xffd040, 0.7f)}, {0.7f, Hex(0xff6010, 0.3f)}, {1, Hex(0xff3000, 0)}}));
    for (int i = 0; i < 16; ++i) {  // uneven rays
      const float a = i * 2 * kPi / 16 + rng.Range(-0.1f, 0.1f);
      const float len = rng.Range(170, 250);
      const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
      FillPolygon(c, {m + n * 14, m + d * len, m - n * 14}, Paint::Linear(m, m + d * len, Hex(0xffffff), Hex(0xffc040, 0)));
    }
    StrokeCircle(c, m, 180, 14, Hex(0xfff0a0, 0.8f), 4.0f);
    StrokeCircle(c, m, 200, 4, Hex(0xffffff, 0.9f), 1.5f);
    FillCircle(c, m, 60, Paint::Radial(m, 60, Hex(0xffffff), Hex(0xfff6c0, 0.6f)));
    out.WritePng("Effect/CriticalBurst", c);
  }
  {
    Canvas c(256, 256);
    StrokeCircle(c, {128, 128}, 110, 16, Paint::Radial({128, 128}, 120, Hex(0xffffff, 0.2f), Hex(0xffffff)), 4.0f);
    out.WritePng("Effect/Ring", c);
  }
  {
    Canvas c(1080, 300);
    // A navy band fading out at both ends, gold lines above and below.
    const Paint fade = Paint::Linear({0, 0}, {1080, 0}, {{0, Hex(0x0c1430, 0)}, {0.2f, Hex(0x0c1430, 0.9f)}, {0.8f, Hex(0x0c1430, 0.9f)}, {1, Hex(0x0c1430, 0)}});
    FillRoundRect(c, 0, 70, 1080, 160, 0, fade);
    const Paint goldFade = Paint::Linear({0, 0}, {1080, 0}, {{0, Hex(0xffd84a, 0)}, {0.25f, Hex(0xffd84a)}, {0.75f, Hex(0xffd84a)}, {1, Hex(0xffd84a, 0)}});
    FillRoundRect(c, 0, 62, 1080, 8, 4, goldFade);
    FillRoundRect(c, 0, 230, 1080, 8, 4, goldFade);
    FillRoundRect(c, 0, 80, 1080, 60, 0,
                  Paint::Linear({0, 0}, {1080, 0}, {{0, Hex(0xffffff, 0)}, {0.5f, Hex(0xffffff, 0.12f)}, {1, Hex(0xffffff, 0)}}));
    for (float x : {150.0f, 930.0f}) Sparkle(c, {x, 150}, 26, Hex(0xfff0a0));
    out.WritePng("Effect/StartBanner", c);
  }
  {
    // The touch sparkle: a four-pointed star with a soft halo, white so that the
    // particle colours tint it.
    Canvas c(64, 64);
    const Vec2 m{32, 32};
    FillCircle(c, m, 30, Paint::Radial(m, 30, {{0, Hex(0xffffff, 0.7f)}, {0.4f, Hex(0xfff6d0, 0.25f)}, {1, Hex(0xffffff, 0)}}));
    FillPolygon(c, StarPoints(m, 30, 5, 4, 0.0f), Paint::Radial(m, 30, Hex(0xffffff), Hex(0xfff0c0, 0.5f)));
    FillPolygon(c, StarPoints(m, 15, 3, 4, kPi / 4), Paint::Radial(m, 15, Hex(0xffffff), Hex(0xffffff, 0.4f)));
    FillCircle(c, m, 5, Hex(0xffffff));
    out.WritePng("Effect/TouchSparkle", c);
  }
  {
    // The touch ring: a thin bright ring with a faint glow on both sides.
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    StrokeCircle(c, m, 52, 14, Hex(0xffffff, 0.25f), 6.0f);
    StrokeCircle(c, m, 52, 5, Hex(0xffffff), 1.5f);
    out.WritePng("Effect/TouchRing", c);
  }
}

}  // namespace assetgen
