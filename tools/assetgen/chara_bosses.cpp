// The raid bosses, facing left towards the knight: dragon, golem, slime king, demon,
// storm bird and skeleton lord. Each boss is drawn by one function from a small pose
// record; its motions are lists of poses.
#include <cmath>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/chara.h"

namespace assetgen {
namespace {

// Texture size shared by the bosses, and the y of the line they stand on. Y grows downward, so a
// negative y offset lifts a boss. Together they give the pivot (220, 418) about which Compose
// tilts, scales and squashes.
constexpr int kW = 440, kH = 440;
constexpr float kGround = 418;

// One frame's worth of settings, passed from a boss's pose function to its body function. The
// defaults mean upright, unfaded and without effect, so a pose function sets only what differs.
// The meaning of a to d depends on the boss, so a pose only makes sense with its own body
// function.
struct Pose {
  // Added after scaling and tilting, so it is in texture pixels whatever the boss's scale.
  // Negative x moves towards the knight.
  Vec2 at{0, 0};      // whole body offset
  float lean = 0;     // whole body tilt about the feet (radians, + leans back)
  float squash = 1;   // vertical scale (slime)
  float a = 0, b = 0, c = 0, d = 0;  // boss-specific joints (wings, jaw, arms ...)
  // Effects go to a separate layer, which the grey, flash and fade settings do not touch.
  float fx = 0;       // strength of the attack effect (fire, orb, gust ...)
  float flash = 0;
  Color flashColor = Hex(0xffffff);
  float grey = 0;     // drained colour when defeated
  float fade = 1;     // overall opacity (dissolving bosses)
  float shadow = 1;   // ground shadow size
};

// Points of an ellipse as a polygon, so that it can be rotated with the rest of a body.
std::vector<Vec2> EllipsePts(Vec2 c, float rx, float ry, int n = 28) {
  std::vector<Vec2> v;
  for (int i = 0; i < n; ++i) {
    // The angle stops one step short of a full turn, so the first point is not repeated and the
    // polygon closes itself.
    const float t = 2 * kPi * i / n;
    v.push_back(c + Vec2{std::cos(t) * rx, std::sin(t) * ry});
  }
  return v;
}

// A body-space transform: tilt about the feet, then offset.
struct Xf {
  Vec2 pivot, at;
  float lean = 0, squash = 1, scale = 1;
  Vec2 operator()(Vec2 p) const {
    // The order matters: squash along the untilted vertical, then scale, then tilt, then offset.
    // Because the pivot is at the feet, a squashed or shrunken boss stays on the ground. With
    // scale 0.74, offset (40, 0) and no tilt, the point (128, 178) lies (-92, -240) from the
    // pivot, shrinks to about (-68, -178) and lands near (192, 240).
    p.y = pivot.y + (p.y - pivot.y) * squash;
    return pivot + Rotate((p - pivot) * scale, lean) + at;
  }
  Vec2 operator()(float x, float y) const { return (*this)(Vec2{x, y}); }
  std::vector<Vec2> operator()(const std::vector<Vec2>& v) const {
    std::vector<Vec2> out;
    for (const Vec2& p : v) out.push_back((*this)(p));
    return out;
  }
};

using BodyFn = void (*)(Canvas& body, Canvas& fx, const Pose& p, const Xf& X);

// `scale` shrinks a large boss about its feet and `shift` moves it, so that wings, tail and
// attacks stay inside the texture.
void Compose(Canvas& out, Pose p, BodyFn draw, float scale, float shift) {
  // The shift is added to the offset before the shadow and the transform read it, so both follow.
  // The pose is a by-value copy, so the caller's is unchanged.
  p.at.x += shift;
  // The shadow goes straight onto the output first, which puts it under the body. It follows 60%
  // of the sideways offset and ignores the vertical one, so a jumping boss leaves it on the
  // ground. Only its height has a lower limit: a shadow value of 0.65 at scale 1 gives 97.5 by
  // 10.4.
  FillEllipse(out, {kW * 0.5f + p.at.x * 0.6f, kGround - 4}, 150 * p.shadow * scale, 16 * std::max(0.5f, p.shadow),
              Hex(0x000000, 0.28f * p.fade), 4.0f);
  // The body and its effects are drawn on separate layers so that the tints and the fade reach the
  // body alone. The effects are laid on last and therefore cover the body, whatever order the body
  // function draws them in.
  Canvas body(kW, kH), fx(kW, kH);
  Xf X{{kW * 0.5f, kGround}, p.at, p.lean, p.squash, scale};
  draw(body, fx, p, X);
  if (p.grey > 0) body.Tint(Hex(0x7a7a8a), p.grey);
  // Flashing after the grey tint keeps the flash colour from being drained too.
  Flash(body, p.flashColor, p.flash);
  out.Draw(body, 0, 0, p.fade);
  out.Draw(fx, 0, 0);
}

// Points must already be transformed. The outline width is in texture pixels and does not shrink
// with a boss's scale, and the same goes for radii and stroke widths passed directly to the canvas
// helpers.
void Poly(Canvas& c, const std::vector<Vec2>& pts, const Paint& fill, float ow = 3.5f) {
  OutlinedPolygon(c, pts, fill, Ink(), ow);
}

// Expects a transformed centre. The layers go from back to front: a dark disc 2.5 pixels larger
// that shows as the outline, the iris, the pupil, then the highlight. The round pupil sits left of
// centre, so the eye looks towards the knight.
void Eye(Canvas& c, Vec2 p, float r, Color iris, bool slit = false) {
  FillCircle(c, p, r + 2.5f, Ink());
  FillCircle(c, p, r, Paint::Radial(p, r, Lighten(iris, 0.6f), iris));
  if (slit) FillEllipse(c, p, r * 0.25f, r * 0.85f, Ink());
  else FillCircle(c, p + Vec2{-r * 0.2f, 0}, r * 0.45f, Ink());
  FillCircle(c, p + Vec2{-r * 0.35f, -r * 0.4f}, r * 0.25f, Hex(0xffffff));
}

void Flames(Canvas& fx, Vec2 mouth, float strength, float length, int seed) {
  // Nine puffs run left from the mouth, growing and sinking with distance. The wobble is
  // multiplied by t, so the stream is steady at the mouth and loose at its end. It comes from a
  // sine of index and seed, so a frame looks the same on each run. With strength 1.02 and length
  // 60, the last puff has t = 0.944, lies about 57 pixels left and has a radius of about 43.
  for (int i = 0; i < 9; ++i) {
    const float t = (i + 0.5f) / 9.0f;
    const float wob = std::sin((i + seed) * 2.1f) * 14 * t;
    const Vec2 p = mouth + Vec2{-length * t, wob + t * 30};
    const float r = (10 + 34 * t) * strength;
    FillCircle(fx, p, r, Paint::Radial(p, r, Hex(0xfff2a0, 0.95f), Hex(0xff5a10, 0.0f)), 1.0f, BlendMode::Add);
    FillCircle(fx, p, r * 0.5f, Hex(0xffffff, 0.35f * strength), 1.0f, BlendMode::Add);
  }
}

// --- 101 Dragon -------------------------------------------------------------------
// a: wing angle, b: jaw open, c: neck reach, d: tail sway

void DragonBody(Canvas& c, Canvas& fx, const Pose& p, const Xf& X) {
  // Parts are painted from back to front: far wing, tail, far leg, trunk, near legs, neck, head,
  // near wing. Moving a block changes what overlaps what.
  const Color red = Hex(0xd6403a), dark = Hex(0x8e2430), belly = Hex(0xf4c27a), horn = Hex(0xf5ead0);
  auto wing = [&](float spread, Color col, Vec2 shoulder) {
    // The finger tips turn about the shoulder, the last one by only 60% of the angle, so the wing
    // folds and opens as it swings. The membrane points between the tips are pulled 30 pixels down
    // to give a scalloped edge. This happens in body space, before X applies the tilt and scale.
    const Vec2 tip1 = shoulder + Rotate({40, -150}, spread), tip2 = shoulder + Rotate({130, -120}, spread),
               tip3 = shoulder + Rotate({170, -40}, spread * 0.6f);
    std::vector<Vec2> mem = {shoulder, tip1, Lerp(tip1, tip2, 0.5f) + Vec2{10, 30}, tip2, Lerp(tip2, tip3, 0.5f) + Vec2{-5, 30},
                             tip3, shoulder + Vec2{90, 40}};
    Poly(c, X(mem), MattePaint(col, X(shoulder), X(tip2)));
    for (const Vec2& t : {tip1, tip2, tip3}) OutlinedTaper(c, X(shoulder), X(t), 7, 2.5f, Darken(col, 0.35f), Ink(), 2.0f);
  };
  // The far wing follows at 80% of the angle with its own offset, so the two do not hide each
  // other: a = 0.5 gives 0.25 here and 0.45 for the near wing.
  wing(p.a * 0.8f - 0.15f, Darken(dark, 0.2f), {270, 215});
  // Tail.
  std::vector<Vec2> tail;
  for (int i = 0; i <= 8; ++i) {
    const float t = i / 8.0f;
    // The sway is multiplied by t, so the root stays fixed to the body while the tip moves up to
    // 18 pixels.
    tail.push_back({320 + t * 95, 320 - t * 70 + std::sin(t * 3 + p.d) * 18 * t});
  }
  // Adjoining segments nearly match in width, which makes the chain read as one tapering tail: the
  // first ends at 21.4 and the second starts at 20.8.
  for (size_t i = 1; i < tail.size(); ++i)
    OutlinedTaper(c, X(tail[i - 1]), X(tail[i]), 26 - i * 2.6f, 24 - i * 2.6f, MattePaint(red, X(tail[i]) - Vec2{0, 20}, X(tail[i]) + Vec2{0, 20}), Ink(), 3.0f);
  Poly(c, X(std::vector<Vec2>{tail.back() + Vec2{-6, -4}, tail.back() + Vec2{22, -26}, tail.back() + Vec2{14, 10}}), dark);
  // Far legs, body, near legs.
  OutlinedTaper(c, X(300, 340), X(318, 398), 26, 18, MattePaint(Darken(red, 0.3f), X(290, 340), X(330, 400)), Ink(), 3.0f);
  Poly(c, X(EllipsePts({255, 300}, 100, 72)), MattePaint(red, X(200, 230), X(300, 370)));
  Poly(c, X(EllipsePts({222, 322}, 62, 44)), MattePaint(belly, X(200, 280), X(240, 360)), 2.5f);
  for (int i = 0; i < 4; ++i) StrokePolyline(c, X(std::vector<Vec2>{{180.0f + i * 4, 300.0f + i * 12}, {262.0f - i * 2, 300.0f + i * 12}}), 2.5f, Darken(belly, 0.3f));
  for (float x : {230.0f, 262.0f, 294.0f}) Poly(c, X(std::vector<Vec2>{{x - 12, 232}, {x, 206}, {x + 12, 232}}), horn, 2.5f);
  OutlinedTaper(c, X(280, 345), X(300, 402), 30, 20, MattePaint(red, X(270, 345), X(320, 400)), Ink(), 3.0f);
  OutlinedTaper(c, X(190, 340), X(175, 402), 24, 18, MattePaint(red, X(170, 340), X(200, 400)), Ink(), 3.0f);
  for (float fx0 : {162.0f, 288.0f})
    for (int k = 0; k < 3; ++k) Poly(c, X(std::vector<Vec2>{{fx0 + k * 10, 404}, {fx0 - 6 + k * 10, 418}, {fx0 + 6 + k * 10, 412}}), horn, 2.0f);
  // Neck and head.
  const Vec2 head = Vec2{128 - p.c * 40, 178 + p.c * 30};
  // The head position carries the neck reach, and the jaw, horns, teeth, eye and flames are placed
  // relative to it. A reach of 0 puts it at (128, 178), 0.45 at (110, 191.5) and -0.6 at (152,
  // 160).
  OutlinedTaper(c, X(215, 250), X(head + Vec2{20, 20}), 40, 26, MattePaint(red, X(150, 200), X(230, 260)), Ink(), 3.0f);
  const float jaw = p.b;
  // The jaw turns with b about the head point. It is drawn before the upper skull, which covers
  // the hinge.
  Poly(c, X(Place({{10, 8}, {-40, 14}, {-78, 20}, {-74, 30}, {-30, 36}, {18, 30}}, head, jaw * 0.6f)), MattePaint(dark, X(head), X(head + Vec2{0, 36})));
  Poly(c, X(std::vector<Vec2>{head + Vec2{30, -30}, head + Vec2{54, -64}, head + Vec2{38, -22}}), horn, 2.5f);
  Poly(c, X(std::vector<Vec2>{head + Vec2{14, -32}, head + Vec2{22, -72}, head + Vec2{2, -28}}), horn, 2.5f);
  Poly(c, X(std::vector<Vec2>{head + Vec2{38, -18}, head + Vec2{-8, -34}, head + Vec2{-50, -18}, head + Vec2{-86, -4},
                               head + Vec2{-84, 12}, head + Vec2{-40, 16}, head + Vec2{30, 26}}),
       MattePaint(red, X(head + Vec2{0, -34}), X(head + Vec2{0, 26})));
  for (int k = 0; k < 4; ++k)  // teeth
    FillPolygon(c, X(std::vector<Vec2>{head + Vec2{-78.0f + k * 12, 12}, head + Vec2{-72.0f + k * 12, 22}, head + Vec2{-68.0f + k * 12, 12}}), horn);
  FillCircle(c, X(head + Vec2{-78, -4}), 3, Ink());
  Eye(c, X(head + Vec2{-6, -14}), 8, Hex(0xffd23a), true);
  wing(p.a - 0.05f, red, {250, 225});
  // The strength of the effect sets both puff size and reach, so a value of 1.2 gives strength
  // 1.02 and length 60. The flames start at the tip of the snout and follow the neck.
  if (p.fx > 0) Flames(fx, X(head + Vec2{-86, 14}), p.fx * 0.85f, 30 + p.fx * 25, 1);
}

// --- 102 Golem ----------------------------------------------------------------------
// a: front arm reach (punch), b: arms raised (slam), c: crumble, d: eye glow

void GolemBody(Canvas& c, Canvas& fx, const Pose& p, const Xf& X) {
  const Color stone = Hex(0x9a8f84), dark = Hex(0x6a625c), moss = Hex(0x6aa84a), rune = Hex(0x5ff0ff);
  const float cr = p.c;
  auto rock = [&](std::vector<Vec2> pts, Vec2 drop, Color col) {
    // `drop` is how far this rock has moved when the crumble value reaches 1. The points are a
    // by-value copy, and the bounds are taken after the move, so the shading travels with the
    // rock.
    for (Vec2& q : pts) q = q + drop * cr;
    Poly(c, X(pts), MattePaint(col, X(BoundsOf(pts).x0, BoundsOf(pts).y0), X(BoundsOf(pts).x1, BoundsOf(pts).y1)));
  };
  // Back arm.
  const Vec2 shB{290, 200};
  // With b = 0 the hand hangs 120 pixels below the shoulder; with b = 1 it is 110 above it.
  const Vec2 handB = shB + Vec2{10 - p.b * 30, 120 - p.b * 230};
  rock({shB + Vec2{-26, -20}, shB + Vec2{30, -24}, handB + Vec2{36, -10}, handB + Vec2{26, 36}, handB + Vec2{-30, 30}, shB + Vec2{-20, 30}},
       {30, 60}, Darken(stone, 0.3f));
  // Legs.
  rock({{170, 320}, {220, 320}, {226, 412}, {160, 416}}, {-20, 10}, dark);
  rock({{250, 320}, {300, 320}, {312, 414}, {244, 416}}, {20, 10}, dark);
  // Torso.
  rock({{150, 190}, {200, 150}, {290, 150}, {330, 200}, {320, 300}, {280, 336}, {180, 336}, {140, 290}}, {0, 60}, stone);
  // The moss and rune lines are not drawn through `rock`, so they add the torso's 60-pixel drop
  // themselves. Change that drop in both places. The runes also fade out: at a crumble of 0.45
  // they have dropped 27 pixels and their opacity is 0.495.
  FillPolygon(c, X(std::vector<Vec2>{{170.0f, 180 + cr * 60}, {220.0f, 160 + cr * 60}, {230.0f, 200 + cr * 60}, {180.0f, 215 + cr * 60}}), moss);
  StrokePolyline(c, X(std::vector<Vec2>{{230.0f, 230 + cr * 60}, {250.0f, 260 + cr * 60}, {236.0f, 290 + cr * 60}}), 5, WithAlpha(rune, 0.9f * (1 - cr)));
  StrokePolyline(c, X(std::vector<Vec2>{{250.0f, 260 + cr * 60}, {280.0f, 256 + cr * 60}}), 5, WithAlpha(rune, 0.9f * (1 - cr)));
  // Head.
  rock({{196, 100}, {260, 96}, {272, 150}, {250, 172}, {200, 170}, {186, 140}}, {-40, 200}, stone);
  FillPolygon(c, X(std::vector<Vec2>{{200.0f, 96 + cr * 200}, {258.0f, 92 + cr * 200}, {254.0f, 108 + cr * 200}, {206.0f, 112 + cr * 200}}), moss);
  // The crumble dims the eyes on top of what the pose asks for. GolemPose also lowers d while
  // dying, so at a crumble of 0.45 the glow is 0.55 * 0.55, about 0.3.
  const float glow = p.d * (1 - cr);
  for (const Vec2 e : {Vec2{212, 134}, Vec2{242, 132}}) {
    // The eyes repeat the head's own drop so that they stay in its face while it falls.
    const Vec2 q = X(e + Vec2{-40, 200} * cr);
    FillCircle(c, q, 8, Ink());
    FillCircle(c, q, 6, Mix(Hex(0x203040), rune, glow));
    if (glow > 0) FillCircle(fx, q, 22, Paint::Radial(q, 22, WithAlpha(rune, 0.8f * glow), WithAlpha(rune, 0)), 1.0f, BlendMode::Add);
  }
  // Front arm: shoulder boulder, arm, big fist.
  const Vec2 shF{170, 196};
  // Both attacks move the same fist from its rest at (150, 326): a = 1 punches it forward to (40,
  // 256), and b = 1 lifts it to (140, 76).
  const Vec2 fist = shF + Vec2{-20 - p.a * 110 - p.b * 10, 130 - p.a * 70 - p.b * 250};
  // The arm is drawn before the fist and shoulder boulders, which hide its ends.
  rock({shF + Vec2{20, -20}, shF + Vec2{-10, 24}, fist + Vec2{20, -20}, fist + Vec2{30, 20}}, {-40, 60}, Darken(stone, 0.1f));
  rock({fist + Vec2{-36, -30}, fist + Vec2{30, -34}, fist + Vec2{40, 24}, fist + Vec2{0, 42}, fist + Vec2{-40, 26}}, {-50, 44}, stone);
  rock({shF + Vec2{-40, -36}, shF + Vec2{30, -40}, shF + Vec2{44, 10}, shF + Vec2{-10, 36}, shF + Vec2{-46, 6}}, {-30, 110}, stone);
  FillPolygon(c, X(std::vector<Vec2>{shF + Vec2{-34, -32} + Vec2{-30, 110} * cr, shF + Vec2{20, -36} + Vec2{-30, 110} * cr,
                                     shF + Vec2{10, -20} + Vec2{-30, 110} * cr}),
              moss);
  if (p.fx > 0) {  // impact dust and rock shards
    for (int i = 0; i < 7; ++i) {
      // The dust is placed under the fist in body space, so it appears wherever the arm ends up.
      // The remainder by 3 staggers the puffs in height.
      const Vec2 q = X(fist + Vec2{-30.0f + i * 14, 40});
      FillCircle(fx, q + Vec2{0, -10.0f * (i % 3)}, 26 * p.fx, Paint::Radial(q, 26 * p.fx, Hex(0xe8dcc8, 0.8f), Hex(0xe8dcc8, 0)));
    }
    for (int i = 0; i < 5; ++i) {
      // The shard offsets are added after the transform and multiplied by the strength, so a
      // stronger hit throws them further, whatever the body's tilt.
      const Vec2 q = X(fist) + Vec2{-40.0f - i * 18, -30.0f + (i % 2) * 24} * p.fx;
      OutlinedPolygon(fx, RegularPolygon(q, 7, 4, i * 0.7f), stone, Ink(), 2.0f);
    }
  }
}

// --- 103 Slime king ------------------------------------------------------------------
// a: crown tilt / drop, b: eyes closed, c: melt, d: mouth open

void SlimeBody(Canvas& c, Canvas& fx, const Pose& p, const Xf& X) {
  const Color gel = Hex(0x46b8f0), deep = Hex(0x1f6fc8);
  const float melt = p.c;
  // Melting lowers, widens and flattens the blob together, so it turns into a puddle. Its centre
  // goes from y = 330 to 387 at a melt of 0.95, its half width from 150 to 207 and its height
  // radius from 110 to about 37.
  const Vec2 centre{220, 330 + melt * 60};
  const float rx = 150 + melt * 60, ry = 110 * (1 - melt * 0.7f);
  std::vector<Vec2> blob;
  for (int i = 0; i < 40; ++i) {
    const float t = 2 * kPi * i / 40;
    float y = std::sin(t) * ry;
    if (y > 0) y *= 0.55f;  // flat bottom
    // On the upper half this lowers the outline by up to 10 pixels at the sides and by nothing at
    // the top, because the sixth power of the cosine fades quickly away from the sides.
    blob.push_back(centre + Vec2{std::cos(t) * rx, y - (std::sin(t) < 0 ? std::pow(std::abs(std::cos(t)), 6.0f) * -10 : 0)});
  }
  const float bottom = centre.y + ry * 0.55f;
  Poly(c, X(blob), Paint::Linear(X(centre + Vec2{0, -ry}), X(centre + Vec2{0, ry * 0.55f}), {{0, Lighten(gel, 0.4f)}, {0.6f, gel}, {1, deep}}), 4.0f);
  FillEllipse(c, X(centre + Vec2{-60, -ry * 0.55f}), 40, 18 * (1 - melt * 0.7f), Hex(0xffffff, 0.6f));
  FillCircle(c, X(centre + Vec2{-100, -ry * 0.25f}), 9 * (1 - melt), Hex(0xffffff, 0.7f));
  // Face.
  if (melt < 0.9f) {
    for (float dx : {-70.0f, 0.0f}) {
      const Vec2 e = X(centre + Vec2{dx - 20, -ry * 0.2f});
      // A threshold, not a blend: above 0.5 the eyes are drawn as closed arcs, otherwise fully
      // open.
      if (p.b > 0.5f) StrokeArc(c, e, 12, 5, kPi * 1.1f, kPi * 1.9f, Ink());
      else Eye(c, e, 15, Hex(0x1a2a5a));
    }
    const Vec2 m = X(centre + Vec2{-55, ry * 0.18f});
    if (p.d > 0) {
      FillEllipse(c, m, 24, 10 + 16 * p.d, Ink());
      FillEllipse(c, m + Vec2{0, 6 * p.d}, 14, 6 * p.d, Hex(0xe8507a));
    } else {
      StrokeArc(c, m, 18, 5, kPi * 0.15f, kPi * 0.85f, Ink());
    }
  }
  // Crown.
  const Vec2 cb = centre + Vec2{-10, -ry + 6} + Vec2{p.a * -90, p.a * (bottom - centre.y + ry - 64)};
  // The crown rests 6 pixels below the top of the blob when a is 0. At a = 1 the height terms
  // cancel and it lies 58 pixels above the blob's lower edge and 90 further left, however far the
  // slime has melted. The tilt goes from -0.2 to -1.4 over the same range.
  const float tilt = -0.2f - p.a * 1.2f;
  // Crown, band and gems use the same base point and tilt, so they move as one piece.
  const std::vector<Vec2> crown = Place({{-50, 0}, {-56, -52}, {-28, -26}, {0, -66}, {28, -26}, {56, -52}, {50, 0}}, cb, tilt);
  Poly(c, X(crown), MetalPaint(Hex(0xf2c14e), X(crown[1]), X(crown[5])), 3.0f);
  const std::vector<Vec2> band = Place({{-52, -12}, {52, -12}, {52, 6}, {-52, 6}}, cb, tilt);
  Poly(c, X(band), MetalPaint(Hex(0xe0a830), X(band[0]), X(band[3])), 3.0f);
  for (int k = -1; k <= 1; ++k) {
    const Vec2 g = X(cb + Rotate({k * 30.0f, -3}, tilt));
    FillCircle(c, g, 6.5f, Ink());
    FillCircle(c, g, 5, GemPaint(k == 0 ? Hex(0xe8384a) : Hex(0x34d27a), g, 5));
  }
  if (p.fx > 0) {  // slime splashes
    for (int i = 0; i < 6; ++i) {
      const Vec2 q = X(centre + Vec2{-170.0f - i * 16, -20.0f + std::sin(i * 1.7f) * 50}) ;
      // The strength changes the size of the drops but not their positions. At full strength the
      // radii repeat as 8, 13 and 18.
      const float r = (8 + (i % 3) * 5) * p.fx;
      OutlinedCircle(fx, q, r, Paint::Radial(q - Vec2{r * 0.3f, r * 0.3f}, r * 1.4f, Lighten(gel, 0.5f), gel), Ink(), 2.5f);
    }
  }
}

// --- 104 Demon ------------------------------------------------------------------------
// a: trident arm (0 rest, 1 thrust, -1 raised), b: wings spread, c: orb hand raised, d: crouch

void DemonBody(Canvas& c, Canvas& fx, const Pose& p, const Xf& X) {
  const Color skin = Hex(0x7a4ad0), darkSkin = Hex(0x4a2a8a), wingCol = Hex(0x3a1f5a), horn = Hex(0xf0e2c0), gold = Hex(0xf0c040);
  // Crouching lowers the parts above the hips by up to 20 pixels and the knees by half of that,
  // while the feet stay put. A new upper-body part has to add it as well.
  const float crouch = p.d * 20;
  // Wings behind.
  for (float side : {1.0f, -1.0f}) {
    const Vec2 root{side > 0 ? 260.0f : 232.0f, 170 + crouch};
    // `side` mirrors the offsets and the rotation, so the wings open evenly. With b = 1 the spread
    // is 0.8 and the first tip turns by 0.32 radians, the second by 0.24. The lowest tip does not
    // turn.
    const float spread = 0.3f + p.b * 0.5f;
    const Vec2 t1 = root + Rotate({side * 70, -120}, side * spread * 0.4f), t2 = root + Rotate({side * 160, -70}, side * spread * 0.3f),
               t3 = root + Vec2{side * 150, 40};
    Poly(c, X(std::vector<Vec2>{root, t1, Lerp(t1, t2, 0.5f) + Vec2{-side * 8, 26}, t2, Lerp(t2, t3, 0.5f) + Vec2{-side * 20, 10}, t3,
                                 root + Vec2{side * 30, 60}}),
         MattePaint(side > 0 ? wingCol : Darken(wingCol, 0.25f), X(root), X(t2)));
    for (const Vec2& t : {t1, t2, t3}) OutlinedTaper(c, X(root), X(t), 6, 2, Darken(wingCol, 0.4f), Ink(), 2.0f);
  }
  // Legs (digitigrade).
  for (float side : {1.0f, 0.0f}) {
    // Here `side` is 1 or 0, not -1, giving x = 260 and then 200. The darker leg is drawn first
    // and falls behind the other.
    const float x = 200 + side * 60;
    const Color col = side > 0 ? Darken(skin, 0.25f) : skin;
    OutlinedTaper(c, X(x, 290 + crouch), X(x - 14, 345 + crouch * 0.5f), 24, 16, MattePaint(col, X(x - 20, 290), X(x + 20, 340)), Ink(), 3.0f);
    OutlinedTaper(c, X(x - 14, 345 + crouch * 0.5f), X(x + 6, 400), 16, 11, MattePaint(col, X(x - 20, 340), X(x + 20, 400)), Ink(), 3.0f);
    Poly(c, X(std::vector<Vec2>{{x - 18, 396}, {x + 20, 396}, {x + 26, 416}, {x - 26, 416}}), Hex(0x2a1a3a), 2.5f);
  }
  // Torso and loincloth.
  Poly(c, X(std::vector<Vec2>{{180, 170 + crouch}, {300, 166 + crouch}, {290, 240 + crouch}, {268, 296 + crouch}, {206, 296 + crouch}, {186, 240 + crouch}}),
       MattePaint(skin, X(180, 170), X(300, 296)));
  StrokePolyline(c, X(std::vector<Vec2>{{236.0f, 200 + crouch}, {240.0f, 260 + crouch}}), 2.5f, Darken(skin, 0.35f));
  for (float y : {228.0f, 250.0f}) StrokePolyline(c, X(std::vector<Vec2>{{214.0f, y + crouch}, {266.0f, y + crouch}}), 2.0f, Darken(skin, 0.3f));
  Poly(c, X(std::vector<Vec2>{{200, 286 + crouch}, {276, 286 + crouch}, {262, 330 + crouch}, {238, 316 + crouch}, {214, 330 + crouch}}), Hex(0x8a1a2a), 3.0f);
  Poly(c, X(std::vector<Vec2>{{196, 280 + crouch}, {280, 280 + crouch}, {280, 294 + crouch}, {196, 294 + crouch}}), MetalPaint(gold, X(196, 280), X(196, 294)), 2.5f);
  // Back arm holding the orb.
  const Vec2 shB{284, 184 + crouch};
  // c lifts the hand from 80 pixels below the shoulder to 90 above it.
  const Vec2 handB = shB + Vec2{20 - p.c * 40, 80 - p.c * 170};
  OutlinedTaper(c, X(shB), X(handB), 17, 12, MattePaint(darkSkin, X(shB), X(handB)), Ink(), 3.0f);
  if (p.c > 0) {
    const Vec2 orb = X(handB + Vec2{0, -30});
    // c sets the size of the orb and the effect strength sets its glow. The first casting frame
    // (0.3 and 0.1) has an orb radius of 7.2 in a glow of 26; at 1 and 1.1 they are 24 and 86.
    FillCircle(fx, orb, 60 * p.fx + 20, Paint::Radial(orb, 60 * p.fx + 20, Hex(0xd080ff, 0.8f), Hex(0x8020ff, 0)), 1.0f, BlendMode::Add);
    OutlinedCircle(c, orb, 24 * p.c, Paint::Radial(orb - Vec2{6, 6}, 30, Hex(0xf4d8ff), Hex(0x6a1ab8)), Ink(), 3.0f);
  }
  // Head.
  const Vec2 head{226, 128 + crouch};
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> h = {head + Vec2{side * 18 - 4, -26}, head + Vec2{side * 26 - 4, -14}};
    for (const Vec2& q : Bezier(head + Vec2{side * 40 - 4, -30}, head + Vec2{side * 56, -64}, head + Vec2{side * 30, -90}, 6)) h.push_back(q);
    Poly(c, X(h), MattePaint(horn, X(head + Vec2{0, -90}), X(head)), 2.5f);
  }
  Poly(c, X(EllipsePts(head, 40, 44)), MattePaint(skin, X(head + Vec2{-40, -44}), X(head + Vec2{40, 44})));
  Poly(c, X(std::vector<Vec2>{head + Vec2{-44, -4}, head + Vec2{-34, -12}, head + Vec2{-30, 4}}), Darken(skin, 0.1f), 2.0f);
  for (float dx : {-24.0f, 2.0f}) {
    // The eye centre is transformed, but the shape around it is in texture pixels and keeps its
    // size and angle when the body tilts.
    const Vec2 e = X(head + Vec2{dx, -4});
    FillPolygon(c, {e + Vec2{-10, -4}, e + Vec2{10, 0}, e + Vec2{-8, 6}}, Hex(0xffe040));
    FillCircle(fx, e, 14, Paint::Radial(e, 14, Hex(0xffe040, 0.6f), Hex(0xffe040, 0)), 1.0f, BlendMode::Add);
  }
  StrokePolyline(c, X(std::vector<Vec2>{head + Vec2{-30, 22}, head + Vec2{-10, 26}, head + Vec2{8, 20}}), 3.0f, Ink());
  FillPolygon(c, X(std::vector<Vec2>{head + Vec2{-24, 22}, head + Vec2{-20, 32}, head + Vec2{-16, 23}}), Hex(0xffffff));
  // Front arm with the trident.
  const Vec2 shF{190, 186 + crouch};
  // The sign of a selects the gesture. From a rest of (-30, 70) relative to the shoulder, a = 1
  // thrusts the hand to (-70, 30) and a = -1 raises it to (-10, -100).
  const Vec2 handF = p.a >= 0 ? shF + Vec2{-30 - p.a * 40, 70 - p.a * 40} : shF + Vec2{-10, -100 * -p.a};
  const float ang = p.a >= 0 ? -p.a * 0.5f : kPi * 0.5f * -p.a;  // trident direction: tilted forward or raised
  // For a = -1 the turn is 1.1 - 0.9, about 0.2 radians; for a = 1 it is -0.35.
  const Vec2 dir = Rotate({-1, -0.35f}, ang * 0.7f + (p.a < 0 ? 0.9f * p.a : 0));
  // Only the hand goes through the transform. The shaft, prongs and crossbar are built from it in
  // texture space, so the trident keeps its length and angle whatever the body's scale and lean.
  const Vec2 butt = X(handF) - dir * 70, tip = X(handF) + dir * 78;
  OutlinedCapsule(c, butt, tip, 5, MetalPaint(Hex(0x4a4a5a), butt, tip), Ink(), 2.5f);
  const Vec2 n{-dir.y, dir.x};
  for (float s : {-1.0f, 0.0f, 1.0f}) {
    // The outer prongs stand 18 pixels to either side, start 8 further back and are 24 long
    // against 34 for the middle one. The crossbar is drawn afterwards to cover their bases.
    const Vec2 base = tip + n * (s * 18) - dir * (s != 0 ? 8 : 0);
    Poly(c, {base - n * 5, base + dir * (s == 0 ? 34 : 24), base + n * 5}, MetalPaint(Hex(0xd8dce8), base - n * 5, base + n * 5), 2.5f);
  }
  OutlinedCapsule(c, tip - n * 22, tip + n * 22, 5, MetalPaint(gold, tip - n * 22, tip + n * 22), Ink(), 2.5f);
  OutlinedTaper(c, X(shF), X(handF), 18, 13, MattePaint(skin, X(shF), X(handF)), Ink(), 3.0f);
  OutlinedCircle(c, X(handF), 13, skin, Ink(), 3.0f);
  // The orb and the thrust share the same strength field. Testing c keeps the sparkle out of the
  // orb attack; the exact comparison works because the other motions leave c at its default of 0.
  if (p.fx > 0 && p.c == 0) {  // thrust sparkle at the tip
    FillCircle(fx, tip + dir * 40, 40 * p.fx, Paint::Radial(tip + dir * 40, 40 * p.fx, Hex(0xe0b0ff, 0.9f), Hex(0x8040ff, 0)), 1.0f, BlendMode::Add);
    Sparkle(fx, tip + dir * 40, 26 * p.fx, Hex(0xffffff));
  }
}

// --- 105 Storm bird -------------------------------------------------------------------
// a: wing angle, b: beak open, c: dive, d: tail spread

void BirdBody(Canvas& c, Canvas& fx, const Pose& p, const Xf& X) {
  const Color plume = Hex(0x2fa88a), back = Hex(0x1d6a6a), chest = Hex(0xf2e6c0), beak = Hex(0xf6b830);
  const Vec2 body{236, 240};
  auto wing = [&](float angle, Color col, Vec2 shoulder) {
    std::vector<Vec2> feathers;
    // Six feathers fan out from nearly upright to nearly level, each lighter than the one before.
    // Their bases turn by half the wing angle, so the tips swing further. The polygon drawn after
    // the loop covers the bases.
    for (int i = 0; i < 6; ++i) {
      const float t = i / 5.0f;
      const Vec2 tip = shoulder + Rotate({40 + t * 150, -170 + t * 150}, angle);
      const Vec2 base = shoulder + Rotate({20 + t * 80, -30 + t * 50}, angle * 0.5f);
      Poly(c, X(std::vector<Vec2>{base + Vec2{-14, 0}, tip, base + Vec2{16, 10}}), MattePaint(Lighten(col, 0.1f * i), X(base), X(tip)), 2.5f);
    }
    Poly(c, X(std::vector<Vec2>{shoulder + Vec2{-10, 10}, shoulder + Rotate({30, -90}, angle), shoulder + Rotate({130, -50}, angle),
                                 shoulder + Vec2{80, 30}}),
         MattePaint(col, X(shoulder), X(shoulder + Vec2{100, -60})));
  };
  wing(p.a * 0.7f - 0.2f, Darken(back, 0.3f), body + Vec2{30, -40});
  // Tail feathers.
  for (int i = 0; i < 4; ++i) {
    // With d = 0 the four feathers sit at -0.3, -0.1, 0.1 and 0.3 radians. A larger d widens the
    // steps while the first feather keeps its angle.
    const float spread = -0.3f + i * (0.2f + p.d * 0.1f);
    const Vec2 root = body + Vec2{70, 10};
    Poly(c, X(std::vector<Vec2>{root + Vec2{0, -10}, root + Rotate({120, -10}, spread), root + Rotate({110, 20}, spread), root + Vec2{0, 14}}),
         MattePaint(i % 2 ? plume : back, X(root), X(root + Vec2{110, 0})), 2.5f);
  }
  // Talons.
  for (float dx : {-20.0f, 20.0f}) {
    const Vec2 leg = body + Vec2{dx, 70};
    OutlinedCapsule(c, X(leg), X(leg + Vec2{-6, 56}), 7, beak, Ink(), 2.5f);
    for (int k = 0; k < 3; ++k) OutlinedTaper(c, X(leg + Vec2{-6, 56}), X(leg + Vec2{-28.0f + k * 14, 74}), 5, 2, Hex(0x3a3020), Ink(), 2.0f);
  }
  Poly(c, X(EllipsePts(body, 96, 74)), MattePaint(plume, X(body + Vec2{0, -74}), X(body + Vec2{0, 74})));
  Poly(c, X(EllipsePts(body + Vec2{-40, 16}, 56, 50)), MattePaint(chest, X(body + Vec2{-40, -30}), X(body + Vec2{-40, 66})), 2.5f);
  for (int i = 0; i < 3; ++i)
    StrokeArc(c, X(body + Vec2{-40.0f, 0.0f + i * 16}), 26, 2.5f, kPi * 0.2f, kPi * 0.8f, Darken(chest, 0.3f));
  // Head with crest and hooked beak.
  const Vec2 head = body + Vec2{-96, -66};
  for (int i = 0; i < 3; ++i)
    Poly(c, X(std::vector<Vec2>{head + Vec2{10, -20}, head + Vec2{60.0f + i * 10, -70.0f + i * 22}, head + Vec2{30, -6}}), MattePaint(Hex(0xf25a3a), X(head), X(head + Vec2{60, -60})), 2.5f);
  Poly(c, X(EllipsePts(head, 44, 38)), MattePaint(plume, X(head + Vec2{0, -38}), X(head + Vec2{0, 38})));
  Poly(c, X(Place({{-30, 8}, {-66, 14}, {-50, 26}, {-24, 24}}, head, -p.b * 0.5f)), MattePaint(Darken(beak, 0.15f), X(head), X(head + Vec2{-60, 20})), 2.5f);
  Poly(c, X(std::vector<Vec2>{head + Vec2{-26, -14}, head + Vec2{-70, -8}, head + Vec2{-80, 14}, head + Vec2{-66, 10}, head + Vec2{-30, 12}}),
       MattePaint(beak, X(head + Vec2{-40, -14}), X(head + Vec2{-40, 14})), 2.5f);
  Eye(c, X(head + Vec2{-8, -6}), 9, Hex(0xff5a2a));
  wing(p.a - 0.05f, back, body + Vec2{10, -30});
  if (p.fx > 0) {  // gust
    for (int i = 0; i < 4; ++i) {
      // Four arcs in front of the bird, each 40 pixels lower and 10 further left than the last,
      // open towards the body. The strength affects only their opacity, not their size or place.
      const Vec2 ctr = X(body + Vec2{-200.0f - i * 10, -60.0f + i * 40});
      StrokeArc(fx, ctr, 40.0f + i * 6, 8, kPi * 0.6f, kPi * 1.4f, WithAlpha(Hex(0xe8fff8), 0.8f * p.fx), 2.0f, BlendMode::Add);
    }
  }
}

// --- 106 Skeleton lord --------------------------------------------------------------
// a: sword arm (0 rest, 1 swing down, -1 raised), b: jaw open, c: collapse, d: aura

void SkeletonBody(Canvas& c, Canvas& fx, const Pose& p, const Xf& X) {
  const Color bone = Hex(0xf2ead6), boneDark = Hex(0xc8bc9c), cloak = Hex(0x4a2a6a), gold = Hex(0xf0c040);
  const float cr = p.c;
  // Collapse helper: moves a point by the share k of its way down to y = 398 and spreads it away
  // from the centre line by up to 30%. Higher bones get a larger k so that they fall into a heap
  // near the feet. The skull at (220, 128) with k = 0.95 sinks to about y = 256 at half collapse
  // and 384.5 at full.
  auto drop = [&](Vec2 q, float k) { return q + Vec2{(q.x - 220) * 0.3f * cr, (kGround - 20 - q.y) * cr * k}; };
  if (p.d > 0) {
    // The aura is on the effects layer, so it glows over the body although it is drawn first. d
    // changes its opacity, not its radius.
    const Vec2 a = X(220, 250);
    FillCircle(fx, a, 180, Paint::Radial(a, 180, Hex(0x8a3aff, 0.35f * p.d), Hex(0x8a3aff, 0)), 1.0f, BlendMode::Add);
  }
  // Cloak behind.
  if (cr < 0.8f) {
    // The shoulders of the cloak fall with k = 0.8 and the hem with 0.2, so it sags from the top.
    // The hem alternates between y = 404 and 380 for a ragged edge. From a collapse of 0.8 the
    // cloak is gone, which in the death motion means the last two frames.
    std::vector<Vec2> cl = {drop({180, 160}, 0.8f), drop({280, 160}, 0.8f), drop({320, 400}, 0.2f)};
    for (int i = 0; i < 6; ++i) cl.push_back(drop({310.0f - i * 26, (i % 2 ? 380.0f : 404.0f)}, 0.2f));
    cl.push_back(drop({150, 396}, 0.2f));
    Poly(c, X(cl), MattePaint(cloak, X(200, 160), X(260, 400)));
  }
  // Legs.
  for (float dx : {-26.0f, 26.0f}) {
    OutlinedCapsule(c, X(drop({220 + dx, 300}, 0.6f)), X(drop({214 + dx, 356}, 0.5f)), 7, bone, Ink(), 2.5f);
    OutlinedCapsule(c, X(drop({214 + dx, 356}, 0.5f)), X(drop({218 + dx, 406}, 0.2f)), 6, bone, Ink(), 2.5f);
    Poly(c, X(std::vector<Vec2>{drop({196 + dx, 404}, 0.1f), drop({230 + dx, 404}, 0.1f), drop({232 + dx, 416}, 0.1f), drop({190 + dx, 416}, 0.1f)}), boneDark, 2.5f);
  }
  // Pelvis, spine, ribs.
  Poly(c, X(std::vector<Vec2>{drop({188, 286}, 0.6f), drop({252, 286}, 0.6f), drop({244, 310}, 0.6f), drop({196, 310}, 0.6f)}), MattePaint(bone, X(200, 286), X(200, 310)), 2.5f);
  OutlinedCapsule(c, X(drop({220, 180}, 0.8f)), X(drop({220, 290}, 0.6f)), 6, boneDark, Ink(), 2.5f);
  for (int i = 0; i < 4; ++i) {
    const Vec2 ctr = drop({220, 196.0f + i * 22}, 0.7f);
    const float r = 40 - i * 4;
    // The ribs are outlined by drawing a wide dark arc under a narrower bone one: widths of 11 and
    // 6 leave 2.5 pixels of outline on each side.
    StrokeArc(c, X(ctr), r, 11, kPi * 0.05f, kPi * 0.95f, Ink());
    StrokeArc(c, X(ctr), r, 6, kPi * 0.08f, kPi * 0.92f, bone);
  }
  // Shoulder plates.
  for (float dx : {-46.0f, 46.0f})
    Poly(c, X(EllipsePts(drop({220 + dx, 178}, 0.8f), 26, 16, 16)), MetalPaint(Hex(0x5a5a6a), X(220 + dx - 26, 170), X(220 + dx + 26, 190)), 3.0f);
  // Skull with crown.
  const Vec2 skull = drop({220, 128}, 0.95f);
  // Jaw, teeth, eye sockets and nose are offsets from the already dropped skull point, so they
  // fall with it without calling `drop` again.
  Poly(c, X(EllipsePts(skull, 38, 36)), MattePaint(bone, X(skull + Vec2{0, -36}), X(skull + Vec2{0, 36})));
  Poly(c, X(Place({{-22, 20}, {18, 20}, {16, 36}, {-20, 36}}, skull, p.b * 0.3f)), MattePaint(boneDark, X(skull), X(skull + Vec2{0, 36})), 2.5f);
  for (int k = 0; k < 4; ++k) StrokePolyline(c, X(std::vector<Vec2>{skull + Vec2{-16.0f + k * 10, 22}, skull + Vec2{-16.0f + k * 10, 32}}), 2.0f, Ink());
  for (float dx : {-20.0f, 6.0f}) {
    const Vec2 e = X(skull + Vec2{dx, 0});
    FillEllipse(c, e, 10, 12, Ink());
    // The red eyes go out once half collapsed. The third death frame has exactly 0.5 and is
    // already dark.
    if (cr < 0.5f) {
      FillCircle(c, e, 4, Hex(0xff4030));
      FillCircle(fx, e, 16, Paint::Radial(e, 16, Hex(0xff4030, 0.7f), Hex(0xff4030, 0)), 1.0f, BlendMode::Add);
    }
  }
  FillPolygon(c, X(std::vector<Vec2>{skull + Vec2{-10, 12}, skull + Vec2{-4, 20}, skull + Vec2{-14, 20}}), Ink());
  const Vec2 cb = skull + Vec2{0, -30} + Vec2{-60, 250} * cr;
  Poly(c, X(Place({{-30, 4}, {-34, -30}, {-16, -14}, {0, -38}, {16, -14}, {34, -30}, {30, 4}}, cb, cr * 1.2f)), MetalPaint(gold, X(cb + Vec2{-34, 0}), X(cb + Vec2{34, 0})), 3.0f);
  FillCircle(c, X(cb + Vec2{0, -6}), 5, Hex(0xa02040));
  // Sword arm.
  const Vec2 sh = drop({176, 182}, 0.8f);
  const float swing = p.a;
  // As with the demon's trident, the sign selects the gesture: relative to the shoulder, a = 1
  // puts the hand at (-70, 50) and a = -1 at (-10, -90).
  const Vec2 hand = sh + (swing >= 0 ? Vec2{-40 - swing * 30, 60 - swing * 10} : Vec2{-10, -90 * -swing});
  OutlinedCapsule(c, X(sh), X(hand), 7, bone, Ink(), 2.5f);
  const float ang = swing >= 0 ? -1.25f + swing * 1.5f : -2.0f + swing * 0.9f;  // blade direction on screen
  const Vec2 dir{std::cos(ang), std::sin(ang)}, n{-dir.y, dir.x};
  // From here the sword is built in texture space from the transformed hand, so its 165-pixel
  // length and its angle do not follow the body's scale or lean.
  const Vec2 hilt = X(hand), tip = hilt + dir * 165;
  if (p.fx > 0) {
    // The trail ends at the blade's current angle and reaches back by 1.2 radians times the
    // strength. Halving the strength therefore both shortens and fades it.
    StrokeArc(fx, hilt, 150, 40, ang - 1.2f * p.fx, ang, WithAlpha(Hex(0xc080ff), 0.5f * p.fx), 8.0f, BlendMode::Add);
  }
  // The blade starts 16 pixels from the hand, is 22 wide and narrows to a point over its last 24.
  // The guard, grip and hand follow so that they cover its root.
  Poly(c, {hilt + dir * 16 + n * 11, tip - dir * 24 + n * 11, tip, tip - dir * 24 - n * 11, hilt + dir * 16 - n * 11},
       MetalPaint(Hex(0x6a6a80), hilt + n * 11, hilt - n * 11), 3.0f);
  StrokePolyline(c, {hilt + dir * 24, tip - dir * 30}, 3, Hex(0xc080ff, 0.8f));
  OutlinedCapsule(c, hilt - n * 26 + dir * 12, hilt + n * 26 + dir * 12, 5, MetalPaint(gold, hilt - n * 26, hilt + n * 26), Ink(), 2.5f);
  OutlinedCapsule(c, hilt - dir * 20, hilt + dir * 8, 5, Hex(0x3a2a2a), Ink(), 2.5f);
  OutlinedCircle(c, X(hand), 9, bone, Ink(), 2.5f);
}

// --- Motions -------------------------------------------------------------------------

struct Boss {
  int id;
  const char* name;
  // Size and sideways shift handed to Compose. They keep wide bosses inside the shared texture:
  // the dragon uses 0.74 and 40, while the golem needs neither.
  float scale, shift;
  BodyFn body;
  std::vector<MotionDef> motions;
  // Called with a motion type and a frame index. The function must cover as many frames as the
  // motion's hold list has entries, because it indexes its own tables without a range check.
  Pose (*pose)(int type, int index);
};

// Returns the pose with a red flash at 45% and leaves the other fields as they are. The pose
// functions use it on frame 0 of the damage and death motions, so the flash lasts for one frame.
Pose Hit(Pose p) {
  p.flash = 0.45f;
  p.flashColor = Hex(0xff5050);
  return p;
}

// Frame numbers here must match the hold lists in Bosses(): the tables have one entry per hold, so
// a longer motion needs longer tables. The default branch serves the damage motion.
Pose DragonPose(int type, int i) {
  Pose p;
  // For the four idle frames this gives 0, 1, 0, -1, a loop that returns to its start. The body's
  // y offset becomes -2, -5, -2 and 1.
  const float s = std::sin(i * kPi / 2);
  switch (type) {
    case kIdle: p.a = s * 0.25f; p.at = {0, -2 - s * 3}; p.d = i * 0.8f; break;
    case kAttack01: {
      // The bite: the neck draws back for two frames and shoots forward on frame 2, where the jaw
      // is widest and the effect strongest.
      const float reach[] = {-0.4f, -0.6f, 0.45f, 0.45f, 0.1f};
      const float jaw[] = {0.1f, 0.3f, 0.7f, 0.5f, 0.1f};
      p.c = reach[i]; p.b = jaw[i]; p.a = i == 1 ? 0.4f : 0.0f; p.lean = i == 1 ? 0.06f : (i >= 2 && i <= 3 ? -0.04f : 0);
      p.fx = i == 2 ? 0.6f : (i == 3 ? 0.3f : 0);
      break;
    }
    case kAttack02: {
      // The fire breath: two frames of drawing back, then flames on frames 2 to 4 with strengths
      // 0.8, 1.2 and 0.9. The jaw is wide open on the same three frames.
      const float reach[] = {-0.5f, -0.7f, 0.2f, 0.25f, 0.25f, 0.0f};
      p.c = reach[i]; p.b = i >= 2 && i <= 4 ? 0.9f : 0.2f; p.a = i <= 1 ? 0.5f : -0.2f;
      p.fx = i == 2 ? 0.8f : (i == 3 ? 1.2f : (i == 4 ? 0.9f : 0));
      p.lean = i <= 1 ? 0.08f : -0.03f;
      break;
    }
    case kDeath: {
      // Most values grow in step with the frame. The last frame has a grey of 0.8, a squash of
      // 0.8, a lean of 0.16 and an offset of (24, 12), and it alone is partly faded.
      p.grey = 0.2f * i; p.b = 0.6f; p.c = 0.3f * i; p.a = -0.3f;
      p.at = {static_cast<float>(i) * 6, static_cast<float>(i) * 3.0f}; p.squash = 1 - 0.05f * i; p.lean = 0.04f * i;
      if (i == 0) p = Hit(p);
      p.fade = i == 4 ? 0.75f : 1.0f;
      break;
    }
    // Knocked back 12 pixels, then 7, then 2, with the lean easing off alongside.
    default: p.at = {12.0f - i * 5, 0}; p.lean = 0.06f - i * 0.02f; if (i == 0) p = Hit(p); break;
  }
  return p;
}

Pose GolemPose(int type, int i) {
  Pose p;
  // The eyes are lit unless a motion says otherwise; the idle motion pulses them between 0.7 and
  // 1, and death puts them out.
  p.d = 1;
  switch (type) {
    case kIdle: p.at = {0, (i % 2) * 3.0f}; p.a = (i == 1 || i == 2) ? 0.05f : 0; p.d = 0.7f + 0.3f * (i % 2); break;
    case kAttack01: {
      const float reach[] = {-0.3f, 0.4f, 1.0f, 1.0f, 0.3f};
      // The clamp lets the body step forward with the punch but not backwards in the wind-up. A
      // reach of -0.3 gives only a lean of 0.015, while 1 moves the body 20 pixels left.
      p.a = reach[i]; p.lean = -0.05f * reach[i]; p.at = {-20 * std::max(0.0f, reach[i]), 0}; p.fx = i == 2 ? 1.0f : (i == 3 ? 0.5f : 0);
      break;
    }
    case kAttack02: {
      // The arms rise over three frames and come down in one. The dust starts on that frame 3,
      // together with a 6-pixel dip of the body.
      const float raise[] = {0.3f, 0.8f, 1.0f, -0.05f, -0.05f, 0.2f};
      p.b = raise[i]; p.lean = raise[i] > 0.5f ? 0.05f : -0.04f; p.fx = i == 3 ? 1.2f : (i == 4 ? 0.7f : 0);
      p.at = {0, i == 3 ? 6.0f : 0.0f};
      break;
    }
    case kDeath: {
      const float cr[] = {0.0f, 0.15f, 0.45f, 0.8f, 1.0f};
      // One value drives the whole collapse: the rocks fall by it, the eyes dim by it and the grey
      // follows at half strength.
      p.c = cr[i]; p.d = 1 - cr[i]; p.grey = cr[i] * 0.5f; if (i == 0) p = Hit(p);
      break;
    }
    default: p.at = {10.0f - i * 4, 0}; if (i == 0) p = Hit(p); break;
  }
  return p;
}

Pose SlimePose(int type, int i) {
  Pose p;
  switch (type) {
    case kIdle: { const float sq[] = {1.0f, 0.94f, 0.9f, 0.96f}; p.squash = sq[i]; break; }
    case kAttack01: {
      // The three tables are read side by side as one hop: crouch, leap, descend, land flat,
      // recover. The splash and the closed eyes belong to the landing on frame 3.
      const float sq[] = {0.78f, 1.18f, 1.08f, 0.72f, 0.95f};
      const float up[] = {0, -70, -50, 0, 0};
      const float fw[] = {0, -30, -70, -60, -10};
      p.squash = sq[i]; p.at = {fw[i], up[i]}; p.b = i == 3 ? 1.0f : 0; p.fx = i == 3 ? 1.0f : 0;
      // The shadow shrinks with height: 70 pixels up gives 0.65, and on the ground it is 1.
      p.shadow = 1 + up[i] / 200; p.d = i == 1 ? 0.6f : 0;
      break;
    }
    case kAttack02: {
      const float sq[] = {0.85f, 1.1f, 0.9f, 1.0f, 1.0f};
      p.squash = sq[i]; p.d = i >= 1 && i <= 3 ? 1.0f : 0.2f; p.fx = i == 2 ? 0.8f : (i == 3 ? 1.2f : 0);
      break;
    }
    case kDeath: {
      const float melt[] = {0.0f, 0.25f, 0.55f, 0.8f, 0.95f};
      // The crown falls faster than the body melts. At a melt of 0.8 the product is 1.04, so the
      // limit holds the crown in its final place for the last two frames.
      p.c = melt[i]; p.a = std::min(1.0f, melt[i] * 1.3f); p.b = 1; p.grey = melt[i] * 0.3f;
      p.fade = 1 - melt[i] * 0.35f; if (i == 0) p = Hit(p);
      break;
    }
    // The remainder keeps the index inside the three-entry table. The eyes stay closed for two
    // frames and open on the third.
    default: { const float sq[] = {0.8f, 1.05f, 1.0f}; p.squash = sq[i % 3]; p.b = i < 2 ? 1.0f : 0.0f; if (i == 0) p = Hit(p); break; }
  }
  return p;
}

Pose DemonPose(int type, int i) {
  Pose p;
  switch (type) {
    // The hover is tied to the wings: the wider they open, the higher the body. A spread of 0.2
    // gives y = -6 and 0.35 gives -9.
    case kIdle: { const float w[] = {0.2f, 0.3f, 0.35f, 0.25f}; p.b = w[i % 4]; p.at = {0, -6 - 20 * (w[i % 4] - 0.2f)}; p.shadow = 0.9f; break; }
    case kAttack01: {
      const float arm[] = {-0.2f, 0.0f, 1.0f, 0.85f, 0.2f};
      p.a = arm[i]; p.at = {i == 2 ? -24.0f : (i == 3 ? -16.0f : 0.0f), -4}; p.fx = i == 2 ? 1.0f : (i == 3 ? 0.4f : 0); p.d = i == 1 ? 0.6f : 0;
      break;
    }
    case kAttack02: {
      const float orb[] = {0.3f, 0.8f, 1.0f, 1.0f, 1.0f, 0.2f};
      // The orb reaches full size on frame 2 and its glow then builds up as 0.5, 0.8 and 1.1
      // before it shrinks on the last frame.
      p.c = orb[i]; p.b = 0.8f; p.fx = i >= 2 && i <= 4 ? 0.5f + 0.3f * (i - 2) : 0.1f; p.at = {0, -10};
      break;
    }
    case kAttack03: {
      // The trident is raised for three frames with a 40-pixel leap on the third, then jumps
      // straight to full thrust on frame 3, where the sparkle peaks. The crouch on frame 4 is the
      // landing.
      const float arm[] = {-0.5f, -1.0f, -1.0f, 1.0f, 1.0f, 0.3f};
      p.a = arm[i]; p.b = 1.0f; p.at = {i >= 3 && i <= 4 ? -28.0f : 0.0f, i == 2 ? -40.0f : 0.0f};
      p.fx = i == 3 ? 1.3f : (i == 4 ? 0.6f : 0); p.shadow = i == 2 ? 0.7f : 1.0f; p.d = i == 4 ? 1.0f : 0;
      break;
    }
    case kDeath: {
      // The crouch would reach 1.6 on the last frame and is held at 1. By then the grey is
      // complete and the opacity is down to 0.4.
      p.grey = 0.25f * i; p.d = std::min(1.0f, 0.4f * i); p.b = 0.0f; p.at = {static_cast<float>(i) * -4, 0};
      p.lean = 0.08f * i; p.fade = 1 - 0.15f * i; if (i == 0) p = Hit(p);
      break;
    }
    default: p.at = {14.0f - i * 6, -4}; p.lean = 0.05f; if (i == 0) p = Hit(p); break;
  }
  return p;
}

Pose BirdPose(int type, int i) {
  Pose p;
  // A smaller shadow to suit a bird that hovers about 30 pixels up. The second attack replaces it
  // with one that depends on height.
  p.shadow = 0.7f;
  switch (type) {
    // The body rises and sinks against the wing beat: a wing angle of 0.5 gives y = -23 and -0.5
    // gives -37.
    case kIdle: { const float w[] = {0.5f, 0.1f, -0.5f, -0.1f}; p.a = w[i]; p.at = {0, -30 + w[i] * 14}; break; }
    case kAttack01: {
      const float w[] = {0.7f, 0.9f, -0.7f, -0.6f, 0.2f};
      p.a = w[i]; p.at = {0, -30}; p.b = i >= 2 ? 0.8f : 0; p.fx = i == 2 ? 1.0f : (i == 3 ? 0.6f : 0); p.lean = i == 1 ? 0.1f : 0;
      break;
    }
    case kAttack02: {
      // The path of the dive: up and back, then down towards the knight, lowest and furthest left
      // on frame 3, and back to hovering height.
      const float x[] = {10, 20, -36, -50, -26, 0};
      const float y[] = {-50, -70, -10, 10, -10, -30};
      p.at = {x[i], y[i]}; p.a = i <= 1 ? 0.8f : -0.6f; p.lean = i >= 2 && i <= 3 ? -0.35f : 0.1f; p.b = i == 3 ? 1.0f : 0.3f;
      // The shadow grows as the bird comes down: 0.7 at 60 pixels up or higher, 0.79 at 30 and
      // 0.91 at the bottom of the dive.
      p.c = i >= 2 ? 1 : 0; p.shadow = 0.7f + 0.003f * std::max(0.0f, y[i] + 60);
      break;
    }
    case kDeath: {
      // The bird drops 12 pixels per frame from hovering height and ends at y = 18.
      p.grey = 0.22f * i; p.a = 0.6f - 0.2f * i; p.at = {static_cast<float>(i) * 4, -30 + static_cast<float>(i) * 12.0f};
      p.lean = 0.08f * i; p.squash = 1 - 0.06f * i; p.b = 0.8f; if (i == 0) p = Hit(p);
      break;
    }
    default: p.at = {16.0f - i * 6, -30}; p.a = 0.3f; if (i == 0) p = Hit(p); break;
  }
  return p;
}

Pose SkeletonPose(int type, int i) {
  Pose p;
  switch (type) {
    case kIdle: p.at = {0, (i == 1 || i == 2) ? 2.0f : 0.0f}; p.a = 0.05f * std::sin(i * kPi / 2); p.b = i == 2 ? 0.3f : 0; break;
    case kAttack01: {
      // The sword goes up over two frames and comes down over the next two. The 30-pixel step
      // forward covers the same two frames as the trail.
      const float arm[] = {-0.6f, -1.0f, 0.6f, 1.0f, 0.2f};
      p.a = arm[i]; p.fx = i == 2 ? 1.0f : (i == 3 ? 0.5f : 0); p.at = {i >= 2 && i <= 3 ? -30.0f : 0.0f, 0}; p.b = i == 2 ? 0.6f : 0;
      break;
    }
    case kAttack02: {
      const float arm[] = {-0.4f, -0.8f, -1.0f, 0.8f, 1.0f, 0.2f};
      // The aura is at full strength from the raising of the sword through the strike, and weak on
      // the first and last frames.
      p.a = arm[i]; p.d = i >= 1 && i <= 4 ? 1.0f : 0.3f; p.b = 0.8f; p.fx = i == 3 ? 1.2f : (i == 4 ? 0.6f : 0);
      p.at = {i >= 3 && i <= 4 ? -40.0f : 0.0f, 0};
      break;
    }
    case kDeath: {
      const float cr[] = {0.0f, 0.2f, 0.5f, 0.85f, 1.0f};
      // The collapse value also decides which parts remain: the eye glow is gone from frame 2 and
      // the cloak from frame 3.
      p.c = cr[i]; p.grey = cr[i] * 0.3f; p.b = 0.8f; if (i == 0) p = Hit(p);
      break;
    }
    default: p.at = {12.0f - i * 5, 0}; p.b = 0.5f; if (i == 0) p = Hit(p); break;
  }
  return p;
}

std::vector<Boss> Bosses() {
  // These three hold lists are shared by the bosses, so a change in their length affects each pose
  // function. A frame shows for its hold plus one updates, so this idle loop takes 32.
  const MotionDef idle{kIdle, {7, 7, 7, 7}};
  // The long last hold keeps the defeated pose visible for 31 updates.
  const MotionDef death{kDeath, {4, 4, 5, 6, 30}};
  const MotionDef damage{kDamage, {3, 4, 4}};
  // One row per boss. The body and pose functions in a row must belong together, because they
  // alone agree on what a to d mean. A motion's frame count is the length of its hold list, and
  // only the demon has a third attack.
  return {
      {101, "Dragon", 0.74f, 40, DragonBody, {idle, {kAttack01, {5, 3, 4, 4, 5}}, {kAttack02, {6, 5, 3, 4, 4, 5}}, death, damage}, DragonPose},
      {102, "Golem", 1.0f, 0, GolemBody, {idle, {kAttack01, {6, 3, 4, 4, 5}}, {kAttack02, {5, 4, 5, 3, 5, 5}}, death, damage}, GolemPose},
      {103, "SlimeKing", 1.0f, 0, SlimeBody, {idle, {kAttack01, {4, 3, 3, 4, 5}}, {kAttack02, {4, 4, 3, 4, 5}}, death, damage}, SlimePose},
      {104, "Demon", 0.88f, 30, DemonBody,
       {idle, {kAttack01, {5, 3, 4, 4, 5}}, {kAttack02, {4, 4, 4, 4, 4, 5}}, {kAttack03, {4, 4, 4, 3, 5, 5}}, death, damage}, DemonPose},
      {105, "StormBird", 0.82f, 0, BirdBody, {idle, {kAttack01, {4, 4, 4, 4, 5}}, {kAttack02, {4, 4, 3, 4, 4, 5}}, death, damage}, BirdPose},
      {106, "SkeletonLord", 1.0f, 0, SkeletonBody, {idle, {kAttack01, {5, 4, 3, 4, 5}}, {kAttack02, {4, 5, 5, 3, 4, 5}}, death, damage}, SkeletonPose},
  };
}

}  // namespace

// Turns the table rows into character definitions whose draw function goes from type and index to
// a pose, and through Compose to pixels.
std::vector<CharacterDef> BossCharacters() {
  std::vector<CharacterDef> out;
  for (const Boss& b : Bosses()) {
    CharacterDef c;
    c.id = b.id;
    c.name = b.name;
    c.folder = "Chara/Boss" + std::to_string(b.id);
    c.posX = 0;
    c.width = kW;
    c.height = kH;
    c.motions = b.motions;
    const BodyFn body = b.body;
    const auto pose = b.pose;
    const float scale = b.scale, shift = b.shift;
    // The captures are copies because the rows from Bosses() are gone once the loop ends, while
    // the draw function is called later. The frame count is ignored, since the pose tables already
    // fix the length of each motion.
    c.draw = [body, pose, scale, shift](Canvas& canvas, int type, int index, int) {
      Compose(canvas, pose(type, index), body, scale, shift);
    };
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace assetgen
