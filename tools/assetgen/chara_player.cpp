// The player character: a chibi knight with sword and shield, facing right.
//
// The knight is a small rig (hip, torso, head, two arms, two legs); every frame is a pose
// of that rig. Angles use Dir(): 0 points down, +pi/2 forward (right), pi up.
#include <cmath>
#include <string_view>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/chara.h"

namespace assetgen {
namespace {

// Draws the knight frame by frame as vector shapes and registers him as a playable character. The
// pose functions turn a motion and a frame index into a Pose of joint angles, offsets and effect
// strengths; the rig class turns that Pose into joint positions, then paints the parts from back
// to front. Game motions arrive through DrawKnight, selected by motion type, while the showcase
// selects by state name and largely reuses the same poses with small changes. PlayerCharacter ties
// the canvas size, the frame lists and the draw function together, so each frame list has to agree
// with the pose function that serves it.
constexpr int kWidth = 400, kHeight = 320;
constexpr float kBaseX = 200, kGround = 300;

// Sine comes first because y grows downwards: Dir(0) is {0, 1}, straight down, and Dir(pi/2) is
// {1, 0}, to the right.
Vec2 Dir(float a) { return {std::sin(a), std::cos(a)}; }

// The defaults form the standing guard, so a pose function sets just the fields that differ from
// it. Changing a default therefore shifts each frame that leaves that field alone.
struct Pose {
  Vec2 root{0, 0};  // hip offset from its rest place
  float lean = 0;   // torso tilt, + forward
  float head = 0;
  // Limb angles are chained: the elbow is added to the arm, and the sword to both. With the
  // defaults the blade points along 0.5 + 0.9 + 1.1 = 2.5 rad, forward and well above horizontal.
  float armF = 0.5f, elbowF = 0.9f, sword = 1.1f;  // sword arm (near side)
  float armB = 0.6f, elbowB = 0.7f;                // shield arm (far side)
  // The knee is relative to the thigh, and a negative value swings the shin back. A hip of 1.2
  // with a knee of -2.0 gives a shin angle of -0.8: thigh forward, foot behind, as in kneeling.
  float hipF = 0.15f, kneeF = -0.1f, hipB = -0.15f, kneeB = -0.05f;
  float cape = 0;
  float fall = 0;  // whole body rotated about the feet, + falls backwards
  Vec2 shift{0, 0};  // moves the body after the fall rotation (a fallen knight lies on the floor)
  // The arc is given directly and is not derived from the arm angles, so a change to a swing's arm
  // or sword angle needs a matching change here.
  float trail = 0, trailFrom = 0, trailTo = 0;  // slash trail opacity and arc (Dir angles)
  float glow = 0;                               // sword glow
  float flash = 0;
  Color flashColor = Hex(0xffffff);
  float grey = 0;  // drained colour when defeated
  float eyesClosed = 0;
  float sparkle = 0;
};

const Color kSteel = Hex(0xd3ddeb), kSteelDark = Hex(0x8a98b0), kTabard = Hex(0x2f62d0), kCape = Hex(0xd23c3c),
            kGold = Hex(0xf0c040), kSkin = Hex(0xffdcbc), kLeather = Hex(0x6a4328);

// Joints are computed once, upright, in the constructor. The fall rotation and shift are added
// later by T(), so the part methods can build their shapes as if the knight were standing and
// convert the points just before painting.
class Knight {
 public:
  Knight(Canvas& c, const Pose& p) : c_(c), p_(p) {
    // The pivot follows the hip sideways but stays at ground height, so a crouch or a jump does
    // not move the point the body topples around.
    pivot_ = {kBaseX + p.root.x, kGround};
    hip_ = {kBaseX + p.root.x, 200 + p.root.y};
    // The chain runs hip, neck, head and shoulders, each placed from the one before, so this order
    // matters. Lean carries the whole upper body, while the head angle is added on top of lean and
    // moves the head alone.
    neck_ = hip_ + Rotate({0, -58}, p.lean);
    headC_ = neck_ + Rotate({0, -36}, p.lean + p.head);
    shoulderF_ = neck_ + Rotate({6, 10}, p.lean);
    shoulderB_ = neck_ + Rotate({-6, 8}, p.lean);
  }

