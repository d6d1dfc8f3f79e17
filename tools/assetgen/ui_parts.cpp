/*
 * Paints each UI part as a stack of filled shapes, from a shadow or dark outline up to the
 * highlight, each layer covering the middle of the one below. Nothing is stored between calls:
 * every routine works from its arguments and the fixed palette, and later calls paint over earlier
 * ones. Buttons and their labels are separate calls that look up the same colour table, so a
 * caller passes one style to both, button first. Symbols are likewise drawn after the round button
 * or slot they sit on. Shadows reach below the given rectangle, so callers leave spare room under
 * a part.
 */
#include "tools/assetgen/ui_parts.h"

#include "tools/assetgen/art_common.h"

namespace assetgen {

Color UiNavy() { return Hex(0x1f2a4a); }
Color UiCream() { return Hex(0xfff8e8); }
Color UiGold() { return Hex(0xe8b83a); }

// Each inner layer reduces the corner radius along with its inset, which keeps the bands even
// around the corners. The innermost uses r - 12, so r must be larger than 12.
void DrawPanel(Canvas& c, float x, float y, float w, float h, float r) {
  // The shadow's lower edge is 4 pixels below the panel before blurring, so a canvas needs roughly
  // 10 free pixels underneath.
  FillRoundRect(c, x + 2, y + 8, w - 4, h - 4, r, Hex(0x000000, 0.3f), 6.0f);
  FillRoundRect(c, x, y, w, h, r, UiNavy());
  FillRoundRect(c, x + 5, y + 5, w - 10, h - 10, r - 5,
                Paint::Linear({0, y}, {0, y + h}, {{0, Hex(0xf6d88a)}, {0.5f, UiGold()}, {1, Hex(0xb07a1e)}}));
  // A second navy fill leaves 6 pixels of gold showing, and the cream body on top leaves 2 pixels
  // of this navy as an inner line.
  FillRoundRect(c, x + 11, y + 11, w - 22, h - 22, r - 10, UiNavy());
  FillRoundRect(c, x + 13, y + 13, w - 26, h - 26, r - 12,
                Paint::Linear({0, y}, {0, y + h}, {{0, Hex(0xfffdf5)}, {0.6f, UiCream()}, {1, Hex(0xf1e4c6)}}));
}

void DrawDarkPanel(Canvas& c, float x, float y, float w, float h, float r) {
  FillRoundRect(c, x, y, w, h, r, Hex(0x0c1430, 0.78f));
  StrokeRoundRect(c, x + 2, y + 2, w - 4, h - 4, r - 2, 2.5f, Hex(0x8fb4ff, 0.55f));
}

void DrawTitleBand(Canvas& c, float x, float y, float w, float h) {
  // Depth of the V cut into each end of the ribbon. A band 120 high gets cuts of 42.
  const float notch = h * 0.35f;
  // Builds the six-point outline, shrunk by inset at the sides and by dy at top and bottom. The
  // two notch points stay at half height and move inwards with the inset, so the navy and gold
  // layers show as borders along the cuts too.
  auto ribbon = [&](float inset, float dy) {
    return std::vector<Vec2>{{x + inset, y + dy}, {x + w - inset, y + dy}, {x + w - notch - inset, y + h * 0.5f},
                             {x + w - inset, y + h - dy}, {x + inset, y + h - dy}, {x + notch + inset, y + h * 0.5f}};
  };
  FillPolygon(c, Place(ribbon(0, 0), {0, 6}, 0), Hex(0x000000, 0.3f), 4.0f);
  FillPolygon(c, ribbon(0, 0), UiNavy());
  FillPolygon(c, ribbon(5, 5), Paint::Linear({0, y}, {0, y + h}, {{0, Hex(0xf6d88a)}, {0.5f, UiGold()}, {1, Hex(0xa8701a)}}));
  FillPolygon(c, ribbon(11, 10), Paint::Linear({0, y}, {0, y + h}, {{0, Hex(0x5b8cf0)}, {0.5f, Hex(0x2f5fc8)}, {1, Hex(0x1d3b8a)}}));
  // The gloss starts 14 pixels past the notch at both ends, so it remains a plain rectangle that
  // never crosses the cuts.
  FillPolygon(c, {{x + notch + 14, y + 13}, {x + w - notch - 14, y + 13}, {x + w - notch - 14, y + h * 0.42f},
                  {x + notch + 14, y + h * 0.42f}},
              Hex(0xffffff, 0.18f));
}

namespace {

// ColorsOf fills these by position, so the order of the fields matters. The first three colour the
// button, the last two only its text.
struct ButtonColors {
  Color top, bottom, rim, label, labelOutline;
};

// The switch has no default, which lets a compiler warn when a new style lacks its colours. The
// return after it covers a value outside the enum.
ButtonColors ColorsOf(ButtonStyle s) {
  switch (s) {
    case ButtonStyle::Yellow: return {Hex(0xffe680), Hex(0xf0a818), Hex(0xa86a00), Hex(0xffffff), Hex(0x8a4a00)};
    case ButtonStyle::Blue: return {Hex(0x8cc4ff), Hex(0x2f6fd8), Hex(0x1a3f8a), Hex(0xffffff), Hex(0x17306a)};
    case ButtonStyle::Grey: return {Hex(0xe4e8ee), Hex(0x9aa3b2), Hex(0x5d6677), Hex(0xffffff), Hex(0x464e5e)};
    case ButtonStyle::Disabled: return {Hex(0xb8bcc4), Hex(0x8a8f99), Hex(0x62666e), Hex(0xdfe1e5), Hex(0x62666e)};
    case ButtonStyle::Red: return {Hex(0xff9a8a), Hex(0xd83a30), Hex(0x8a1a14), Hex(0xffffff), Hex(0x7a1410)};
    case ButtonStyle::Green: return {Hex(0xaaf08a), Hex(0x3fae3a), Hex(0x1f6a1c), Hex(0xffffff), Hex(0x1a5a18)};
  }
  return {};
}

}  // namespace

void DrawButton(Canvas& c, float x, float y, float w, float h, ButtonStyle style) {
  const ButtonColors k = ColorsOf(style);
  // Buttons up to 60 high become full pills, and taller ones keep a radius of 30. The gloss uses r
  // - 10, so a height of 20 or less leaves it no radius.
  const float r = std::min(h * 0.5f, 30.0f);
  FillRoundRect(c, x + 2, y + 7, w - 4, h - 4, r, Hex(0x000000, 0.3f), 4.0f);
  FillRoundRect(c, x, y, w, h, r, UiNavy());
  FillRoundRect(c, x + 4, y + 4, w - 8, h - 8, r - 4, k.rim);
  // The face is 4 pixels shorter than the rim under it, so the rim shows as a lip along the bottom
  // and the button looks raised.
  FillRoundRect(c, x + 4, y + 4, w - 8, h - 12, r - 4, Paint::Linear({0, y + 4}, {0, y + h - 8}, k.top, k.bottom));
  // Gloss on the upper half.
  FillRoundRect(c, x + 12, y + 8, w - 24, (h - 16) * 0.42f, r - 10,
                Paint::Linear({0, y + 8}, {0, y + 8 + (h - 16) * 0.42f}, Hex(0xffffff, 0.65f), Hex(0xffffff, 0.1f)));
}

// Centres the text on (cx, cy), which is independent of the button's rectangle. Callers pass a
// point slightly above the middle to allow for the lip.
void DrawButtonLabel(Canvas& c, Fonts& fonts, const std::string& text, float cx, float cy, int size, ButtonStyle style) {
  const ButtonColors k = ColorsOf(style);
  TextStyle ts;
  ts.size = size;
  ts.bold = true;
  ts.fill = k.label;
  ts.outline = k.labelOutline;
  ts.outlineWidth = std::max(2, size / 12);
  // DrawText takes the top of the line, so half the line height comes off the centre. The extra 2
  // pixels lift the text a little more.
  const float top = cy - fonts.LineHeight(size, true) * 0.5f - 2;
  DrawText(c, fonts, text, cx, top, ts, Align::Center);
}

void DrawListPlate(Canvas& c, float x, float y, float w, float h) {
  FillRoundRect(c, x + 2, y + 5, w - 4, h - 3, 16, Hex(0x000000, 0.25f), 3.0f);
  FillRoundRect(c, x, y, w, h, 16, UiNavy());
  FillRoundRect(c, x + 4, y + 4, w - 8, h - 8, 12,
                Paint::Linear({0, y}, {0, y + h}, {{0, Hex(0xffffff)}, {0.5f, Hex(0xf3f6fb)}, {1, Hex(0xd9e1ee)}}));
  // The blue stripe covers x + 4 to x + 14 and is painted over the plate, so row contents should
  // start to the right of it.
  FillRoundRect(c, x + 4, y + 4, 10, h - 8, 5, Paint::Linear({0, y}, {0, y + h}, Hex(0x6fa0ff), Hex(0x2f5fc8)));
}

// The border takes 10 pixels per side, 4 navy and 6 gold. A slot of 120 therefore has a dark well
// of 100 for its icon.
void DrawSlotFrame(Canvas& c, float x, float y, float s) {
  FillRoundRect(c, x, y + 4, s, s, 18, Hex(0x000000, 0.3f), 4.0f);
  FillRoundRect(c, x, y, s, s, 18, UiNavy());
  FillRoundRect(c, x + 4, y + 4, s - 8, s - 8, 15,
                Paint::Linear({0, y}, {0, y + s}, {{0, Hex(0xf6d88a)}, {0.5f, UiGold()}, {1, Hex(0x9a6614)}}));
  // The light centre sits at 40% of the height, slightly above the middle, so the well looks lit
  // from above.
  FillRoundRect(c, x + 10, y + 10, s - 20, s - 20, 10,
                Paint::Radial({x + s * 0.5f, y + s * 0.4f}, s * 0.7f, Hex(0x3d4f80), Hex(0x141c36)));
}

void DrawGaugeFrame(Canvas& c, float x, float y, float w, float h) {
  const float r = h * 0.5f;
  FillRoundRect(c, x, y, w, h, r, UiNavy());
  // With r at half the height, r - 3 is exactly half of h - 6, so the inner groove stays a true
  // pill.
  FillRoundRect(c, x + 3, y + 3, w - 6, h - 6, r - 3, Paint::Linear({0, y}, {0, y + h}, Hex(0x0a0f20), Hex(0x2a3350)));
}

// Derives its light and dark shades from base, so one colour is enough for a new gauge.
void DrawGaugeFill(Canvas& c, float x, float y, float w, float h, Color base) {
  const float r = h * 0.5f;
  FillRoundRect(c, x, y, w, h, r,
                Paint::Linear({0, y}, {0, y + h}, {{0, Lighten(base, 0.55f)}, {0.45f, base}, {1, Darken(base, 0.35f)}}));
  // The highlight is pulled in by 0.6 r at each end to stay clear of the round caps. A fill 158 by
  // 30 gives r 15 and a highlight 140 wide, and w must exceed 1.2 r for any to remain.
  FillRoundRect(c, x + r * 0.6f, y + h * 0.14f, w - r * 1.2f, h * 0.28f, h * 0.14f, Hex(0xffffff, 0.45f));
}

void DrawInputBox(Canvas& c, float x, float y, float w, float h) {
  FillRoundRect(c, x, y, w, h, 14, UiNavy());
  FillRoundRect(c, x + 4, y + 4, w - 8, h - 8, 11, Paint::Linear({0, y}, {0, y + h}, Hex(0xe6ebf3), Hex(0xffffff)));
  FillRoundRect(c, x + 6, y + 6, w - 12, 6, 3, Hex(0x000000, 0.12f));
}

// Concentric discs at r, r - 4 and r - 9 form the navy edge, the gold ring and the coloured face,
// so r must be above 9. The shadow sits 4 lower with a blur of 4.
void DrawRoundButton(Canvas& c, Vec2 centre, float r, Color base) {
  FillCircle(c, centre + Vec2{0, 4}, r, Hex(0x000000, 0.35f), 4.0f);
  FillCircle(c, centre, r, UiNavy());
  FillCircle(c, centre, r - 4, Paint::Linear(centre - Vec2{0, r}, centre + Vec2{0, r}, Hex(0xf6d88a), Hex(0x9a6614)));
  // The light centre is offset by half of r to the upper left. The far edge of the face is then
  // 1.5 r - 9 away, just inside the gradient's radius, so it gets almost the darkest shade.
  FillCircle(c, centre, r - 9, Paint::Radial(centre - Vec2{r * 0.3f, r * 0.4f}, r * 1.5f, Lighten(base, 0.4f), Darken(base, 0.35f)));
  FillEllipse(c, centre - Vec2{0, r * 0.38f}, r * 0.55f, r * 0.28f, Hex(0xffffff, 0.3f));
}

// Draws a symbol centred on p. Shapes are given as fractions of h, half the size, with y pointing
// down, so they scale together. With outlined off the parts are plain fills, and inner details
// that would use the ink switch to a darkened colour, since the ink is then transparent.
void DrawGlyph(Canvas& c, Fonts& fonts, Glyph glyph, Vec2 p, float s, Color color, bool outlined) {
  const Color ink = outlined ? UiNavy() : WithAlpha(color, 0);
  // The outline grows with the symbol between limits: size 58 gives about 3.5, and from 150
  // upwards it stays at 9.
  const float ow = outlined ? std::clamp(s * 0.06f, 2.0f, 9.0f) : 0.0f;
  auto poly = [&](const std::vector<Vec2>& pts) {
    if (outlined) OutlinedPolygon(c, pts, color, ink, ow);
    else FillPolygon(c, pts, color);
  };
  auto capsule = [&](Vec2 a, Vec2 b, float r) {
    if (outlined) OutlinedCapsule(c, a, b, r, color, ink, ow);
    else FillCapsule(c, a, b, r, color);
  };
  auto text = [&](const std::string& t) {
    TextStyle ts;
    ts.size = static_cast<int>(s * 0.9f);
    ts.bold = true;
    ts.fill = color;
    ts.outline = ink;
    ts.outlineWidth = static_cast<int>(ow + 0.5f);
    DrawText(c, fonts, t, p.x, p.y - fonts.LineHeight(ts.size, true) * 0.5f - s * 0.04f, ts, Align::Center);
  };
  const float h = s * 0.5f;
  switch (glyph) {
    case Glyph::Help: text("?"); break;
    case Glyph::Info: {
      poly({p + Vec2{-h, -h * 0.7f}, p + Vec2{h, -h * 0.7f}, p + Vec2{h, h * 0.7f}, p + Vec2{-h, h * 0.7f}});
      // The envelope's fold needs a visible line even without outlines, so it can't rely on the
      // ink there.
      const Color dark = outlined ? ink : Darken(color, 0.5f);
      StrokePolyline(c, {p + Vec2{-h, -h * 0.7f}, p + Vec2{0, h * 0.1f}, p + Vec2{h, -h * 0.7f}}, std::max(2.0f, s * 0.06f), dark);
      break;
    }
    case Glyph::Option: {
      const auto gear = StarPoints(p, h, h * 0.72f, 8, kPi / 8);
      std::vector<Vec2> teeth;  // squared-off teeth: duplicate each point slightly rotated
      for (size_t i = 0; i < gear.size(); ++i) {
        // Turning each point by 0.12 radians both ways replaces a spike with a short flat edge. On
        // a symbol of size 58 the outer edges are about 7 pixels wide.
        const Vec2 d = gear[i] - p;
        teeth.push_back(p + Rotate(d, -0.12f));
        teeth.push_back(p + Rotate(d, 0.12f));
      }
      poly(teeth);
      FillCircle(c, p, h * 0.32f, outlined ? ink : Darken(color, 0.5f));
      break;
    }
    case Glyph::Raid:
    case Glyph::Weapon: {
      // One sword (weapon slot) or two crossed swords (raid).
      for (float sgn : {1.0f, -1.0f}) {
        // The pass with sgn -1 is the mirrored sword, which only the raid symbol has.
        if (glyph == Glyph::Weapon && sgn < 0) continue;
        // The blade geometry is worked out along dir and perp, so mirroring these two end points
        // mirrors the whole sword.
        const Vec2 handle = p + Vec2{-h * 0.8f * sgn, h * 0.8f}, tip = p + Vec2{h * 0.8f * sgn, -h * 0.8f};
        const Vec2 dir = (tip - handle) * (1.0f / Length(tip - handle));
        const Vec2 perp{-dir.y, dir.x};
        const Vec2 guard = handle + dir * (h * 0.38f);
        poly({guard + perp * (h * 0.11f), tip - dir * (h * 0.28f) + perp * (h * 0.11f), tip,
              tip - dir * (h * 0.28f) - perp * (h * 0.11f), guard - perp * (h * 0.11f)});
        capsule(handle, guard, h * 0.09f);
        // The crossguard comes last to cover the joint between blade and grip.
        capsule(guard - perp * (h * 0.28f), guard + perp * (h * 0.28f), h * 0.08f);
      }
      break;
    }
    case Glyph::Material: {
      poly({p + Vec2{-h * 0.2f, h * 0.8f}, p + Vec2{-h * 0.75f, h * 0.1f}, p + Vec2{-h * 0.35f, -h * 0.85f},
            p + Vec2{h * 0.1f, h * 0.05f}});
      poly({p + Vec2{0, h * 0.85f}, p + Vec2{-h * 0.3f, -h * 0.2f}, p + Vec2{h * 0.2f, -h}, p + Vec2{h * 0.65f, -h * 0.15f},
            p + Vec2{h * 0.45f, h * 0.85f}});
      // This glint is always white and ignores the requested colour.
      FillPolygon(c, {p + Vec2{-h * 0.05f, -h * 0.1f}, p + Vec2{h * 0.2f, -h * 0.75f}, p + Vec2{h * 0.3f, -h * 0.1f}},
                  Hex(0xffffff, 0.6f));
      break;
    }
    case Glyph::Ranking: {
      poly({p + Vec2{-h * 0.85f, -h * 0.6f}, p + Vec2{-h * 0.45f, -h * 0.1f}, p + Vec2{0, -h * 0.85f},
            p + Vec2{h * 0.45f, -h * 0.1f}, p + Vec2{h * 0.85f, -h * 0.6f}, p + Vec2{h * 0.7f, h * 0.55f},
            p + Vec2{-h * 0.7f, h * 0.55f}});
      capsule(p + Vec2{-h * 0.7f, h * 0.75f}, p + Vec2{h * 0.7f, h * 0.75f}, h * 0.12f);
      break;
    }
    case Glyph::Equip: {
      poly({p + Vec2{0, -h}, p + Vec2{h * 0.85f, -h * 0.6f}, p + Vec2{h * 0.7f, h * 0.3f}, p + Vec2{0, h},
            p + Vec2{-h * 0.7f, h * 0.3f}, p + Vec2{-h * 0.85f, -h * 0.6f}});
      // Darkens only the right half, giving the shield a ridge down the middle.
      FillPolygon(c, {p + Vec2{0, -h * 0.7f}, p + Vec2{h * 0.55f, -h * 0.42f}, p + Vec2{h * 0.45f, h * 0.2f}, p + Vec2{0, h * 0.7f}},
                  Hex(0x000000, 0.15f));
      break;
    }
    case Glyph::Close: {
      capsule(p + Vec2{-h * 0.6f, -h * 0.6f}, p + Vec2{h * 0.6f, h * 0.6f}, h * 0.17f);
      capsule(p + Vec2{-h * 0.6f, h * 0.6f}, p + Vec2{h * 0.6f, -h * 0.6f}, h * 0.17f);
      // The second bar's outline cuts across the first one at the crossing. Filling the first
      // again without an outline removes that line and joins the two into a single X.
      if (outlined) FillCapsule(c, p + Vec2{-h * 0.6f, -h * 0.6f}, p + Vec2{h * 0.6f, h * 0.6f}, h * 0.17f, color);
      break;
    }
    case Glyph::ArrowLeft:
    case Glyph::ArrowRight: {
      // Flips the triangle left or right. The tip is 0.8 h from the centre and the base 0.5 h, so
      // the shape extends further on the pointed side.
      const float d = glyph == Glyph::ArrowLeft ? -1.0f : 1.0f;
      poly({p + Vec2{h * 0.8f * d, 0}, p + Vec2{-h * 0.5f * d, -h * 0.85f}, p + Vec2{-h * 0.5f * d, h * 0.85f}});
      break;
    }
    case Glyph::Head: {
      std::vector<Vec2> helm;
      for (int i = 0; i <= 12; ++i) {
        // Runs from pi to 2 pi, where the sine is negative and so points up on this canvas. The 13
        // points go left to right over the dome, and the points after the loop must continue down
        // the right side and back to the left to keep the outline from crossing itself.
        const float t = kPi + kPi * i / 12.0f;
        helm.push_back(p + Vec2{std::cos(t) * h * 0.75f, std::sin(t) * h * 0.8f + h * 0.05f});
      }
      helm.push_back(p + Vec2{h * 0.72f, h * 0.85f});
      helm.push_back(p + Vec2{h * 0.25f, h * 0.85f});
      helm.push_back(p + Vec2{h * 0.2f, h * 0.35f});
      helm.push_back(p + Vec2{-h * 0.2f, h * 0.35f});
      helm.push_back(p + Vec2{-h * 0.25f, h * 0.85f});
      helm.push_back(p + Vec2{-h * 0.72f, h * 0.85f});
      poly(helm);
      break;
    }
    case Glyph::Arm: {
      for (int i = 0; i < 4; ++i) capsule(p + Vec2{-h * 0.45f + i * h * 0.3f, 0}, p + Vec2{-h * 0.45f + i * h * 0.3f, -h * 0.75f}, h * 0.13f);
      capsule(p + Vec2{-h * 0.55f, h * 0.3f}, p + Vec2{-h * 0.85f, -h * 0.15f}, h * 0.14f);
      // The palm is drawn after the fingers and thumb so that it hides their lower ends.
      poly({p + Vec2{-h * 0.6f, -h * 0.1f}, p + Vec2{h * 0.55f, -h * 0.1f}, p + Vec2{h * 0.5f, h * 0.9f}, p + Vec2{-h * 0.55f, h * 0.9f}});
      break;
    }
    case Glyph::Body: {
      poly({p + Vec2{-h * 0.55f, -h * 0.85f}, p + Vec2{-h * 0.15f, -h * 0.85f}, p + Vec2{0, -h * 0.6f},
            p + Vec2{h * 0.15f, -h * 0.85f}, p + Vec2{h * 0.55f, -h * 0.85f}, p + Vec2{h * 0.9f, -h * 0.45f},
            p + Vec2{h * 0.6f, -h * 0.1f}, p + Vec2{h * 0.55f, h * 0.85f}, p + Vec2{-h * 0.55f, h * 0.85f},
            p + Vec2{-h * 0.6f, -h * 0.1f}, p + Vec2{-h * 0.9f, -h * 0.45f}});
      break;
    }
    case Glyph::Leg: {
      poly({p + Vec2{-h * 0.45f, -h * 0.9f}, p + Vec2{h * 0.15f, -h * 0.9f}, p + Vec2{h * 0.15f, h * 0.35f},
            p + Vec2{h * 0.85f, h * 0.55f}, p + Vec2{h * 0.85f, h * 0.9f}, p + Vec2{-h * 0.45f, h * 0.9f}});
      break;
    }
  }
}

}  // namespace assetgen
