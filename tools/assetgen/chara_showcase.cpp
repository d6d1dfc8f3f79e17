// The animation showcase's character: 26 motions of the knight, their frames, the list
// of frame names the flip-book reads, and one clip per motion whose float curve "frame"
// steps through the motion's frames and whose events call the effect handlers.
#include <cstdio>

#include "tools/assetgen/chara.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/parallel.h"

namespace assetgen {

namespace {
// A float on purpose: the clip builder divides integer update counts by it, and an integer
// constant here would cut each key time down to a whole second.
constexpr float kUpdatesPerSecond = 60;
constexpr int kRestHold = 24;  // every motion rests on its last frame before it loops

// Index 3 of the file "Run" gives "Run_03". The PNG paths and the flip-book list both take their
// names from here, which is what keeps the listed frames and the written pictures in step. A name
// longer than the buffer is cut short by snprintf.
std::string FrameName(const ShowcaseMotion& m, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s_%02d", m.file.c_str(), index);
  return buf;
}
}  // namespace

// The order of this list is part of the output: the flip-book numbers its frames straight through
// it, so a motion put in the middle moves the first frame of each later clip. The number in an
// event is an index into the same motion's holds, counted from 0.
std::vector<ShowcaseMotion> ShowcaseMotions() {
  return {
      {"Idle", "Idle", {7, 7, 7, 7}, {}},
      {"Run", "Run", {3, 3, 3, 3, 3, 3}, {{0, "Run_AnimEvent"}, {3, "Run_AnimEvent"}}},
      {"Hit", "Hit", {3, 4, 6}, {{0, "hit_S_AnimEvent"}}},
      {"Hit M", "Hit_M", {3, 4, 6}, {{0, "hit_M_AnimEvent"}}},
      {"Hit L", "Hit_L", {4, 5, 6, 6}, {{0, "hit_L_AnimEvent"}}},
      {"Hit_Arrow", "Hit_Arrow", {3, 4, 6}, {{0, "hit_Arrow_AnimEvent"}}},
      {"Die", "Die", {4, 4, 6, 4, 30}, {{1, "KnockBack_AnimEvent"}}},
      {"Jump", "Jump", {5, 4, 6, 4, 6}, {{0, "Jump_AnimEvent"}, {4, "Jump_AnimEvent"}}},
      {"Punch", "Punch", {4, 3, 6, 5}, {{2, "Punch_AnimEvent"}}},
      {"Spell", "Spell", {5, 4, 8, 10}, {{2, "Spell_AnimEvent"}}},
      {"Casting", "Casting", {6, 6, 6, 6}, {{0, "MagicCasting_AnimEvent"}}},
      {"Throw_Grenade", "Throw_Grenade", {4, 2, 3, 4, 6}, {{3, "Explosion_S_AnimEvent"}}},
      {"Throw_Grenade_2", "Throw_Grenade_2", {5, 3, 2, 4, 5, 6}, {{4, "Explosion_L_AnimEvent"}}},
      {"Throw_Magic", "Throw_Magic", {5, 4, 6, 10}, {{3, "Explosion_Magic_AnimEvent"}}},
      {"Attack_Dagger", "Attack_Dagger", {3, 2, 3, 3, 5}, {{2, "Sword_Cut_Small_AnimEvent"}}},
      {"Attack2_Dagger", "Attack2_Dagger", {3, 3, 3, 3, 2, 5, 5}, {{1, "Sword_Thrust_Small_AnimEvent"}}},
      {"Attack_Sword", "Attack_Sword", {4, 2, 3, 4, 6}, {{2, "Sword_Cut_Medium_AnimEvent"}}},
      {"Attack2_Sword", "Attack2_Sword", {5, 3, 2, 4, 5, 6}, {{3, "Sword_Thrust_Medium_AnimEvent"}}},
      {"Attack_Spear", "Attack_Spear", {4, 3, 3, 4, 2, 6, 6}, {{4, "Sword_Cut_L_AnimEvent"}}},
      {"Attack2_Spear", "Attack2_Spear", {5, 3, 2, 4, 5, 6}, {{3, "Sword_Thrust_L_AnimEvent"}}},
      {"Guard_Hit", "Guard_Hit", {3, 4, 6}, {{0, "Guard_hit_AnimEvent"}}},
      {"GunShot", "GunShot", {6, 3, 8}, {{1, "Gun_Shoot_AnimEvent"}}},
      {"GunShot 1", "GunShot_1", {6, 3, 8}, {{1, "Gun_Shoot1_AnimEvent"}}},
      {"GunShot 2", "GunShot_2", {6, 3, 5, 4, 3, 8}, {{1, "Gun_Shoot2_AnimEvent"}, {4, "Gun_Shoot2_AnimEvent"}}},
      {"Stun", "Stun", {10, 10, 10, 10}, {{0, "Stun_AnimEvent"}}},
      {"Confusion", "Confusion", {8, 8, 8, 8}, {{0, "Confusion_AnimEvent"}}},
  };
}

nlohmann::ordered_json ShowcaseFlipBookJson(const std::vector<ShowcaseMotion>& motions) {
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  for (const ShowcaseMotion& m : motions)
    for (size_t i = 0; i < m.holds.size(); ++i) frames.push_back(FrameName(m, static_cast<int>(i)));
  nlohmann::ordered_json json;
  json["type"] = "FlipBook";
  json["spritePath"] = "Chara/Showcase/";
  json["frames"] = std::move(frames);
  return json;
}

// Worked through for "Hit", the third motion: Idle and Run hold 4 + 6 frames, so first is 10.
// Holds 3, 4, 6 start at updates 0, 4 and 9; the last takes 6 + 1 + 24 updates, so the clip is 40
// updates, or 0.667 s, long. The motion index must lie within the list.
nlohmann::ordered_json ShowcaseClipJson(const std::vector<ShowcaseMotion>& motions, size_t motion) {
  int first = 0;  // the motion's first frame in the flip-book
  for (size_t k = 0; k < motion; ++k) first += static_cast<int>(motions[k].holds.size());
  const ShowcaseMotion& m = motions[motion];
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  std::vector<float> starts;
  int updates = 0;
  for (size_t i = 0; i < m.holds.size(); ++i) {
    starts.push_back(updates / kUpdatesPerSecond);
    // The first value is not a string, so the pair becomes a JSON array of time and frame number,
    // not an object member.
    keys.push_back({updates / kUpdatesPerSecond, first + static_cast<int>(i)});
    // A hold of n occupies n + 1 updates, and the last frame has the rest added on top.
    updates += m.holds[i] + 1 + (i + 1 == m.holds.size() ? kRestHold : 0);
  }
  const float length = updates / kUpdatesPerSecond;
  // Repeats the last frame at the very end, so that the curve spans the whole clip including the
  // rest. The motion needs at least one frame; otherwise this would point before its own first.
  keys.push_back({length, first + static_cast<int>(m.holds.size()) - 1});
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  // An event fires when its frame appears. An index past the motion's frames makes at() throw.
  for (const ShowcaseEvent& e : m.events) events.push_back({{"time", starts.at(e.frame)}, {"function", e.function}});
  nlohmann::ordered_json json;
  json["type"] = "AnimationClip";
  json["length"] = length;
  json["wrap"] = "Loop";
  json["curves"] = nlohmann::ordered_json::array(
      {{{"path", ""}, {"component", "FlipBookImage"}, {"property", "frame"}, {"keys", std::move(keys)}}});
  json["events"] = std::move(events);
  return json;
}

void GenerateShowcase(const Output& out) {
  const std::vector<ShowcaseMotion> motions = ShowcaseMotions();
  const CharacterDef knight = PlayerCharacter();
  struct Job {
    size_t motion;
    int index;
  };
  // One job per frame of each motion, in a flat list, so that the work is shared out by frame and
  // a long motion does not hold up one thread.
  std::vector<Job> jobs;
  for (size_t m = 0; m < motions.size(); ++m)
    for (size_t i = 0; i < motions[m].holds.size(); ++i) jobs.push_back({m, static_cast<int>(i)});
  // Each job draws on its own canvas and writes its own file; the motions, the knight and the job
  // list are only read.
  ParallelFor(jobs.size(), [&](size_t k) {
    const Job& j = jobs[k];
    Canvas canvas(knight.width, knight.height);
    DrawShowcaseKnight(canvas, motions[j.motion].state, j.index);
    out.WritePng("Chara/Showcase/" + FrameName(motions[j.motion], j.index), canvas);
  });
  out.WriteJson("Chara/Showcase/FlipBook", ShowcaseFlipBookJson(motions));
  for (size_t m = 0; m < motions.size(); ++m) out.WriteJson("Animation/Showcase/" + motions[m].file, ShowcaseClipJson(motions, m));
}

}  // namespace assetgen