  // The shadow goes straight to the destination, the body goes to a separate layer, and sparkles
  // come last. Tint and flash are applied to that layer, so they colour the knight without
  // touching the shadow, the sparkles or what the canvas already held.
  void Draw() {
    // Up is negative y, so only a raised hip counts as lift; a crouch gives 0.
    const float lift = std::max(0.0f, -p_.root.y);
    const float lying = std::min(1.0f, std::abs(p_.fall));
    // The shadow shrinks with height and widens as the body lies down. At the top of the showcase
    // jump, root.y = -84 gives 62 - 33.6 = 28.4, which the floor raises to 30. In the last death
    // frame lying is 1, so the radius is 122 and the centre moves 80 back, towards where the body
    // lies.
    FillEllipse(c_, {kBaseX + p_.root.x * 0.8f + p_.shift.x - lying * 80, kGround - 2}, std::max(30.0f, 62 - lift * 0.4f + lying * 60), 11,
                Hex(0x000000, 0.28f), 3.0f);
    Canvas layer(kWidth, kHeight);
    Canvas* saved = &c_;
    // The part methods paint through C(), which reads this pointer. It has to be set before the
    // first of them runs, and it refers to a local layer, so they belong inside Draw().
    target_ = &layer;
    // Painter's order: the far leg and the shield arm come before the torso so that it overlaps
    // them, and the sword arm comes last so that it passes in front of body and head.
    Cape();
    Leg(p_.hipB, p_.kneeB, -7, 0.25f);
    ShieldArm();
    Leg(p_.hipF, p_.kneeF, 7, 0.0f);
    Torso();
    Head();
    SwordArm();
    if (p_.grey > 0) {
      layer.Tint(Hex(0x8a8aa0), p_.grey);
    }
    Flash(layer, p_.flashColor, p_.flash);
    saved->Draw(layer, 0, 0);
    if (p_.sparkle > 0) {
      for (int i = 0; i < 3; ++i) {
        // The three sparkles sit at x offsets -50, 5 and 60, with the middle one 30 lower. They
        // use the head position without T(); the poses that set sparkle leave fall and shift at
        // zero, where T() changes nothing.
        const Vec2 at = headC_ + Vec2{-50.0f + i * 55, -60.0f + (i % 2) * 30};
        Sparkle(*saved, at, 12 * p_.sparkle, Hex(0xfff6b0));
      }
    }
  }

 private:
  // Rotation comes before shift, so shift is in plain canvas directions however far the body has
  // fallen. Points must pass through here exactly once, and gradient end points need it as much as
  // outlines do, or the shading would stay behind when the body falls.
  Vec2 T(Vec2 p) const { return pivot_ + Rotate(p - pivot_, -p_.fall) + p_.shift; }
  std::vector<Vec2> T(const std::vector<Vec2>& v) const {
    std::vector<Vec2> out;
    for (const Vec2& p : v) out.push_back(T(p));
    return out;
  }
  Canvas& C() { return *target_; }

  void Limb(Vec2 a, Vec2 b, float ra, float rb, const Paint& paint) {
    OutlinedTaper(C(), T(a), T(b), ra, rb, paint, Ink(), 3.0f);
  }

  // The cape hangs from both shoulders, but its hem is measured from the hip without lean, so it
  // keeps hanging down when the torso tilts. A larger cape value pushes the rear corner back and
  // down: at 1 it is 72 behind the hip, at -0.2 about 55.
  void Cape() {
    const float w = p_.cape;
    const Vec2 a = shoulderB_ + Rotate({-2, -4}, p_.lean), b = shoulderF_ + Rotate({-6, -2}, p_.lean);
    const Vec2 lowBack = hip_ + Vec2{-58 - w * 14, 62 + w * 6};
    const Vec2 lowFront = hip_ + Vec2{-8 - w * 4, 72};
    // The outline is one loop: front shoulder, back shoulder, down the rear edge, along the hem,
    // and closed back to the start. The two curves must stay in this order or the polygon crosses
    // itself.
    std::vector<Vec2> cape = {b, a};
    for (const Vec2& q : Bezier(a, a + Vec2{-36 - w * 10, 30}, lowBack, 8)) cape.push_back(q);
    for (const Vec2& q : Bezier(lowBack, Lerp(lowBack, lowFront, 0.5f) + Vec2{0, 14 + w * 8}, lowFront, 6)) cape.push_back(q);
    OutlinedPolygon(C(), T(cape), MattePaint(Darken(kCape, 0.15f), T(a), T(lowBack)), Ink(), 3.0f);
  }

  // Builds hip, knee and ankle by forward kinematics, with a 40 px thigh and a 38 px shin. At zero
  // angles the hip joint is at y 204, the knee at 244 and the ankle at 282. The side offset
  // separates the legs, and shade darkens the far one so the two can be told apart.
  void Leg(float hipAngle, float kneeAngle, float side, float shade) {
    const Vec2 hip = hip_ + Vec2{side, 4};
    const Vec2 knee = hip + Dir(hipAngle) * 40;
    const Vec2 ankle = knee + Dir(hipAngle + kneeAngle) * 38;
    const Color steel = Darken(kSteel, shade), dark = Darken(kSteelDark, shade);
    // The gradient offsets are added after T(), so the light runs across the limb horizontally on
    // the canvas whatever the leg's angle.
    Limb(hip, knee, 11, 9.5f, MattePaint(Darken(kTabard, 0.25f + shade), T(hip) - Vec2{10, 0}, T(hip) + Vec2{10, 0}));
    Limb(knee, ankle, 10, 9, MetalPaint(steel, T(knee) - Vec2{10, 0}, T(knee) + Vec2{10, 0}));
    FillCircle(C(), T(knee), 9, MetalPaint(Lighten(steel, 0.1f), T(knee) - Vec2{9, 9}, T(knee) + Vec2{9, 9}));
    // The boot takes 30% of the shin's angle, so it stays closer to level than the leg: a shin at
    // -0.8 turns it by -0.24.
    const float footAngle = (hipAngle + kneeAngle) * 0.3f;
    const std::vector<Vec2> boot = Place({{-12, -8}, {10, -8}, {26, 2}, {27, 10}, {-13, 10}}, ankle, footAngle);
    OutlinedPolygon(C(), T(boot), MetalPaint(dark, T(ankle) + Vec2{0, -8}, T(ankle) + Vec2{0, 10}), Ink(), 3.0f);
  }

