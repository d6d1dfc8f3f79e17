// Item icons: a weapon or armour piece, or (in the material atlas) a material, on a
// rarity frame.
//
// The series letter picks the family (C weapons, D plate armour, E leather armour,
// F mystic armour), the number picks the kind and its tier (kind = number mod 8 for
// weapons, mod 4 for armour: head, arm, body, leg), the variant code picks the metal or
// cloth colour. A per-name random stream nudges gem colour and shading so that no two
// icons are the same picture; a tone step taken from the number makes sure of it.
#include <cmath>
#include <functional>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/rng.h"

namespace assetgen {
namespace {

constexpr int kIcon = 128;

// The colours of one frame: light and dark shade the well behind the item, rim colours the border.
// The star count also decides in Framed whether the icon gets a sparkle.
struct Rarity {
  Color light, dark, rim;
  int stars;
};

// RarityOf returns an index into this table, and Framed keeps its ready-made frames in the same
// order, so the entries must stay ordered from low to high.
const Rarity kRarities[] = {
      {Hex(0x6f7d92), Hex(0x252c3a), Hex(0xa9b3c2), 1},  // common
      {Hex(0x4fae62), Hex(0x173d24), Hex(0x8fdc98), 2},  // uncommon
      {Hex(0x4a82e0), Hex(0x152a66), Hex(0x8cbaff), 3},  // rare
      {Hex(0x9b5fe0), Hex(0x34185f), Hex(0xd0a6ff), 4},  // epic
      {Hex(0xe09a3a), Hex(0x5e2a0c), Hex(0xffd76e), 5},  // legendary
};

// Plain names reach only the first three rarities, variants only the last two. For example C013
// gives 13 / 8 + 13 % 3 = 2, rare, while D013 gives 13 / 4 + 13 % 3 = 4, and 4 % 3 = 1, uncommon.
int RarityOf(const IconName& n) {
  int r;
  if (n.variant.empty()) {
    r = (n.number / (n.series == 'C' ? 8 : 4) + n.number % 3) % 3;
  } else if (n.variant == "g" || n.variant == "bk" || n.variant == "o_b1") {
    r = 4;
  } else {
    r = 3;
  }
  return r;
}

// A small tone step of the main material picked from the number, so that two items of the
// same kind, tier and rarity are still told apart (13 steps of 2.5 %).
Color Toned(Color c, const IconName& n) {
  // The step runs from -6 to 6. Number 8 without a variant gives 56 % 13 - 6 = -2, so 5 % darker.
  // As 7 and 13 share no factor, 13 numbers in a row get 13 different steps. The variant's length
  // moves the step too, which sets a plain name apart from its coloured one.
  const int step = (n.number * 7 + static_cast<int>(n.variant.size()) * 3) % 13 - 6;
  return step >= 0 ? Lighten(c, step * 0.025f) : Darken(c, -step * 0.025f);
}

// Both draw functions pick an entry with rng.Int(0, 5), and the material tint uses a remainder of
// 6, so a change in the number of colours has to be made in those places as well.
const Color kGems[] = {Hex(0xe8384a), Hex(0x3a8ff0), Hex(0x34d27a), Hex(0xa95cf0), Hex(0xf6d043), Hex(0x46e0f2)};

// Rounded boxes from the outside in, each covering all but the edge of the one before: an ink
// outline, 5 pixels of shaded rim, a dark line and then the well. The order is what makes the
// rings.
void DrawFrame(Canvas& c, const Rarity& r) {
  FillRoundRect(c, 2, 2, 124, 124, 20, Ink());
  FillRoundRect(c, 4, 4, 120, 120, 18,
                Paint::Linear({0, 4}, {0, 124}, {{0, Lighten(r.rim, 0.45f)}, {0.5f, r.rim}, {1, Darken(r.rim, 0.45f)}}));
  FillRoundRect(c, 9, 9, 110, 110, 13, Darken(r.dark, 0.3f));
  FillRoundRect(c, 10, 10, 108, 108, 12,
                Paint::Radial({64, 48}, 92, {{0, Lighten(r.light, 0.25f)}, {0.55f, r.light}, {1, r.dark}}));
  // Soft light behind the item and a faint rim light at the top of the well.
  FillCircle(c, {64, 60}, 46, Paint::Radial({64, 60}, 46, Hex(0xffffff, 0.28f), Hex(0xffffff, 0)), 1.0f, BlendMode::Add);
  // The larger of one distance and the negated other is the first shape minus the second: a ring 2
  // pixels wide just inside the well. The fill area ends at y 40, so only its top part is painted.
  c.Fill({10, 10, 118, 40},
         [](Vec2 p) { return std::max(SdRoundRect(p, 10, 10, 108, 108, 12), -SdRoundRect(p, 12, 12, 104, 104, 10)); },
         Hex(0xffffff, 0.35f));
}

void DrawStars(Canvas& c, int count) {
  for (int i = 0; i < count; ++i) {
    // The row grows from the left: the first star is at x 19 and a fifth at 69, so even the
    // legendary row ends well inside the frame.
    const Vec2 centre{19.0f + i * 12.5f, 109};
    const auto pts = StarPoints(centre, 6.5f, 2.8f, 5);
    OutlinedPolygon(c, pts, Paint::Linear(centre - Vec2{0, 6}, centre + Vec2{0, 6}, Hex(0xfff3a0), Hex(0xf0a020)),
                    Ink(), 1.6f);
  }
}

// --- Weapons ---------------------------------------------------------------

struct WeaponLook {
  // metal colours blades and fittings, and for the wooden training tier it holds a wood tone. gem
  // also colours tassels, arrow feathers and glows.
  Color metal, wood, grip, gem;
  // Mostly read as a remainder of 2 or 3 to pick a shape detail, so the details repeat as the tier
  // rises. Sword also compares it directly, for its runes.
  int tier = 0;
  float shine = 0.45f;
};

// A metal shading that runs across the weapon at one point of its length, from -half to half. A
// takes a distance along the weapon and one across it and gives the point in the picture.
Paint Across(const WeaponLook& w, const Axis& A, float at, float half) {
  return MetalPaint(w.metal, A(at, -half), A(at, half), w.shine);
}

// The capsule is covered with slanted bands every 4.5 units, starting 3 in and ending before the
// far end. A grip from 12 to 31 gets four, at 15, 19.5, 24 and 28.5.
void Grip(Canvas& c, const Axis& A, float a0, float a1, float r, Color grip) {
  OutlinedCapsule(c, A(a0, 0), A(a1, 0), r, MattePaint(grip, A(a0, -r), A(a0, r)), Ink(), 2.5f);
  for (float a = a0 + 3; a < a1 - 1; a += 4.5f)
    FillCapsule(c, A(a, -r + 0.5f), A(a + 2.5f, r - 0.5f), 0.9f, Darken(grip, 0.5f));
}

// The highlight is moved up and left in picture space, not along the weapon's axis, so the light
// on each stone comes from the same side however the item is turned.
void Gem(Canvas& c, Vec2 p, float r, Color gem) {
  OutlinedCircle(c, p, r, GemPaint(gem, p, r), Ink(), 1.8f);
  FillCircle(c, p - Vec2{r * 0.35f, r * 0.35f}, r * 0.3f, Hex(0xffffff, 0.9f));
}

// Laid out along the axis: pommel at 8, grip from 12 to 31, blade from 35 to the tip at 110. The
// guard is drawn after the blade and the grip so that it hides the joint between them. The half
// width is 6.5, 7.5 or 8.5 by tier.
void Sword(Canvas& c, const Axis& A, const WeaponLook& w) {
  const float half = 6.5f + (w.tier % 3);
  const float tip = 110;
  Gem(c, A(8, 0), 5.5f, Lighten(w.metal, 0.1f));
  Grip(c, A, 12, 31, 4.5f, w.grip);
  const std::vector<Vec2> blade = A.Map({{35, -half}, {tip - 15, -half}, {tip, 0}, {tip - 15, half}, {35, half}});
  OutlinedPolygon(c, blade, Across(w, A, 60, half), Ink(), 2.5f);
  FillCapsule(c, A(40, 0), A(tip - 22, 0), 1.4f, Darken(w.metal, 0.45f));
  FillCapsule(c, A(40, -half * 0.55f), A(tip - 18, -half * 0.55f), 1.0f, Hex(0xffffff, 0.65f));
  std::vector<Vec2> guard;
  // Three guard shapes in turn: a straight bar, one with swept ends and a winged one. Each is
  // symmetric about the axis.
  switch (w.tier % 3) {
    case 0: guard = {{31, -19}, {38, -19}, {38, 19}, {31, 19}}; break;
    case 1: guard = {{29, -22}, {41, -17}, {37, 0}, {41, 17}, {29, 22}, {33, 0}}; break;
    default: guard = {{28, -13}, {34, -25}, {40, -12}, {38, 0}, {40, 12}, {34, 25}, {28, 13}}; break;
  }
  OutlinedPolygon(c, A.Map(guard), MetalPaint(Lighten(w.metal, 0.1f), A(30, -20), A(40, 20), w.shine), Ink(), 2.5f);
  Gem(c, A(34.5f, 0), 4.2f, w.gem);
  // Among the plain swords this starts at C032, where 32 / 8 = 4; in the coloured series it starts
  // at C228, as C100 is only tier 3.
  if (w.tier >= 4) {  // runes of the better blades
    for (int i = 0; i < 3; ++i)
      FillCircle(c, A(50.0f + i * 14, 0), 2.2f, WithAlpha(Lighten(w.gem, 0.4f), 0.9f), 1.0f, BlendMode::Add);
  }
}

void AxeWeapon(Canvas& c, const Axis& A, const WeaponLook& w) {
  OutlinedCapsule(c, A(6, 0), A(100, 0), 4.2f, MattePaint(w.wood, A(0, -4), A(0, 4)), Ink(), 2.5f);
  Grip(c, A, 12, 34, 4.6f, w.grip);
  Gem(c, A(6, 0), 4.5f, Lighten(w.metal, 0.1f));
  std::vector<Vec2> head = {{76, 5}, {95, 5}, {113, 27}};
  // The curve carries on from the last corner of the list, round the cutting edge to its lower
  // point; closing the polygon brings it back to the shaft.
  for (const Vec2& p : Bezier({113, 27}, {96, 56}, {58, 41}, 12)) head.push_back(p);
  OutlinedPolygon(c, A.Map(head), MetalPaint(w.metal, A(60, 8), A(110, 40), w.shine), Ink(), 2.5f);
  StrokePolyline(c, A.Map(Bezier({108, 27}, {93, 49}, {63, 38}, 10)), 2.5f, Hex(0xffffff, 0.7f));
  // Odd tiers have a spike on the back. It goes in before the socket, which then covers its root.
  if (w.tier % 2 == 1) OutlinedPolygon(c, A.Map({{78, -5}, {93, -5}, {86, -24}}), Across(w, A, 85, 10), Ink(), 2.5f);
  OutlinedPolygon(c, A.Map({{94, -4}, {94, 4}, {110, 0}}), Across(w, A, 100, 4), Ink(), 2.0f);
  const std::vector<Vec2> socket = A.Map({{72, -7}, {97, -7}, {97, 7}, {72, 7}});
  OutlinedPolygon(c, socket, Across(w, A, 84, 7), Ink(), 2.5f);
  Gem(c, A(84.5f, 0), 3.6f, w.gem);
}

void Spear(Canvas& c, const Axis& A, const WeaponLook& w) {
  OutlinedCapsule(c, A(4, 0), A(86, 0), 3.5f, MattePaint(w.wood, A(0, -4), A(0, 4)), Ink(), 2.5f);
  Grip(c, A, 30, 48, 4.2f, w.grip);
  // Tassel hanging from the collar.
  const Vec2 knot = A(81, 4);
  // The strands are offset in picture space, so they hang straight down although the spear is
  // tilted. The two middle ones are 19 long and the outer two 17.
  for (int i = 0; i < 4; ++i)
    OutlinedCapsule(c, knot, knot + Vec2{-5.0f + i * 3.5f, 20.0f - std::abs(i - 1.5f) * 2}, 1.7f,
                    Lighten(w.gem, 0.1f), Ink(), 1.2f);
  std::vector<Vec2> head = {{87, -4}, {95, -10}, {113, 0}, {95, 10}, {87, 4}};
  OutlinedPolygon(c, A.Map(head), Across(w, A, 100, 10), Ink(), 2.5f);
  FillCapsule(c, A(90, 0), A(108, 0), 1.2f, Hex(0xffffff, 0.6f));
  // Every third tier has a pair of barbs, mirrored across the axis; the collar drawn next covers
  // their roots.
  if (w.tier % 3 == 1) {
    OutlinedPolygon(c, A.Map({{88, -4}, {80, -16}, {92, -7}}), Across(w, A, 86, 12), Ink(), 2.0f);
    OutlinedPolygon(c, A.Map({{88, 4}, {80, 16}, {92, 7}}), Across(w, A, 86, 12), Ink(), 2.0f);
  }
  OutlinedPolygon(c, A.Map({{79, -5.5f}, {89, -5.5f}, {89, 5.5f}, {79, 5.5f}}), Across(w, A, 84, 6), Ink(), 2.0f);
  Gem(c, A(6, 0), 4.0f, w.gem);
}

void Bow(Canvas& c, const Axis& A, const WeaponLook& w) {
  const std::vector<Vec2> arc = A.Map(Bezier({8, -2}, {58, -50}, {108, -2}, 20));
  // Back to front: the string, the arrow, the limb and the grip. Drawing the string or the arrow
  // later would put them over the bow.
  StrokePolyline(c, {A(10, -1), A(106, -1)}, 1.6f, Hex(0xf3ead2));  // string
  // Arrow through the grip.
  OutlinedCapsule(c, A(58, 18), A(58, -42), 1.8f, MattePaint(w.wood, A(57, 0), A(59, 0)), Ink(), 1.6f);
  OutlinedPolygon(c, A.Map({{58, -58}, {52, -42}, {64, -42}}), Across(w, A, 58, 6), Ink(), 1.8f);
  OutlinedPolygon(c, A.Map({{58, 10}, {52, 20}, {52, 14}}), Lighten(w.gem, 0.2f), Ink(), 1.4f);
  OutlinedPolygon(c, A.Map({{58, 10}, {64, 20}, {64, 14}}), Lighten(w.gem, 0.2f), Ink(), 1.4f);
  // The same curve stroked at 14 in ink and then at 9 in colour leaves an outline of 2.5 on each
  // side.
  StrokePolyline(c, arc, 14, Ink());
  StrokePolyline(c, arc, 9, MattePaint(Mix(w.wood, w.metal, 0.35f), A(0, -30), A(0, -20)));
  StrokePolyline(c, A.Map(Bezier({12, -5}, {58, -52}, {104, -5}, 20)), 2.5f, Hex(0xffffff, 0.45f));
  // The middle of the limb: a quarter of each end plus half of the control point, across the axis
  // -0.5 - 25 - 0.5 = -26. If the curve changes, this point has to move with it or the grip comes
  // off the bow.
  const Vec2 mid = A(58, -26);
  OutlinedCapsule(c, mid - A.along * 7, mid + A.along * 7, 5.5f, MattePaint(w.grip, mid - A.across * 5, mid + A.across * 5),
                  Ink(), 2.0f);
  for (const Vec2 tip : {A(8, -2), A(108, -2)}) Gem(c, tip, 4.0f, w.metal);
  if (w.tier % 2 == 1) Gem(c, mid, 3.2f, w.gem);
}

void Staff(Canvas& c, const Axis& A, const WeaponLook& w) {
  OutlinedCapsule(c, A(4, 0), A(90, 0), 4.0f, MattePaint(w.wood, A(0, -4), A(0, 4)), Ink(), 2.5f);
  for (float a : {28.0f, 62.0f})
    OutlinedCapsule(c, A(a, 0), A(a + 4, 0), 5.2f, Across(w, A, a, 5), Ink(), 2.0f);
  const Vec2 orb = A(99, 0);
  FillCircle(c, orb, 26, Paint::Radial(orb, 26, WithAlpha(w.gem, 0.7f), WithAlpha(w.gem, 0)), 1.0f, BlendMode::Add);
  // Style 0 is a round stone, 1 a pointed crystal and 2 a round stone with a crescent.
  const int style = w.tier % 3;
  if (style == 1) {  // crystal
    OutlinedPolygon(c, A.Map({{88, 0}, {96, -9}, {112, -7}, {118, 0}, {112, 7}, {96, 9}}),
                    GemPaint(w.gem, orb, 14), Ink(), 2.2f);
    FillPolygon(c, A.Map({{92, 0}, {97, -6}, {108, -5}, {100, 0}}), Hex(0xffffff, 0.55f));
  } else {
    Gem(c, orb, 11, w.gem);
  }
  // One prong is drawn for each sign of s, after the stone, so that they seem to clasp it.
  for (float s : {-1.0f, 1.0f}) {  // prongs holding the stone
    OutlinedPolygon(c, A.Map({{86, 3 * s}, {96, 15 * s}, {104, 12 * s}, {96, 9 * s}, {90, 2 * s}}),
                    Across(w, A, 95, 14), Ink(), 2.0f);
  }
  if (style == 2) {  // crescent ornament
    // Arc angles are in picture space, so the weapon's tilt of -kPi / 4 is added by hand. The arc
    // runs from -kPi to -kPi / 2. Another tilt in DrawWeapon would need the same change here.
    StrokeArc(c, A(97, 0), 17, 4.5f, -kPi * 0.75f - kPi / 4, -kPi * 0.25f - kPi / 4, Ink());
    StrokeArc(c, A(97, 0), 17, 2.5f, -kPi * 0.75f - kPi / 4, -kPi * 0.25f - kPi / 4, Lighten(w.metal, 0.3f));
  }
  Sparkle(c, A(104, -16), 6, Hex(0xffffff, 0.9f));
}

void Dagger(Canvas& c, const Axis& A, const WeaponLook& w) {
  Gem(c, A(22, 0), 5.5f, w.gem);
  Grip(c, A, 26, 44, 4.6f, w.grip);
  const std::vector<Vec2> blade = A.Map({{48, -9}, {80, -8}, {100, 1}, {82, 7}, {48, 9}});
  OutlinedPolygon(c, blade, Across(w, A, 70, 9), Ink(), 2.5f);
  FillCapsule(c, A(52, -3), A(84, -2), 1.0f, Hex(0xffffff, 0.7f));
  // Half the guard's width: 12, 15 or 18 by tier. It is drawn last, over the joint of grip and
  // blade.
  const float g = 12 + (w.tier % 3) * 3;
  OutlinedPolygon(c, A.Map({{44, -g}, {50, -g + 2}, {50, g - 2}, {44, g}, {46, 0}}),
                  MetalPaint(Lighten(w.metal, 0.1f), A(44, -g), A(50, g), w.shine), Ink(), 2.2f);
}

void Hammer(Canvas& c, const Axis& A, const WeaponLook& w) {
  OutlinedCapsule(c, A(6, 0), A(84, 0), 4.4f, MattePaint(w.wood, A(0, -4), A(0, 4)), Ink(), 2.5f);
  Grip(c, A, 10, 34, 5.0f, w.grip);
  // Half the head's length across the shaft, 24 or 27. The two dark bands sit 7 in from the ends
  // and so move with it. Odd tiers also get a spike on top.
  const float half = 24 + (w.tier % 2) * 3;
  const std::vector<Vec2> head = A.Map({{70, -half}, {98, -half}, {100, -half + 4}, {100, half - 4}, {98, half},
                                        {70, half}, {68, half - 4}, {68, -half + 4}});
  OutlinedPolygon(c, head, MetalPaint(w.metal, A(68, 0), A(100, 0), w.shine), Ink(), 2.5f);
  for (float b : {-half + 7, half - 7})
    FillPolygon(c, A.Map({{68, b - 2}, {100, b - 2}, {100, b + 2}, {68, b + 2}}), Darken(w.metal, 0.4f));
  FillPolygon(c, A.Map({{72, -half + 2}, {75, -half + 2}, {75, half - 2}, {72, half - 2}}), Hex(0xffffff, 0.5f));
  if (w.tier % 2 == 1) OutlinedPolygon(c, A.Map({{100, -6}, {114, 0}, {100, 6}}), Across(w, A, 104, 6), Ink(), 2.0f);
  Gem(c, A(84, 0), 5, w.gem);
}

void Katana(Canvas& c, const Axis& A, const WeaponLook& w) {
  // A parabola that is flat at 38, by the guard, and bends further away towards the tip: about
  // -9.6 at 104 and -12.7 at 114. Blade and temper line both use it, so they curve together.
  auto bend = [](float a) { return -0.0022f * (a - 38) * (a - 38); };
  std::vector<Vec2> blade;
  // Goes out along one edge, adds the tip and comes back along the other, so the points form one
  // loop. Steps of 4 are exact in float, so both loops do reach their end values.
  for (float a = 40; a <= 104; a += 4) blade.push_back({a, bend(a) - 5.5f});
  blade.push_back({114, bend(114) + 1});
  for (float a = 104; a >= 40; a -= 4) blade.push_back({a, bend(a) + 4.5f});
  OutlinedPolygon(c, A.Map(blade), MetalPaint(w.metal, A(70, -6), A(70, 8), w.shine), Ink(), 2.4f);
  std::vector<Vec2> hamon;
  for (float a = 44; a <= 104; a += 3) hamon.push_back({a, bend(a) + 1.6f + std::sin(a * 0.8f) * 0.9f});
  StrokePolyline(c, A.Map(hamon), 1.6f, Hex(0xffffff, 0.75f));
  OutlinedCapsule(c, A(8, 0), A(34, 0), 4.6f, MattePaint(w.grip, A(0, -5), A(0, 5)), Ink(), 2.4f);
  for (float a = 11; a < 32; a += 6)
    FillPolygon(c, A.Map({{a, 0}, {a + 2.5f, -3}, {a + 5, 0}, {a + 2.5f, 3}}), Lighten(w.metal, 0.5f));
  // The round guard comes last of the large parts and covers the gap between the grip's end at 34
  // and the blade's start at 40.
  const Vec2 tsuba = A(37, 0);
  OutlinedEllipse(c, tsuba, 10, 10, MetalPaint(Mix(w.metal, Hex(0xc9a048), 0.5f), tsuba - Vec2{10, 10},
                                               tsuba + Vec2{10, 10}, w.shine),
                  Ink(), 2.2f);
  FillCircle(c, tsuba, 3.5f, w.gem);
}

// A long shaft with a crescent blade at its head, the edge on the inside.
void Scythe(Canvas& c, const Axis& A, const WeaponLook& w) {
  OutlinedCapsule(c, A(4, 0), A(108, 0), 3.8f, MattePaint(w.wood, A(0, -4), A(0, 4)), Ink(), 2.5f);
  Grip(c, A, 14, 32, 4.4f, w.grip);
  Grip(c, A, 60, 70, 4.2f, w.grip);
  std::vector<Vec2> blade = {{104, -4}, {110, 4}};
  // The first curve follows the outer side to the point at (44, 50), the second returns from there
  // along the inner side to the shaft.
  for (const Vec2& p : Bezier({110, 4}, {98, 50}, {44, 50}, 14)) blade.push_back(p);
  for (const Vec2& p : Bezier({44, 50}, {90, 36}, {100, 4}, 14)) blade.push_back(p);
  OutlinedPolygon(c, A.Map(blade), MetalPaint(w.metal, A(70, 10), A(90, 50), w.shine), Ink(), 2.5f);
  StrokePolyline(c, A.Map(Bezier({99, 10}, {88, 40}, {52, 47}, 12)), 2.2f, Hex(0xffffff, 0.7f));
  Gem(c, A(104, 0), 4.0f, w.gem);
}

}  // namespace

// Weapon numbers below 100 cycle through the eight kinds; from 100 every 16th number
// starts a series. Every other katana number of the low tiers (15, 31, 47, 63) is a scythe.
std::string WeaponKind(const IconName& n) {
  static const char* const kKinds[] = {"sword", "axe", "spear", "bow", "staff", "dagger", "hammer", "katana"};
  // Whole division: C516 gives 416 / 16 = 26 and 26 % 8 = 2, a spear. C212 gives 7, a katana,
  // because the scythe rule holds only below 100. C007 is a katana too, since 7 / 8 is even.
  const int index = n.number < 100 ? n.number : (n.number - 100) / 16;
  if (n.number < 100 && index % 8 == 7 && (index / 8) % 2 == 1) return "scythe";
  return kKinds[index % 8];
}

// A variant takes a number out of the training tier: C005 is wooden, C005_b is not.
bool IsWoodenWeapon(const IconName& n) { return n.series == 'C' && n.number < 8 && n.variant.empty(); }

// Only the number counts, so all three series share the cycle. The coloured D names step by 11 and
// pass through all four kinds; the coloured F names are multiples of 4 and so are all head pieces.
std::string ArmorKind(const IconName& n) {
  static const char* const kKinds[] = {"head", "arm", "body", "leg"};
  return kKinds[n.number % 4];
}

namespace {
// The tier an armour picture is drawn at: its row of four, one up for a variant.
int ArmorTier(const IconName& n) { return n.number / 4 + (n.variant.empty() ? 0 : 1); }
}  // namespace

// DrawArmor hands the result to Helmet, so the word and the picture cannot drift apart. F000 is
// tier 0, a hat, and F004 tier 1, a crown. A coloured F136 is tier 34 + 1, again a crown.
std::string HeadwearKind(const IconName& n) {
  if (ArmorKind(n) != "head") return "";
  if (n.series == 'F') return ArmorTier(n) % 2 == 0 ? "hat" : "crown";
  return n.series == 'E' ? "cap" : "helm";
}

namespace {

// Takes its random values in a fixed order: wood, gem, shine. A new draw in between would change
// the later ones, and with them the place of the sparkle that Framed draws from the same stream.
void DrawWeapon(Canvas& c, const IconName& n, Rng& rng) {
  const int index = n.number < 100 ? n.number : (n.number - 100) / 16;
  const std::string kind = WeaponKind(n);
  static const Color kMetals[] = {Hex(0xc9d3de), Hex(0x9aa4b0), Hex(0xcf8e4e), Hex(0x9fe3dc)};
  WeaponLook w;
  // Plain numbers run from tier 0 to 8. The coloured series starts three tiers up: C100 is tier 3
  // and C516 is 26 / 8 + 3 = 6.
  w.tier = n.number < 100 ? n.number / 8 : index / 8 + 3;
  // Within one kind the index grows by 8 per tier, so the sum grows by 9 and the metal moves on by
  // one entry: C000, C008, C016 and C024 use the four in turn.
  w.metal = Toned(VariantColor(n.variant, kMetals[(index / 8 + index) % 4]), n);
  w.wood = Hex(rng.Int(0, 1) == 0 ? 0x8a5a30 : 0x6d4a2c);
  // Replaces the colours set above. The random wood value has been drawn by then, so the stream
  // stands at the same place as for other weapons.
  if (IsWoodenWeapon(n)) {
    // The training tier is carved from wood: a pale grain for the "metal", little shine.
    w.metal = Toned(Hex(0xc89a62), n);
    w.wood = Hex(0x8a5a30);
  }
  w.grip = n.variant == "r" || n.variant == "bk" ? Hex(0x3a2030) : Hex(0x5a3322);
  w.gem = kGems[rng.Int(0, 5)];
  w.shine = rng.Range(0.4f, 0.52f);
  // The axis starts at the lower left and climbs to the right at 45 degrees, as y grows downwards.
  // A point 110 along it lands near (96, 32).
  const Axis A = Axis::Angled({18, 110}, -kPi / 4);
  // Has to come after the random shine, which would overwrite it.
  if (IsWoodenWeapon(n)) w.shine = 0.12f;
  if (kind == "sword") Sword(c, A, w);
  else if (kind == "axe") AxeWeapon(c, A, w);
  else if (kind == "spear") Spear(c, A, w);
  else if (kind == "bow") Bow(c, A, w);
  else if (kind == "staff") Staff(c, A, w);
  else if (kind == "dagger") Dagger(c, A, w);
  else if (kind == "hammer") Hammer(c, A, w);
  else if (kind == "scythe") Scythe(c, A, w);
  else Katana(c, A, w);
}

// --- Armour ----------------------------------------------------------------

struct ArmorLook {
  // Chooses both the shape and the finish: 'D' is plate, 'E' leather, and the drawing functions
  // treat the rest as cloth.
  char series = 'D';
  // main is the body of the piece and trim its bands and buckles; gem also colours plumes,
  // feathers and the robe's sash.
  Color main, trim, gem;
  int tier = 0;
  float shine = 0.45f;
};

// Only plate shines; leather and cloth get the matte shading, and shine has no effect on them
// here.
Paint Body(const ArmorLook& a, Vec2 from, Vec2 to) {
  return a.series == 'D' ? MetalPaint(a.main, from, to, a.shine) : MattePaint(a.main, from, to);
}

void Rivets(Canvas& c, const std::vector<Vec2>& at, Color metal) {
  for (const Vec2& p : at) {
    FillCircle(c, p, 2.4f, Darken(metal, 0.5f));
    FillCircle(c, p - Vec2{0.6f, 0.6f}, 1.3f, Lighten(metal, 0.6f));
  }
}

// Takes the points in pairs and draws 60 % of the way from the first to the second, which leaves
// the gaps. Ten points give five stitches, and an odd last point is ignored. Writing the test as i
// + 1 < size keeps an empty path from wrapping round.
void Stitches(Canvas& c, const std::vector<Vec2>& path, Color color) {
  for (size_t i = 0; i + 1 < path.size(); i += 2) FillCapsule(c, path[i], Lerp(path[i], path[i + 1], 0.6f), 0.9f, color);
}

// Each series has its own drawing, and the first two return early, so the code at the end is for
// plate only. headwear is read only for series 'F'.
void Helmet(Canvas& c, const ArmorLook& a, const std::string& headwear) {
  if (a.series == 'F') {
    if (headwear == "hat") {  // wizard hat
      std::vector<Vec2> hat = {{36, 86}};
      for (const Vec2& p : Bezier({44, 84}, {58, 40}, {84, 18}, 10)) hat.push_back(p);
      for (const Vec2& p : Bezier({84, 18}, {76, 40}, {88, 84}, 8)) hat.push_back(p);
      hat.push_back({92, 86});
      OutlinedPolygon(c, hat, MattePaint(a.main, {40, 40}, {90, 80}), Ink(), 2.6f);
      OutlinedEllipse(c, {64, 90}, 44, 11, MattePaint(a.main, {64, 80}, {64, 100}), Ink(), 2.6f);
      FillPolygon(c, {{46, 74}, {86, 74}, {88, 84}, {44, 84}}, MetalPaint(a.trim, {44, 74}, {44, 84}));
      const auto star = StarPoints({64, 60}, 8, 3.5f, 5);
      OutlinedPolygon(c, star, Hex(0xffe27a), Ink(), 1.5f);
      Gem(c, {64, 79}, 4.5f, a.gem);
    } else {  // tiara
      // Three tall points and two low shoulders over a wide base; the band drawn next covers the
      // lower edge.
      std::vector<Vec2> crown = {{30, 84}, {34, 56}, {46, 70}, {54, 46}, {64, 62}, {74, 46}, {82, 70}, {94, 56}, {98, 84}};
      OutlinedPolygon(c, crown, MetalPaint(a.trim, {30, 50}, {98, 84}, a.shine), Ink(), 2.6f);
      OutlinedRoundRect(c, 30, 80, 68, 14, 6, MetalPaint(a.trim, {30, 80}, {30, 94}), Ink(), 2.4f);
      Gem(c, {64, 72}, 8, a.gem);
      for (float x : {54.0f, 74.0f}) Gem(c, {x, 50}, 3.5f, a.main);
      for (float x : {40.0f, 52.0f, 76.0f, 88.0f}) Gem(c, {x, 87}, 2.6f, a.main);
    }
    return;
  }
  if (a.series == 'E') {  // leather cap with a metal band
    std::vector<Vec2> cap;
    // Angles from pi to 2 pi have a negative sine, which is upwards here: the dome runs from (32,
    // 74) over (64, 38) to (96, 74).
    for (int i = 0; i <= 20; ++i) {
      const float t = kPi + kPi * i / 20.0f;
      cap.push_back({64 + std::cos(t) * 32, 74 + std::sin(t) * 36});
    }
    // The brim goes first so that the dome stands in front of its far edge.
    OutlinedEllipse(c, {64, 80}, 42, 10, MattePaint(Darken(a.main, 0.1f), {64, 70}, {64, 90}), Ink(), 2.6f);
    OutlinedPolygon(c, cap, MattePaint(a.main, {40, 40}, {90, 80}), Ink(), 2.6f);
    std::vector<Vec2> seam;
    for (int i = 0; i <= 16; ++i) seam.push_back({64 + (i - 8) * 0.6f, 42 + i * 1.9f});
    Stitches(c, seam, Lighten(a.main, 0.45f));
    FillPolygon(c, {{33, 64}, {95, 64}, {96, 74}, {32, 74}}, MetalPaint(a.trim, {32, 64}, {32, 74}, a.shine));
    Rivets(c, {{42, 69}, {64, 69}, {86, 69}}, a.trim);
    if (a.tier % 2 == 1) {  // feather
      // One side of the feather up to the tip at (104, 16), then the other side back down to the
      // cap. Odd tiers only.
      const auto f = Bezier({88, 66}, {112, 40}, {104, 16}, 10);
      std::vector<Vec2> feather = f;
      for (const Vec2& p : Bezier({104, 16}, {100, 44}, {90, 64}, 10)) feather.push_back(p);
      OutlinedPolygon(c, feather, MattePaint(a.gem, {90, 20}, {110, 60}), Ink(), 2.0f);
      StrokePolyline(c, Bezier({90, 64}, {104, 42}, {104, 18}, 8), 1.2f, Darken(a.gem, 0.4f));
    }
    return;
  }
  // Plate helm.
  std::vector<Vec2> helm = {{38, 100}, {35, 64}};
  // The dome joins the left cheek at (35, 64), peaks at (64, 32) and comes down at (93, 64). The
  // points added after it form the right cheek and the notch between the cheeks, which leaves the
  // chin open.
  for (int i = 0; i <= 20; ++i) {
    const float t = kPi + kPi * i / 20.0f;
    helm.push_back({64 + std::cos(t) * 29, 64 + std::sin(t) * 32});
  }
  for (const Vec2& p : std::vector<Vec2>{{93, 64}, {90, 100}, {76, 100}, {74, 82}, {54, 82}, {52, 100}}) helm.push_back(p);
  // 0 is the plain helm, 1 has a plume, 2 horns and 3 a gem on the brow. Horns and plume are drawn
  // before the helm so that it hides their roots; the gem must come after it.
  const int style = a.tier % 4;
  if (style == 2) {  // horns
    for (float s : {-1.0f, 1.0f}) {
      std::vector<Vec2> horn = {{64 + s * 24, 52}, {64 + s * 32, 62}};
      for (const Vec2& p : Bezier({64 + s * 40, 56}, {64 + s * 52, 38}, {64 + s * 44, 14}, 8)) horn.push_back(p);
      OutlinedPolygon(c, horn, MattePaint(Hex(0xf1e6cc), {64, 10}, {64, 60}), Ink(), 2.4f);
    }
  }
  if (style == 1) {  // plume
    std::vector<Vec2> plume;
    for (const Vec2& p : Bezier({62, 34}, {40, 10}, {14, 30}, 10)) plume.push_back(p);
    for (const Vec2& p : Bezier({14, 30}, {34, 22}, {60, 42}, 10)) plume.push_back(p);
    OutlinedPolygon(c, plume, MattePaint(a.gem, {20, 20}, {60, 40}), Ink(), 2.2f);
  }
  OutlinedPolygon(c, helm, Body(a, {35, 0}, {93, 0}), Ink(), 2.8f);
  OutlinedRoundRect(c, 44, 64, 40, 8, 3, Hex(0x15121f), Darken(a.main, 0.5f), 1.2f);
  OutlinedCapsule(c, {64, 68}, {64, 86}, 3.2f, Body(a, {60, 0}, {68, 0}), Ink(), 1.6f);
  OutlinedCapsule(c, {64, 34}, {64, 60}, 3.2f, MetalPaint(a.trim, {60, 0}, {68, 0}), Ink(), 1.6f);
  Rivets(c, {{41, 74}, {41, 88}, {87, 74}, {87, 88}, {48, 50}, {80, 50}}, a.main);
  if (style == 3) Gem(c, {64, 54}, 5, a.gem);
}

// Series 'F' is a bracer without a hand and returns early. The other two share the hand and the
// cuff and differ in their fittings: rivets and a gem for plate, stitches, straps and a buckle for
// leather.
void Gauntlet(Canvas& c, const ArmorLook& a) {
  if (a.series == 'F') {  // bracer
    OutlinedRoundRect(c, 42, 24, 44, 84, 18, MattePaint(a.main, {42, 0}, {86, 0}), Ink(), 2.6f);
    for (float y : {34.0f, 96.0f}) OutlinedRoundRect(c, 40, y - 4, 48, 9, 4, MetalPaint(a.trim, {40, y - 4}, {40, y + 5}), Ink(), 2.0f);
    const auto rune = RegularPolygon({64, 64}, 15, 4);
    OutlinedPolygon(c, rune, MetalPaint(a.trim, {50, 50}, {78, 78}), Ink(), 2.0f);
    Gem(c, {64, 64}, 8, a.gem);
    for (float y : {46.0f, 82.0f}) FillCircle(c, {64, y}, 2.5f, WithAlpha(Lighten(a.gem, 0.5f), 0.9f), 1.0f, BlendMode::Add);
    return;
  }
  const Paint metal = Body(a, {40, 0}, {88, 0});
  // Fingers first, so the back of the hand overlaps their roots.
  const float tops[] = {30, 24, 26, 34};
  for (int i = 0; i < 4; ++i) {
    const float x = 48 + i * 10.5f;
    OutlinedCapsule(c, {x, 58}, {x, tops[i]}, 5, Body(a, {x - 5, 0}, {x + 5, 0}), Ink(), 2.2f);
    FillCapsule(c, {x - 4, tops[i] + 10}, {x + 4, tops[i] + 10}, 0.9f, Darken(a.main, 0.45f));
  }
  OutlinedCapsule(c, {42, 78}, {28, 58}, 5.5f, Body(a, {24, 60}, {40, 76}), Ink(), 2.2f);
  OutlinedRoundRect(c, 40, 50, 48, 42, 12, metal, Ink(), 2.6f);
  if (a.series == 'D') {
    OutlinedRoundRect(c, 44, 52, 40, 9, 4, MetalPaint(a.trim, {44, 52}, {44, 61}), Ink(), 1.6f);
    Rivets(c, {{48, 80}, {80, 80}}, a.main);
  } else {
    Stitches(c, {{46, 58}, {50, 58}, {54, 58}, {58, 58}, {62, 58}, {66, 58}, {70, 58}, {74, 58}, {78, 58}, {82, 58}},
             Lighten(a.main, 0.45f));
  }
  // The cuff widens towards the hand and overlaps the lower edge of its back, so it has to follow
  // it.
  OutlinedPolygon(c, {{38, 90}, {90, 90}, {86, 116}, {42, 116}}, Body(a, {38, 0}, {90, 0}), Ink(), 2.6f);
  FillPolygon(c, {{40, 92}, {88, 92}, {87, 98}, {41, 98}}, MetalPaint(a.trim, {40, 92}, {40, 98}, a.shine));
  if (a.series == 'E') {
    for (float y : {104.0f, 111.0f}) FillRoundRect(c, 44, y - 2, 40, 4, 2, Darken(a.main, 0.45f));
    OutlinedRoundRect(c, 58, 100, 12, 9, 2, MetalPaint(a.trim, {58, 100}, {70, 109}), Ink(), 1.4f);
  } else {
    Gem(c, {64, 72}, 5.5f, a.gem);
  }
}

// The robe of series 'F' is complete in its own branch. Plate and leather share the call that
// fills the torso, with a different outline, and add their details on top.
void Breastplate(Canvas& c, const ArmorLook& a) {
  if (a.series == 'F') {  // robe
    std::vector<Vec2> robe = {{46, 26}, {64, 40}, {82, 26}, {100, 36}, {94, 58}, {88, 56}, {98, 114},
                              {30, 114}, {40, 56}, {34, 58}, {28, 36}};
    OutlinedPolygon(c, robe, MattePaint(a.main, {30, 20}, {98, 110}), Ink(), 2.6f);
    StrokePolyline(c, {{46, 28}, {64, 44}, {82, 28}}, 5, MetalPaint(a.trim, {46, 28}, {82, 44}));
    StrokePolyline(c, {{64, 44}, {64, 112}}, 4, MetalPaint(a.trim, {60, 0}, {68, 0}));
    OutlinedRoundRect(c, 40, 66, 48, 9, 4, MattePaint(a.gem, {40, 66}, {40, 75}), Ink(), 1.8f);
    Gem(c, {64, 70}, 6, a.trim);
    StrokePolyline(c, {{31, 110}, {97, 110}}, 4, a.trim);
    return;
  }
  std::vector<Vec2> torso = {{40, 30}, {52, 26}, {64, 32}, {76, 26}, {88, 30}, {96, 56}, {88, 98}, {64, 110}, {40, 98}, {32, 56}};
  // The leather outline replaces the plate one: its neck is cut down to (64, 52), just above the
  // first lace at y 58.
  if (a.series == 'E') torso = {{42, 28}, {56, 26}, {64, 52}, {72, 26}, {86, 28}, {94, 56}, {90, 104}, {38, 104}, {34, 56}};
  OutlinedPolygon(c, torso, Body(a, {32, 0}, {96, 0}), Ink(), 2.8f);
  if (a.series == 'D') {
    FillEllipse(c, {64, 31}, 11, 5, Hex(0x15121f));
    FillCapsule(c, {64, 38}, {64, 104}, 1.5f, Hex(0xffffff, 0.55f));
    for (float y : {76.0f, 88.0f}) StrokePolyline(c, {{42, y}, {64, y + 6}, {86, y}}, 1.6f, Darken(a.main, 0.45f));
    for (float s : {-1.0f, 1.0f})
      OutlinedEllipse(c, {64 + s * 32, 38}, 15, 11, MetalPaint(a.trim, {64 + s * 32 - 15, 27}, {64 + s * 32 + 15, 49}, a.shine),
                      Ink(), 2.4f);
    Gem(c, {64, 56}, 6.5f, a.gem);
    Rivets(c, {{44, 50}, {84, 50}}, a.main);
  } else {
    // Four crosses, at y 58, 67, 76 and 85, each 7 high, which leaves a gap of 2 between them.
    for (int i = 0; i < 4; ++i) {  // laces
      const float y = 58 + i * 9;
      StrokePolyline(c, {{58, y}, {70, y + 7}}, 1.8f, Hex(0xe8d9b8));
      StrokePolyline(c, {{70, y}, {58, y + 7}}, 1.8f, Hex(0xe8d9b8));
    }
    Stitches(c, {{40, 60}, {40, 64}, {40, 68}, {40, 72}, {40, 76}, {40, 80}, {40, 84}, {40, 88}, {40, 92}, {40, 96}},
             Lighten(a.main, 0.45f));
    Stitches(c, {{88, 60}, {88, 64}, {88, 68}, {88, 72}, {88, 76}, {88, 80}, {88, 84}, {88, 88}, {88, 92}, {88, 96}},
             Lighten(a.main, 0.45f));
    OutlinedRoundRect(c, 36, 92, 56, 10, 3, MattePaint(Darken(a.main, 0.35f), {36, 92}, {36, 102}), Ink(), 2.0f);
    OutlinedRoundRect(c, 58, 91, 12, 12, 2, MetalPaint(a.trim, {58, 91}, {70, 103}, a.shine), Ink(), 1.6f);
    for (float s : {-1.0f, 1.0f})
      OutlinedEllipse(c, {64 + s * 28, 34}, 12, 8, MetalPaint(a.trim, {64 + s * 28 - 12, 26}, {64 + s * 28 + 12, 42}), Ink(), 2.0f);
  }
}

void Boots(Canvas& c, const ArmorLook& a) {
  // The first boot is the far one: 22 further left, 8 higher and 28 % darker. The near boot is
  // drawn second and overlaps it. All coordinates hang on x and y, so a detail added once appears
  // on both.
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? 48 : 70, y = side == 0 ? -4 : 4;
    const float shade = side == 0 ? 0.28f : 0;
    // Details have to use these local colours, not those in a, or the far boot loses its shadow.
    const Color main = Darken(a.main, shade), trim = Darken(a.trim, shade);
    const std::vector<Vec2> boot = {{x - 11, 28 + y}, {x + 11, 28 + y}, {x + 12, 80 + y}, {x + 30, 88 + y},
                                    {x + 33, 100 + y}, {x + 30, 106 + y}, {x - 13, 106 + y}, {x - 13, 82 + y}};
    const Paint fill = a.series == 'D' ? MetalPaint(main, {x - 13, 0}, {x + 13, 0}, a.shine) : MattePaint(main, {x - 13, 0}, {x + 33, 0});
    OutlinedPolygon(c, boot, fill, Ink(), 2.6f);
    FillRoundRect(c, x - 13, 100 + y, 46, 6, 3, Darken(main, 0.55f));
    if (a.series == 'D') {
      OutlinedEllipse(c, {x, 40 + y}, 12, 9, MetalPaint(trim, {x - 12, 31 + y}, {x + 12, 49 + y}, a.shine), Ink(), 2.0f);
      FillCapsule(c, {x, 52 + y}, {x, 78 + y}, 1.3f, Hex(0xffffff, 0.5f));
      OutlinedEllipse(c, {x + 20, 94 + y}, 9, 6, MetalPaint(trim, {x + 11, 88 + y}, {x + 29, 100 + y}), Ink(), 1.6f);
    } else if (a.series == 'E') {
      OutlinedRoundRect(c, x - 14, 26 + y, 28, 14, 5, MattePaint(Lighten(main, 0.25f), {x, 26 + y}, {x, 40 + y}), Ink(), 2.0f);
      for (int i = 0; i < 3; ++i) StrokePolyline(c, {{x - 5, 52 + y + i * 9.0f}, {x + 7, 56 + y + i * 9.0f}}, 1.6f, Hex(0xe8d9b8));
      OutlinedRoundRect(c, x - 12, 74 + y, 24, 6, 2, MetalPaint(trim, {x, 74 + y}, {x, 80 + y}), Ink(), 1.2f);
    } else {
      // The wing is attached at the heel side and points away from the toes; being drawn after the
      // boot, it lies over the shaft.
      std::vector<Vec2> wing = {{x - 11, 46 + y}, {x - 30, 30 + y}, {x - 26, 42 + y}, {x - 34, 44 + y}, {x - 24, 52 + y}, {x - 30, 58 + y}, {x - 12, 58 + y}};
      OutlinedPolygon(c, wing, MattePaint(Hex(0xf8f4ea), {x - 30, 30 + y}, {x - 10, 58 + y}), Ink(), 1.8f);
      FillRoundRect(c, x - 12, 30 + y, 23, 6, 3, MetalPaint(trim, {x, 30 + y}, {x, 36 + y}));
      Gem(c, {x, 66 + y}, 4, a.gem);
    }
  }
}

// Works out the colours of the piece from its series, number and variant, then hands them to the
// function for its kind. Two random values are taken, gem and then shine, in that order for all
// kinds.
void DrawArmor(Canvas& c, const IconName& n, Rng& rng) {
  const int index = n.number;
  const int kind = index % 4;
  ArmorLook a;
  a.series = n.series;
  a.tier = ArmorTier(n);
  static const Color kPlate[] = {Hex(0xc4cedb), Hex(0x9ba6b3), Hex(0xb98b52), Hex(0x7b8aa8)};
  static const Color kLeather[] = {Hex(0x9a6238), Hex(0x7a4a2a), Hex(0xb07a44), Hex(0x5e4636)};
  static const Color kCloth[] = {Hex(0x6a4fc8), Hex(0x2a9c96), Hex(0xb63a60), Hex(0x36549a)};
  // Changes every four numbers, so the head, arm, body and leg of one row share a base colour:
  // D004 to D007 all have shade 1. Toned then shifts each of them a little.
  const int shade = (index / 4) % 4;
  if (n.series == 'D') {
    a.main = VariantColor(n.variant, kPlate[shade]);
    a.trim = n.variant == "g" ? Hex(0xfff0b0) : Hex(0xe6b64a);
  } else if (n.series == 'E') {
    // Mixing in the leather colour keeps a coloured piece looking like dyed hide; the other two
    // series take the variant's colour as it comes.
    a.main = n.variant.empty() ? kLeather[shade] : Mix(kLeather[shade], VariantColor(n.variant, kLeather[shade]), 0.75f);
    a.trim = Hex(0xb9c2cc);
  } else {
    a.main = VariantColor(n.variant, kCloth[shade]);
    a.trim = Hex(0xf0c650);
  }
  a.main = Toned(a.main, n);
  a.gem = kGems[rng.Int(0, 5)];
  a.shine = rng.Range(0.4f, 0.52f);
  switch (kind) {
    case 0: Helmet(c, a, HeadwearKind(n)); break;
    case 1: Gauntlet(c, a); break;
    case 2: Breastplate(c, a); break;
    default: Boots(c, a); break;
  }
}

// --- Materials -------------------------------------------------------------

// A lumpy rock with veins of metal showing.
void Ore(Canvas& c, Color metal, Rng& rng) {
  std::vector<Vec2> rock;
  // Nine corners at equal angles with a random radius from 34 to 44, flattened to 1.1 wide and
  // 0.85 high. The rock so reaches at least 37 to the sides and 29 up and down at full radius, and
  // the fixed veins are placed for that size.
  for (int i = 0; i < 9; ++i) {
    const float a = i * 2 * kPi / 9, r = rng.Range(34, 44);
    rock.push_back({64 + std::cos(a) * r * 1.1f, 66 + std::sin(a) * r * 0.85f});
  }
  OutlinedPolygon(c, rock, MattePaint(Hex(0x7a6a5a), {30, 30}, {100, 100}), Ink(), 2.5f);
  OutlinedPolygon(c, {{44, 58}, {56, 46}, {60, 62}, {50, 70}}, MetalPaint(metal, {44, 46}, {60, 70}), Ink(), 1.8f);
  OutlinedPolygon(c, {{70, 70}, {86, 60}, {90, 78}, {76, 84}}, MetalPaint(metal, {70, 60}, {90, 84}), Ink(), 1.8f);
  OutlinedPolygon(c, {{62, 82}, {70, 88}, {62, 94}}, MetalPaint(metal, {62, 82}, {70, 94}), Ink(), 1.5f);
  Sparkle(c, {58, 48}, 7, Hex(0xffffff, 0.9f));
}

// A cluster of three pointed prisms.
void Crystal(Canvas& c, Color gem) {
  // x is the middle, base the foot and top the point, where top is the smaller y. The sloping
  // sides start half below the point, which gives them 45 degrees.
  auto prism = [&](float x, float base, float top, float half) {
    const std::vector<Vec2> pts = {{x - half, base}, {x - half, top + half}, {x, top}, {x + half, top + half}, {x + half, base}};
    OutlinedPolygon(c, pts, GemPaint(gem, {x, (base + top) / 2}, (base - top) / 2), Ink(), 2.2f);
    FillCapsule(c, {x - half * 0.4f, top + half + 4}, {x - half * 0.4f, base - 6}, 1.5f, Hex(0xffffff, 0.55f));
  };
  // The two side prisms come first so that the taller middle one stands in front; the dark ellipse
  // then covers all three feet.
  prism(44, 100, 46, 10);
  prism(84, 100, 50, 10);
  prism(64, 102, 24, 13);
  FillEllipse(c, {64, 102}, 40, 7, Hex(0x3a2a40, 0.8f));
}

// A cut stone: an octagon table with facets.
void CutGem(Canvas& c, Color gem) {
  const std::vector<Vec2> outer = RegularPolygon({64, 64}, 40, 8, kPi / 8);
  OutlinedPolygon(c, outer, GemPaint(gem, {64, 64}, 40), Ink(), 2.5f);
  // Must have as many corners and the same turn as the outer shape, because the facet lines below
  // join corner i of one to corner i of the other. It sits 4 higher, so the stone seems seen from
  // slightly above.
  const std::vector<Vec2> table = RegularPolygon({64, 60}, 22, 8, kPi / 8);
  OutlinedPolygon(c, table, GemPaint(Lighten(gem, 0.25f), {60, 56}, 22), Darken(gem, 0.4f), 1.5f);
  for (size_t i = 0; i < outer.size(); ++i)
    StrokePolyline(c, {outer[i], table[i]}, 1.2f, Darken(gem, 0.35f));
  Sparkle(c, {50, 46}, 8, Hex(0xffffff, 0.95f));
}

// A tanned pelt with stitched edges.
void Hide(Canvas& c, Color tint) {
  // Only a fifth of the tint goes in, so that it still reads as leather whatever the variant.
  const Color leather = Mix(Hex(0xb07a44), tint, 0.2f);
  const std::vector<Vec2> pelt = {{30, 40}, {46, 34}, {54, 24}, {74, 24}, {82, 34}, {98, 40}, {94, 62},
                                  {102, 86}, {84, 92}, {74, 104}, {54, 104}, {44, 92}, {26, 86}, {34, 62}};
  OutlinedPolygon(c, pelt, MattePaint(leather, {30, 24}, {100, 104}), Ink(), 2.5f);
  // The first point is repeated at the end to close the seam, as a polyline does not close by
  // itself.
  StrokePolyline(c, {{40, 46}, {52, 40}, {76, 40}, {88, 46}, {86, 64}, {90, 82}, {72, 94}, {56, 94}, {38, 82}, {42, 64}, {40, 46}},
                 1.5f, Hex(0xf3e2c0, 0.8f));
  FillEllipse(c, {58, 62}, 7, 5, Darken(leather, 0.3f));
  FillEllipse(c, {74, 74}, 6, 4, Darken(leather, 0.3f));
}

// Three overlapping scales, shining like metal.
void Scales(Canvas& c, Color tint) {
  // Round at the top and drawn down to a point 1.3 r below the centre. The larger scale is drawn
  // last and overlaps the lower parts of the two behind it.
  auto scale = [&](Vec2 at, float r) {
    std::vector<Vec2> pts = {{at.x, at.y + r * 1.3f}};
    for (const Vec2& p : Bezier({at.x, at.y + r * 1.3f}, {at.x - r * 1.4f, at.y}, {at.x, at.y - r}, 10)) pts.push_back(p);
    for (const Vec2& p : Bezier({at.x, at.y - r}, {at.x + r * 1.4f, at.y}, {at.x, at.y + r * 1.3f}, 10)) pts.push_back(p);
    OutlinedPolygon(c, pts, MetalPaint(tint, at - Vec2{r, r}, at + Vec2{r, r}, 0.5f), Ink(), 2.2f);
    StrokePolyline(c, {at - Vec2{0, r * 0.6f}, at + Vec2{0, r * 0.9f}}, 1.5f, Hex(0xffffff, 0.5f));
  };
  scale({46, 56}, 20);
  scale({82, 56}, 20);
  scale({64, 74}, 24);
}

// A curved feather: a quill with a vane on each side.
void Feather(Canvas& c, Color tint) {
  const std::vector<Vec2> shaft = Bezier({34, 108}, {56, 70}, {96, 22}, 16);
  std::vector<Vec2> left, right;
  // The first three shaft points get no vane, which leaves a bare quill. left and right are
  // therefore three entries behind the shaft, hence the i - 3 further down.
  for (size_t i = 3; i < shaft.size(); ++i) {
    const float t = static_cast<float>(i) / (shaft.size() - 1);
    // The vane is widest, 21, halfway along the shaft and narrows to 3 at the tip.
    const float w = 18 * std::sin(t * kPi) + 3;
    left.push_back(shaft[i] + Vec2{-w * 0.75f, -w * 0.65f});
    right.push_back(shaft[i] + Vec2{w * 0.75f, w * 0.65f});
  }
  std::vector<Vec2> vane = left;
  // The right side is added backwards so that the outline goes up one side and down the other; in
  // forward order it would cross itself.
  for (auto it = right.rbegin(); it != right.rend(); ++it) vane.push_back(*it);
  OutlinedPolygon(c, vane, Paint::Linear({40, 100}, {96, 24}, Darken(tint, 0.1f), Lighten(tint, 0.45f)), Ink(), 2.2f);
  for (size_t i = 5; i + 1 < shaft.size(); i += 3) {
    StrokePolyline(c, {shaft[i], left[i - 3]}, 1.0f, Hex(0xffffff, 0.45f));
    StrokePolyline(c, {shaft[i], right[i - 3]}, 1.0f, Darken(tint, 0.3f));
  }
  StrokePolyline(c, shaft, 2.4f, Hex(0xf6f0e0));
}

// A broken stone tablet with a glowing rune.
void Fragment(Canvas& c, Color glow) {
  const std::vector<Vec2> shard = {{32, 44}, {60, 26}, {78, 38}, {98, 34}, {92, 70}, {100, 96}, {62, 104}, {40, 90}, {28, 70}};
  OutlinedPolygon(c, shard, MattePaint(Hex(0x8c8a9c), {30, 26}, {100, 104}), Ink(), 2.5f);
  StrokePolyline(c, {{60, 26}, {64, 50}, {56, 66}}, 1.5f, Hex(0x4a4858));
  StrokePolyline(c, {{92, 70}, {76, 74}}, 1.5f, Hex(0x4a4858));
  const std::vector<Vec2> rune = {{50, 60}, {64, 50}, {78, 62}, {64, 86}, {50, 60}};
  StrokePolyline(c, rune, 5.0f, Mix(glow, Hex(0xffffff), 0.1f));
  StrokePolyline(c, {{64, 50}, {64, 86}}, 3.5f, Lighten(glow, 0.3f));
  // Added light over the finished tablet brightens the stone around the rune as well, and so it
  // has to come last.
  FillCircle(c, {64, 66}, 24, Paint::Radial({64, 66}, 24, Hex(0xffffff, 0.35f), Hex(0xffffff, 0)), 1.0f, BlendMode::Add);
}

// The item drawn over the frame of its rarity, with its stars.
Image Framed(const IconName& name, Rng& rng, const std::function<void(Canvas&)>& drawItem) {
  // The five empty frames are drawn once and copied for every icon.
  static const std::vector<Canvas> kFrames = [] {
    // Runs once, on the first icon; the language makes other threads wait until a static local is
    // ready. After that the frames are only read.
    std::vector<Canvas> frames;
    for (const Rarity& r : kRarities) {
      frames.emplace_back(kIcon, kIcon);
      DrawFrame(frames.back(), r);
    }
    return frames;
  }();
  const int rarityIndex = RarityOf(name);
  const Rarity& rarity = kRarities[rarityIndex];
  // A copy, so the item and stars of one icon never end up on the shared frame.
  Canvas icon = kFrames[rarityIndex];
  // The item gets a canvas of its own so that the shadow can be made from its whole silhouette.
  // The shadow is put on the icon first and the item over it; the stars come last and stay
  // readable.
  Canvas item(kIcon, kIcon);
  drawItem(item);
  DropShadow(icon, item, {3, 4}, 3, Hex(0x000000, 0.5f));
  icon.Draw(item, 0, 0);
  DrawStars(icon, rarity.stars);
  // Only for variants, as plain names stop at three stars. The place comes from the stream after
  // the item has used it; values in braces are evaluated left to right, so x is always drawn
  // before y.
  if (rarity.stars >= 4) Sparkle(icon, {rng.Range(92, 106), rng.Range(20, 30)}, 9, Hex(0xffffff, 0.95f));
  return Image::From(icon);
}

}  // namespace

