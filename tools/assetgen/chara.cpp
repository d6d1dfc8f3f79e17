/*
 * Turns character definitions into one image per animation frame and a JSON asset that lists those
 * frames with their hold times. GenerateCharacters flattens characters, motions and frames into a
 * job list, renders and writes each job through RenderFrame, then writes the JSON. Images and JSON
 * both get their names from FrameTextureName and SpritePathOf, so a change to either helper moves
 * both together.
 */
#include "tools/assetgen/chara.h"

#include <cstdio>

#include "tools/assetgen/generate.h"
#include "tools/assetgen/parallel.h"

namespace assetgen {

const char* AnimTypeName(int animType) {
  switch (animType) {
    case kIdle: return "Idle";
    case kAttack01: return "Attack01";
    case kAttack02: return "Attack02";
    case kAttack03: return "Attack03";
    case kDeath: return "Death";
    case kDamage: return "Damage";
    case kStart: return "Start";
    case kWin: return "Win";
    case kRun: return "Run";
  }
  return "Unknown";
}

std::string FrameTextureName(int animType, int index) {
  char buf[32];
  // The index is zero-based and padded to two digits, so frame 2 of kAttack01 becomes
  // "Attack01_02".
  std::snprintf(buf, sizeof buf, "%s_%02d", AnimTypeName(animType), index);
  return buf;
}

std::string SpritePathOf(const CharacterDef& c) { return c.folder + "/"; }

std::vector<CharacterDef> AllCharacters() {
  std::vector<CharacterDef> all{PlayerCharacter()};
  for (CharacterDef& boss : BossCharacters()) all.push_back(std::move(boss));
  return all;
}

Image RenderFrame(const CharacterDef& c, int animType, int index) {
  Canvas canvas(c.width, c.height);
  // The first motion with this type supplies the frame count and ends the search. If none matches,
  // nothing is drawn and the image keeps the canvas's initial content.
  for (const MotionDef& m : c.motions) {
    if (m.animType == animType) {
      c.draw(canvas, animType, index, static_cast<int>(m.holds.size()));
      break;
    }
  }
  return Image::From(canvas);
}

void Flash(Canvas& layer, Color color, float amount) {
  if (amount > 0) layer.Tint(color, amount);
}

nlohmann::ordered_json CharaAnimParamsJson(const std::vector<CharacterDef>& characters) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CharacterDef& c : characters) {
    nlohmann::ordered_json motions = nlohmann::ordered_json::array();
    for (const MotionDef& m : c.motions) {
      nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
      for (size_t i = 0; i < m.holds.size(); ++i)
        nodes.push_back({{"_textureName", FrameTextureName(m.animType, static_cast<int>(i))}, {"_frame", m.holds[i]}});
      motions.push_back({{"_animType", m.animType}, {"_motionNodes", std::move(nodes)}});
    }
    list.push_back({{"_id", c.id},
                    {"_name", c.name},
                    {"_spritePath", SpritePathOf(c)},
                    {"_motionDatas", std::move(motions)},
                    {"_posX", c.posX}});
  }
  nlohmann::ordered_json json;
  json["type"] = "CharaAnimParams";
  json["_charaAnimDatas"] = std::move(list);
  return json;
}

void GenerateCharacters(const Output& out) {
  const std::vector<CharacterDef> characters = AllCharacters();
  struct Job {
    const CharacterDef* chara;
    int animType, index;
  };
  std::vector<Job> jobs;
  // Jobs point into `characters` instead of copying it, so that vector must stay alive and
  // unchanged until the frames are written. A motion with no holds adds no jobs.
  for (const CharacterDef& c : characters)
    for (const MotionDef& m : c.motions)
      for (size_t i = 0; i < m.holds.size(); ++i) jobs.push_back({&c, m.animType, static_cast<int>(i)});
  ParallelFor(jobs.size(), [&](size_t k) {
    // A job only reads shared data and draws on its own canvas, so the result does not depend on
    // job order.
    const Job& j = jobs[k];
    out.WritePng(SpritePathOf(*j.chara) + FrameTextureName(j.animType, j.index), RenderFrame(*j.chara, j.animType, j.index));
  });
  out.WriteJson("Chara/CharaAnimParams", CharaAnimParamsJson(characters));
}

}  // namespace assetgen