  void Torso() {
    const float L = p_.lean;
    // Maps torso coordinates, with the hip as origin and negative y towards the neck, into the
    // leaning body. The result still needs T().
    auto at = [&](float x, float y) { return hip_ + Rotate({x, y}, L); };
    // Tabard skirt, then the breastplate over it.
    const std::vector<Vec2> skirt = {at(-24, -10), at(24, -10), at(30, 22), at(0, 28), at(-30, 22)};
    OutlinedPolygon(C(), T(skirt), MattePaint(kTabard, T(at(0, -10)), T(at(0, 28))), Ink(), 3.0f);
    FillPolygon(C(), T(std::vector<Vec2>{at(-4, -8), at(4, -8), at(6, 26), at(-6, 26)}), kGold);
    const std::vector<Vec2> chest = {at(-26, -62), at(26, -62), at(30, -30), at(22, -6), at(-22, -6), at(-30, -30)};
    OutlinedPolygon(C(), T(chest), MetalPaint(kSteel, T(at(-30, -30)), T(at(30, -30))), Ink(), 3.0f);
    const std::vector<Vec2> emblem = {at(0, -52), at(11, -42), at(0, -26), at(-11, -42)};
    OutlinedPolygon(C(), T(emblem), kTabard, Darken(kGold, 0.3f), 2.0f);
    FillPolygon(C(), T(std::vector<Vec2>{at(-22, -14), at(22, -14), at(22, -4), at(-22, -4)}), MattePaint(kLeather, T(at(0, -14)), T(at(0, -4))));
    FillCircle(C(), T(at(0, -9)), 5, kGold);
  }

  void Head() {
    const float A = p_.lean + p_.head;
    // Head coordinates start at the helmet's centre and turn with lean plus head angle, so plume,
    // face and eyes move together.
    auto at = [&](float x, float y) { return headC_ + Rotate({x, y}, A); };
    const Vec2 hc = T(headC_);
    // Plume behind the helmet.
    std::vector<Vec2> plume;
    for (const Vec2& q : Bezier(at(-4, -34), at(-40, -50), at(-58, -8 + p_.cape * 6), 8)) plume.push_back(q);
    for (const Vec2& q : Bezier(at(-58, -8 + p_.cape * 6), at(-30, -26), at(-14, -22), 6)) plume.push_back(q);
    OutlinedPolygon(C(), T(plume), MattePaint(kCape, T(at(-30, -40)), T(at(-40, 0))), Ink(), 3.0f);
    OutlinedCircle(C(), hc, 36, MetalPaint(kSteel, hc - Vec2{36, 0}, hc + Vec2{36, 0}), Ink(), 3.0f);
    // Face opening towards the front.
    const Vec2 face = T(at(12, 8));
    // The face is the overlap of an ellipse set towards the front and a circle of radius 31 inside
    // the 36 px helmet. The ellipse alone would reach 36 to the right of centre and cover the rim;
    // the circle keeps about 5 px of steel around it.
    C().Fill({hc.x - 40, hc.y - 40, hc.x + 40, hc.y + 40},
             [&](Vec2 q) { return SdIntersect(SdCircle(q, hc, 31), SdEllipse(q, face, 24, 21)); },
             Paint::Linear(face - Vec2{0, 20}, face + Vec2{0, 20}, Lighten(kSkin, 0.2f), kSkin));
    // Eye height goes from 7.7 when open to 1.2 when closed, so a shut eye remains as a thin line
    // instead of vanishing. The white glint is dropped from 0.5 upwards, where it would no longer
    // fit.
    const float eye = 6.5f * (1 - p_.eyesClosed) + 1.2f;
    for (float dx : {2.0f, 18.0f}) {
      const Vec2 e = T(at(dx + 6, 8));
      FillEllipse(C(), e, 3.6f, eye, Ink());
      if (p_.eyesClosed < 0.5f) FillCircle(C(), e + Vec2{1, -2}, 1.4f, Hex(0xffffff));
    }
    FillEllipse(C(), T(at(30, 18)), 5, 3, Hex(0xff8a8a, 0.6f));
    // Brim and crest.
    StrokeArc(C(), hc, 33, 6, -kPi * 0.95f + A, -kPi * 0.05f + A, kGold);
    OutlinedCapsule(C(), T(at(0, -36)), T(at(0, -18)), 3, kGold, Ink(), 2.0f);
  }

  // Same two-bone chain as the sword arm, on the far shoulder. The shield is painted after the
  // forearm and centred 8 px in front of the hand, so it covers the hand.
  void ShieldArm() {
    const Vec2 elbow = shoulderB_ + Dir(p_.armB) * 30;
    const Vec2 hand = elbow + Dir(p_.armB + p_.elbowB) * 28;
    Limb(shoulderB_, elbow, 9, 8, MetalPaint(Darken(kSteel, 0.25f), T(elbow) - Vec2{8, 0}, T(elbow) + Vec2{8, 0}));
    Limb(elbow, hand, 8, 7, MetalPaint(Darken(kSteel, 0.25f), T(hand) - Vec2{8, 0}, T(hand) + Vec2{8, 0}));
    // The shield follows half the torso's lean, which keeps it more upright than the body. Panel
    // and cross must use the same centre and angle to stay aligned with the rim.
    const float a = p_.lean * 0.5f;
    const std::vector<Vec2> shield = Place({{-24, -32}, {24, -32}, {26, 4}, {0, 38}, {-26, 4}}, hand + Vec2{8, 0}, a);
    OutlinedPolygon(C(), T(shield), MetalPaint(Hex(0xe2e8f2), T(shield[0]), T(shield[1]), 0.4f), Ink(), 3.5f);
    const std::vector<Vec2> inner = Place({{-17, -25}, {17, -25}, {19, 2}, {0, 29}, {-19, 2}}, hand + Vec2{8, 0}, a);
    FillPolygon(C(), T(inner), MattePaint(kTabard, T(inner[0]), T(inner[3])));
    const std::vector<Vec2> cross = Place({{-3, -20}, {3, -20}, {3, -6}, {14, -6}, {14, 0}, {3, 0}, {3, 20}, {-3, 20}, {-3, 0},
                                           {-14, 0}, {-14, -6}, {-3, -6}},
                                          hand + Vec2{8, 0}, a);
    FillPolygon(C(), T(cross), kGold);
  }