// F names: every pair of numbers is one kind, five kinds in turn (F010 ore, F012 crystal,
// F014 scale, F016 feather, F018 fragment); the weapon names: gems and hides in turn.
std::string MaterialKind(const IconName& n) {
  // Whole division pairs the numbers: F136 and F137 both give 68 % 5 = 3, a feather. All other
  // names go by odd or even, so the coloured weapon names, which are all even, show gems.
  if (n.series == 'F') {
    static const char* const kKinds[] = {"ore", "crystal", "scale", "feather", "fragment"};
    return kKinds[(n.number / 2) % 5];
  }
  return n.number % 2 == 0 ? "gem" : "hide";
}

Image DrawMaterialIcon(const IconName& name) {
  // Seeded by the name, so an icon's picture does not depend on which others are drawn or in what
  // order. The second argument differs from the one in DrawItemIcon, which is there to give the
  // same name another stream in each atlas.
  Rng rng = Rng::FromName(name.name, 0x3a7);
  static const Color kMetals[] = {Hex(0xd8dfe8), Hex(0xe6b64a), Hex(0xcf8e4e), Hex(0x9fe3dc)};
  // The tens are added so that the colours do not simply repeat every six numbers: C010 gives 1 +
  // 10 = 11, entry 5.
  const Color tint = Toned(VariantColor(name.variant, kGems[(name.number / 10 + name.number) % 6]), name);
  const std::string kind = MaterialKind(name);
  return Framed(name, rng, [&](Canvas& item) {
    // Ore takes a metal instead of a gem colour. The five kinds come round every ten numbers and
    // so does the metal: F010 has entry 0 and F020 entry 1.
    if (kind == "ore") Ore(item, Toned(VariantColor(name.variant, kMetals[(name.number / 10 + 3) % 4]), name), rng);
    else if (kind == "crystal") Crystal(item, tint);
    else if (kind == "scale") Scales(item, Mix(Toned(VariantColor(name.variant, Hex(0x3fa56a)), name), tint, 0.3f));
    else if (kind == "feather") Feather(item, tint);
    else if (kind == "fragment") Fragment(item, Mix(Toned(Hex(0x5ad8ff), name), tint, 0.35f));
    else if (kind == "gem") CutGem(item, tint);
    else Hide(item, tint);
  });
}

// rng is passed to Framed and also captured by reference, so item and sparkle draw from one stream
// in turn. All series other than 'C' are drawn as armour.
Image DrawItemIcon(const IconName& name) {
  Rng rng = Rng::FromName(name.name, 0x1c0);
  return Framed(name, rng, [&](Canvas& item) {
    if (name.series == 'C') DrawWeapon(item, name, rng);
    else DrawArmor(item, name, rng);
  });
}

}  // namespace assetgen