  // Paints from the back: trail, glow, blade, hilt, then arm, hand and shoulder plate. The arm
  // comes after the sword so that the glove closes over the grip.
  void SwordArm() {
    const Vec2 elbow = shoulderF_ + Dir(p_.armF) * 30;
    const Vec2 hand = elbow + Dir(p_.armF + p_.elbowF) * 28;
    const float swordAngle = p_.armF + p_.elbowF + p_.sword;
    const Vec2 d = Dir(swordAngle);
    if (p_.trail > 0) {
      // Slash arc around the shoulder, drawn under the blade.
      const float r = 92;
      // Turns a Dir() angle into the one used for arcs, measured from the right with y down.
      // Without a fall this is pi/2 - a, so a trail from 3.1 to 2.0 becomes about -1.53 to -0.43.
      // The fall is applied here because an arc takes angles, not points that T() could turn.
      auto screenAngle = [&](float a) { const Vec2 v = Rotate(Dir(a), -p_.fall); return std::atan2(v.y, v.x); };
      float a0 = screenAngle(p_.trailFrom), a1 = screenAngle(p_.trailTo);
      // atan2 jumps from pi to -pi, which could send the arc the long way round. Raising the
      // smaller angle by a full turn picks the short way: 3.0 and -3.0 become 3.0 and 3.28.
      if (std::abs(a1 - a0) > kPi) (a1 < a0 ? a1 : a0) += 2 * kPi;
      // Any glow also switches the trail from pale blue to gold, so giving a pose glow changes its
      // slash colour too.
      const Color tc = p_.glow > 0 ? Hex(0xffe27a) : Hex(0xbfe4ff);
      StrokeArc(*target_, T(shoulderF_), r, 30, a0, a1, WithAlpha(tc, 0.35f * p_.trail), 6.0f, BlendMode::Add);
      StrokeArc(*target_, T(shoulderF_), r + 6, 12, a0, a1, WithAlpha(Hex(0xffffff), 0.85f * p_.trail), 2.0f, BlendMode::Add);
    }
    // The blade starts 14 px beyond the hand and ends at 112, with the last 16 px narrowing to the
    // point. All hilt and blade points derive from d and its perpendicular n, so the sword turns
    // as one piece.
    const Vec2 tip = hand + d * 112, base = hand + d * 14;
    const Vec2 n{-d.y, d.x};
    if (p_.glow > 0)
      FillCapsule(C(), T(base), T(tip), 16, WithAlpha(Hex(0xffd84a), 0.45f * p_.glow), 8.0f, BlendMode::Add);
    const std::vector<Vec2> blade = {base + n * 7, tip - d * 16 + n * 7, tip, tip - d * 16 - n * 7, base - n * 7};
    OutlinedPolygon(C(), T(blade), MetalPaint(Hex(0xeef3fa), T(base + n * 7), T(base - n * 7), 0.4f), Ink(), 3.0f);
    FillCapsule(C(), T(base + d * 6), T(tip - d * 22), 1.6f, Hex(0x9aa8c0));
    OutlinedCapsule(C(), T(hand - d * 12), T(hand + d * 6), 4.5f, kLeather, Ink(), 2.5f);
    OutlinedCapsule(C(), T(base - n * 18), T(base + n * 18), 4.5f, MetalPaint(kGold, T(base - n * 18), T(base + n * 18)), Ink(), 2.5f);
    OutlinedCircle(C(), T(hand - d * 14), 5, kGold, Ink(), 2.0f);
    Limb(shoulderF_, elbow, 9.5f, 8.5f, MetalPaint(kSteel, T(elbow) - Vec2{9, 0}, T(elbow) + Vec2{9, 0}));
    Limb(elbow, hand, 8.5f, 8, MetalPaint(kSteel, T(hand) - Vec2{8, 0}, T(hand) + Vec2{8, 0}));
    OutlinedCircle(C(), T(hand), 8.5f, MetalPaint(kSteelDark, T(hand) - Vec2{8, 8}, T(hand) + Vec2{8, 8}), Ink(), 2.5f);
    FillCircle(C(), T(shoulderF_), 13, Ink());
    FillCircle(C(), T(shoulderF_), 10.5f, MetalPaint(kSteel, T(shoulderF_) - Vec2{10, 10}, T(shoulderF_) + Vec2{10, 10}));
  }

  Canvas& c_;
  Canvas* target_ = nullptr;
  // Held by value, so a Knight can be built from a temporary Pose; the canvas is held by reference
  // and must outlive it.
  Pose p_;
  Vec2 pivot_, hip_, neck_, headC_, shoulderF_, shoulderB_;
};

Pose IdlePose(int i) {
  // One breath: down, lowest, up, rest; every frame a slightly different pose.
  const float rootY[] = {0.0f, 1.5f, 3.0f, 1.5f};
  const float cape[] = {-0.2f, 0.2f, 0.5f, 0.1f};
  const float arm[] = {0.0f, 0.02f, 0.05f, 0.03f};
  Pose p;
  p.root = {0, rootY[i % 4]};
  p.armF = 0.5f + arm[i % 4];
  // The sword angle gives back what the arm gains, so the blade keeps its direction while the hand
  // moves: at the lowest frame 0.55 + 0.9 + 1.05 is still 2.5.
  p.sword = 1.1f - arm[i % 4];
  p.cape = cape[i % 4];
  p.eyesClosed = i == 3 ? 0.8f : 0.0f;
  return p;
}

// One stride is six frames of a sine, so an index past 5 simply repeats the cycle. The legs use
// opposite signs, and each arm swings against the leg on its own side. In frame 1 the sine is
// 0.87: the near hip is at 0.80, the far hip at -0.50.
Pose RunPose(int i) {
  Pose p;
  const float ph = i * 2 * kPi / 6;
  // The absolute value makes the body rise twice per stride, once for each leg, from 2 below rest
  // to about 5 above it.
  p.root = {4, -std::abs(std::sin(ph)) * 8 + 2};
  p.lean = 0.22f;
  p.hipF = 0.15f + std::sin(ph) * 0.75f;
  // Only the leg that is swinging back gets the extra knee bend: in frame 1 the far knee is at
  // about -1.12 while the near one stays at -0.25.
  p.kneeF = -0.25f - std::max(0.0f, -std::sin(ph)) * 1.0f;
  p.hipB = 0.15f - std::sin(ph) * 0.75f;
  p.kneeB = -0.25f - std::max(0.0f, std::sin(ph)) * 1.0f;
  p.armF = 0.7f - std::sin(ph) * 0.4f;
  p.elbowF = 0.9f;
  p.sword = 1.2f;
  p.armB = 0.5f + std::sin(ph) * 0.4f;
  p.cape = 1.0f + std::sin(ph * 2) * 0.3f;
  return p;
}

// Each combo runs wind-up, strike, follow-through and recovery. The default case is the recovery
// frame, and a larger index holds it. Trails appear only on frames where the blade is moving fast,
// and fade as the swing ends.
Pose AttackPose(int type, int i) {
  Pose p;
  if (type == kAttack01) {
    switch (i) {
      case 0: p.lean = -0.15f; p.armF = 2.6f; p.elbowF = 0.4f; p.sword = 0.3f; p.root = {-6, 0}; break;
      case 1: p.lean = 0.1f; p.armF = 2.0f; p.elbowF = 0.1f; p.sword = 0.1f; p.root = {8, 0};
              p.trail = 0.8f; p.trailFrom = 3.1f; p.trailTo = 2.0f; p.hipF = 0.5f; break;
      case 2: p.lean = 0.3f; p.armF = 1.2f; p.elbowF = 0.0f; p.sword = 0.0f; p.root = {22, 4};
              p.trail = 1.0f; p.trailFrom = 2.9f; p.trailTo = 1.0f; p.hipF = 0.7f; p.kneeF = -0.5f; p.hipB = -0.4f; break;
      // The body barely moves from the previous frame; the weaker trail and its lower arc carry
      // the sense of the swing running out.
      case 3: p.lean = 0.28f; p.armF = 0.9f; p.elbowF = 0.1f; p.sword = 0.1f; p.root = {20, 4};
              p.trail = 0.35f; p.trailFrom = 2.4f; p.trailTo = 0.8f; p.hipF = 0.7f; p.kneeF = -0.5f; p.hipB = -0.4f; break;
      default: p.lean = 0.1f; p.armF = 0.6f; p.sword = 1.0f; p.root = {8, 2}; break;
    }
  } else if (type == kAttack02) {  // critical: a leaping overhead slash
    switch (i) {
      case 0: p.root = {-4, 14}; p.lean = 0.2f; p.hipF = 0.8f; p.kneeF = -1.4f; p.hipB = 0.5f; p.kneeB = -1.2f;
              p.armF = 2.8f; p.elbowF = 0.3f; p.sword = 0.2f; p.glow = 0.6f; break;
      // The jump comes from the negative root.y, with both knees folded; Draw() shrinks the shadow
      // by the same height, here from 62 to 43.6.
      case 1: p.root = {10, -46}; p.lean = -0.1f; p.hipF = 0.9f; p.kneeF = -1.2f; p.hipB = 0.2f; p.kneeB = -0.9f;
              p.armF = 3.1f; p.elbowF = 0.2f; p.sword = 0.0f; p.glow = 1.0f; p.cape = 1.4f; break;
      case 2: p.root = {24, -28}; p.lean = 0.3f; p.hipF = 0.9f; p.kneeF = -1.0f; p.hipB = -0.2f; p.kneeB = -0.6f;
              p.armF = 1.9f; p.elbowF = 0.0f; p.sword = 0.0f; p.glow = 1.0f; p.trail = 1.0f; p.trailFrom = 3.3f; p.trailTo = 1.6f;
              p.cape = 1.2f; break;
      case 3: p.root = {30, 12}; p.lean = 0.45f; p.hipF = 0.9f; p.kneeF = -1.3f; p.hipB = -0.6f; p.kneeB = -0.4f;
              p.armF = 1.0f; p.elbowF = 0.0f; p.sword = -0.1f; p.glow = 0.8f; p.trail = 0.9f; p.trailFrom = 3.1f; p.trailTo = 0.6f; break;
      case 4: p.root = {28, 10}; p.lean = 0.4f; p.hipF = 0.9f; p.kneeF = -1.3f; p.hipB = -0.6f; p.kneeB = -0.4f;
              p.armF = 0.9f; p.elbowF = 0.0f; p.sword = -0.1f; p.glow = 0.3f; p.trail = 0.3f; p.trailFrom = 2.2f; p.trailTo = 0.6f; break;
      default: p.root = {10, 2}; p.lean = 0.1f; p.armF = 0.6f; p.sword = 1.0f; break;
    }
  } else {  // finisher: thrust, rising cut, then a glowing overhead blow
    switch (i) {
      case 0: p.root = {-10, 4}; p.lean = -0.1f; p.armF = 0.9f; p.elbowF = 1.6f; p.sword = -0.3f; p.hipF = 0.5f; p.hipB = -0.3f; break;
      // Arm, elbow and sword add up to 1.5, almost horizontal, so the thrust goes straight
      // forward. The trail spans just 0.2 rad for the same reason.
      case 1: p.root = {26, 4}; p.lean = 0.35f; p.armF = 1.6f; p.elbowF = -0.05f; p.sword = -0.05f; p.hipF = 0.8f;
              p.kneeF = -0.6f; p.hipB = -0.5f; p.trail = 0.6f; p.trailFrom = 1.7f; p.trailTo = 1.5f; break;
      case 2: p.root = {20, -6}; p.lean = 0.1f; p.armF = 2.6f; p.elbowF = 0.1f; p.sword = 0.1f; p.trail = 1.0f;
              p.trailFrom = 1.2f; p.trailTo = 2.8f; p.hipF = 0.4f; break;
      case 3: p.root = {14, -30}; p.lean = -0.15f; p.armF = 3.1f; p.elbowF = 0.2f; p.sword = 0.0f; p.glow = 1.0f;
              p.hipF = 0.8f; p.kneeF = -1.2f; p.hipB = 0.1f; p.kneeB = -0.8f; p.cape = 1.3f; break;
      case 4: p.root = {30, -10}; p.lean = 0.35f; p.armF = 1.7f; p.elbowF = 0.0f; p.sword = 0.0f; p.glow = 1.0f;
              p.trail = 1.0f; p.trailFrom = 3.3f; p.trailTo = 1.3f; p.hipF = 0.9f; p.kneeF = -1.0f; p.hipB = -0.3f; break;
      case 5: p.root = {34, 12}; p.lean = 0.5f; p.armF = 0.9f; p.elbowF = 0.0f; p.sword = -0.1f; p.glow = 0.7f;
              p.trail = 0.8f; p.trailFrom = 3.0f; p.trailTo = 0.5f; p.hipF = 0.9f; p.kneeF = -1.3f; p.hipB = -0.6f; p.kneeB = -0.4f; break;
      default: p.root = {12, 2}; p.lean = 0.1f; p.armF = 0.6f; p.sword = 1.0f; break;
    }
  }
  return p;
}

// Stagger, sink to the knees, slump, then topple. Grey rises from frame 1 on, and the default
// frame is the final lying pose, held for larger indices.
Pose DeathPose(int i) {
  Pose p;
  p.eyesClosed = 1;
  switch (i) {
    case 0: p.root = {-8, 0}; p.lean = -0.25f; p.head = -0.2f; p.armF = -0.2f; p.sword = 1.6f; p.flash = 0.4f;
            p.flashColor = Hex(0xff5050); p.eyesClosed = 0.6f; break;
    case 1: p.root = {-12, 22}; p.lean = 0.35f; p.head = 0.3f; p.hipF = 1.2f; p.kneeF = -2.0f; p.hipB = 0.2f;
            p.kneeB = -1.8f; p.armF = 0.3f; p.sword = 1.3f; p.grey = 0.2f; break;
    case 2: p.root = {-16, 30}; p.lean = 0.6f; p.head = 0.4f; p.hipF = 1.3f; p.kneeF = -2.2f; p.hipB = 0.4f;
            p.kneeB = -2.1f; p.armF = 0.1f; p.sword = 1.6f; p.grey = 0.35f; break;
    case 3: p.root = {-10, 6}; p.fall = 0.9f; p.shift = {30, -14}; p.lean = 0.1f; p.hipF = 0.6f; p.kneeF = -0.8f;
            p.armF = 0.8f; p.sword = 1.8f; p.grey = 0.45f; break;
    // A fall of 1.5 rad is nearly flat: the hip, 94 above the pivot, ends only about 7 above the
    // ground. The shift lifts it by 30, which leaves room for the chest, 30 px to each side, and
    // moves the body forward, back towards the middle of the canvas.
    default: p.root = {-10, 6}; p.fall = 1.5f; p.shift = {60, -30}; p.lean = 0.0f; p.hipF = 0.2f; p.kneeF = -0.2f; p.hipB = 0.1f;
             p.armF = 1.2f; p.elbowF = 0.2f; p.sword = 1.4f; p.grey = 0.5f; break;
  }
  return p;
}

// The recoil is strongest in frame 0 and eases out, with the red flash going 0.45, 0.3, 0. The
// showcase scales root.x and lean of this pose for its stronger and weaker hits.
Pose DamagePose(int i) {
  Pose p;
  p.flashColor = Hex(0xff4040);
  switch (i) {
    case 0: p.root = {-16, 2}; p.lean = -0.35f; p.head = -0.25f; p.flash = 0.45f; p.eyesClosed = 1; p.armF = 0.2f;
            p.sword = 1.5f; p.cape = 1.0f; break;
    case 1: p.root = {-12, 2}; p.lean = -0.25f; p.head = -0.15f; p.flash = 0.3f; p.eyesClosed = 1; p.armF = 0.3f;
            p.sword = 1.4f; p.cape = 0.6f; break;
    default: p.root = {-4, 1}; p.lean = -0.05f; p.flash = 0.0f; p.armF = 0.45f; p.sword = 1.2f; break;
  }
  return p;
}

Pose StartPose(int i) {
  Pose p;
  switch (i) {
    case 0: p.armF = 0.1f; p.elbowF = 0.2f; p.sword = 2.9f; p.lean = 0.05f; break;  // sword lowered behind
    case 1: p.armF = 1.4f; p.elbowF = 0.4f; p.sword = 1.3f; break;
    case 2: p.armF = 2.8f; p.elbowF = 0.2f; p.sword = 0.1f; p.glow = 0.6f; p.root = {0, -4}; break;  // raised
    // Angles sum to 1.8, just above horizontal. The showcase gunshots and spells build on this
    // frame, so an edit here shows up there as well.
    case 3: p.armF = 1.7f; p.elbowF = 0.05f; p.sword = 0.05f; p.lean = 0.15f; p.root = {6, 2}; p.glow = 0.3f;
            p.hipF = 0.6f; p.kneeF = -0.4f; p.hipB = -0.3f; break;  // pointing at the foe
    default: p.armF = 0.6f; p.sword = 1.0f; break;
  }
  return p;
}

// The sword stays raised from frame 1 on, while glow and sparkle fade from 1.0 to 0.5 and 0.4, so
// the celebration settles into its last frame.
Pose WinPose(int i) {
  Pose p;
  switch (i) {
    case 0: p.armF = 1.6f; p.elbowF = 0.4f; p.sword = 0.6f; break;
    case 1: p.root = {0, -18}; p.armF = 3.0f; p.elbowF = 0.1f; p.sword = 0.0f; p.glow = 1.0f; p.hipF = 0.6f;
            p.kneeF = -1.0f; p.hipB = 0.0f; p.kneeB = -0.8f; p.sparkle = 1.0f; p.cape = 1.0f; break;
    case 2: p.root = {0, -4}; p.armF = 3.05f; p.elbowF = 0.05f; p.sword = 0.0f; p.glow = 0.8f; p.sparkle = 0.7f;
            p.eyesClosed = 1; break;
    default: p.root = {0, 0}; p.armF = 3.0f; p.elbowF = 0.1f; p.sword = 0.0f; p.glow = 0.5f; p.sparkle = 0.4f; p.eyesClosed = 1; break;
  }
  return p;
}

// The signature has to fit CharacterDef's draw member, which is why the unused last parameter
// remains. A type without its own case gets the victory pose.
void DrawKnight(Canvas& c, int type, int index, int) {
  Pose p;
  switch (type) {
    case kIdle: p = IdlePose(index); break;
    case kRun: p = RunPose(index); break;
    case kAttack01:
    case kAttack02:
    case kAttack03: p = AttackPose(type, index); break;
    case kDeath: p = DeathPose(index); break;
    case kDamage: p = DamagePose(index); break;
    case kStart: p = StartPose(index); break;
    default: p = WinPose(index); break;
  }
  Knight(c, p).Draw();
}

// ---- the showcase: the knight's rig in the 26 motions of the animation showcase

Pose ShowcasePose(std::string_view state, int i) {
  // Scales a hit by its strength. The push back grows without limit but the lean stops at 1.6
  // times, so the torso does not fold over: at 2.2, frame 0 moves back 35.2 px while the lean
  // reaches only -0.56.
  auto damage = [](int k, float push) {
    Pose p = DamagePose(k);
    p.root.x *= push;
    p.lean *= std::min(push, 1.6f);
    return p;
  };
  if (state == "Idle") return IdlePose(i);
  if (state == "Run") return RunPose(i);
  if (state == "Hit") return damage(i, 1.0f);
  if (state == "Hit M") return damage(i, 1.5f);
  if (state == "Hit L") {
    Pose p = damage(std::min(i, 2), 2.2f);
    if (i == 1) p.fall = 0.15f;
    return p;
  }
  if (state == "Hit_Arrow") {
    Pose p = damage(i, 1.2f);
    p.flashColor = Hex(0xffffff);
    return p;
  }
  if (state == "Die") return DeathPose(i);
  if (state == "Jump") {
    const float rootY[] = {12, -50, -84, -40, 6};
    const float knee[] = {-1.2f, -0.3f, -0.9f, -0.5f, -1.0f};
    Pose p;
    // Five frames: crouch at 12 below rest, take-off, peak at 84 above, descent, landing. The
    // modulo keeps the table lookups in range for a longer motion.
    p.root = {0, rootY[i % 5]};
    p.hipF = 0.6f;
    p.kneeF = knee[i % 5];
    p.hipB = 0.3f;
    p.kneeB = knee[i % 5];
    p.cape = i == 2 ? 1.2f : 0.6f;
    p.armF = i == 2 ? 2.2f : 0.9f;
    return p;
  }
  if (state == "Punch") {
    Pose p;
    const float reach[] = {0.2f, 0.9f, 1.6f, 0.8f};
    // The punch uses the shield arm, so the sword arm keeps its guard. The reach peaks in frame 2,
    // together with the step forward and the deeper lean.
    p.armB = reach[i % 4] + 0.6f;
    p.elbowB = 0.1f;
    p.root = {i == 2 ? 18.0f : 4.0f, 2};
    p.lean = i == 2 ? 0.3f : 0.05f;
    return p;
  }
  if (state == "Spell" || state == "Casting" || state == "Throw_Magic") {
    // Stops at frame 3, the pointing pose; going on to frame 4 would lower the sword while the
    // spell is still active.
    Pose p = StartPose(std::min(i, 3));
    p.glow = state == "Casting" ? 0.5f + 0.5f * (i % 2) : 0.8f;
    p.sparkle = state == "Casting" ? 0.6f : (i >= 2 ? 1.0f : 0.3f);
    return p;
  }
  if (state == "Throw_Grenade" || state == "Attack_Dagger" || state == "Attack_Sword") {
    Pose p = AttackPose(kAttack01, i);
    // Raises the glow to at least 0.4, which also turns the trail gold and sets this apart from
    // the dagger and grenade frames that share the pose.
    if (state == "Attack_Sword") p.glow = std::max(p.glow, 0.4f);
    return p;
  }
  if (state == "Throw_Grenade_2" || state == "Attack2_Sword" || state == "Attack2_Spear") {
    Pose p = AttackPose(kAttack02, i);
    if (state == "Attack2_Spear") p.glow = 1.0f;
    return p;
  }
  if (state == "Attack2_Dagger" || state == "Attack_Spear") return AttackPose(kAttack03, i);
  if (state == "Guard_Hit") {
    Pose p = damage(i, 0.6f);
    p.armB = 1.3f;
    p.elbowB = 0.2f;
    p.flashColor = Hex(0xbfe4ff);
    return p;
  }
  if (state == "GunShot" || state == "GunShot 1" || state == "GunShot 2") {
    Pose p = StartPose(3);
    // A three-frame cycle with the kick in the middle: the body jerks from 6 forward to 6 back and
    // the blade flares up, standing in for a muzzle flash.
    const bool recoil = i % 3 == 1;
    p.root.x = recoil ? -6.0f : 6.0f;
    p.lean = recoil ? -0.05f : 0.15f;
    p.glow = recoil ? 1.0f : 0.2f;
    // The blade angle includes the arm angle, so this tilts the whole aim: 1.8 becomes 2.05,
    // higher, and the variant below gets 1.6, close to horizontal.
    if (state == "GunShot 1") p.armF += 0.25f;
    if (state == "GunShot 2") p.armF -= 0.2f;
    return p;
  }
  if (state == "Stun") {
    Pose p = IdlePose(i);
    p.eyesClosed = 1;
    p.head = (i % 2 ? 0.12f : -0.12f);
    p.lean = -0.05f;
    return p;
  }
  // Confusion: the head wobbles from side to side.
  Pose p = IdlePose(i);
  p.head = (i % 2 ? 0.22f : -0.22f);
  p.eyesClosed = i % 2 ? 0.5f : 0.0f;
  return p;
}

}  // namespace

// Takes the same rig and the same canvas size as the game frames; only the choice of pose differs.
void DrawShowcaseKnight(Canvas& c, std::string_view state, int index) { Knight(c, ShowcasePose(state, index)).Draw(); }

CharacterDef PlayerCharacter() {
  CharacterDef c;
  c.id = 1;
  c.name = "Knight";
  c.folder = "Chara/Player";
  c.posX = 0;
  // Must be the same constants that size the layer in Draw(), since the layer is copied to the
  // canvas at 0, 0 without scaling.
  c.width = kWidth;
  c.height = kHeight;
  // Each inner list has one entry per frame, and its length must match the pose function: six for
  // kAttack02, which has cases 0 to 4 plus the default, and six for kRun, whose sine is divided
  // into sixths. A shorter list would cut off the recovery pose.
  c.motions = {
      {kIdle, {7, 7, 7, 7}},
      {kRun, {3, 3, 3, 3, 3, 3}},
      {kAttack01, {4, 2, 3, 4, 6}},
      {kAttack02, {5, 3, 2, 4, 5, 6}},
      {kAttack03, {4, 3, 3, 4, 2, 6, 6}},
      {kDeath, {4, 4, 6, 4, 30}},
      {kDamage, {3, 4, 4}},
      {kStart, {5, 4, 6, 10, 4}},
      {kWin, {4, 6, 6, 20}},
  };
  c.draw = DrawKnight;
  return c;
}

}  // namespace assetgen
