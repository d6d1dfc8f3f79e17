// Flip-book characters: every motion is a few drawn frames, each held for a number of
// updates. The frames are written as textures and described by the CharaAnimParams asset.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// CharaAnimType values.
enum AnimType : int {
  kIdle = 1, kAttack01 = 2, kAttack02 = 4, kAttack03 = 8, kDeath = 16,
  kDamage = 32, kStart = 64, kWin = 128, kRun = 256,
};
const char* AnimTypeName(int animType);  // "Idle", "Attack01", ...

struct MotionDef {
  int animType = kIdle;
  std::vector<int> holds;  // per frame: shown for hold + 1 updates
};

struct CharacterDef {
  int id = 0;
  std::string name;
  std::string folder;  // resource folder of the textures, e.g. "Chara/Player"
  int posX = 0;
  int width = 0, height = 0;
  std::vector<MotionDef> motions;
  // Draws frame `index` of `count` of a motion onto an empty width x height canvas.
  std::function<void(Canvas&, int animType, int index, int count)> draw;
};

// Texture name of one frame ("Attack01_02") and the character's texture path prefix
// ("Chara/Player/"); the resource path of a frame is the prefix followed by the name.
std::string FrameTextureName(int animType, int index);
std::string SpritePathOf(const CharacterDef& c);

CharacterDef PlayerCharacter();             // id 1, the knight
std::vector<CharacterDef> BossCharacters();  // ids 101..106
std::vector<CharacterDef> AllCharacters();   // the player, then the bosses

Image RenderFrame(const CharacterDef& c, int animType, int index);
nlohmann::ordered_json CharaAnimParamsJson(const std::vector<CharacterDef>& characters);

// The animation showcase's character: the knight in 26 motions, each a flip-book of its
// own frames ("Chara/Showcase/<file>_<nn>") with a clip that shows them and fires the
// motion's effect events.
struct ShowcaseEvent {
  int frame;             // fired when this frame shows
  std::string function;  // the handler's name
};
struct ShowcaseMotion {
  std::string state;  // the animation state ("Hit M")
  std::string file;   // its resource name ("Hit_M")
  std::vector<int> holds;
  std::vector<ShowcaseEvent> events;
};
std::vector<ShowcaseMotion> ShowcaseMotions();
void DrawShowcaseKnight(Canvas& c, std::string_view state, int index);
// The frames, the "FlipBook" list of their names and one looping clip per motion.
nlohmann::ordered_json ShowcaseFlipBookJson(const std::vector<ShowcaseMotion>& motions);
nlohmann::ordered_json ShowcaseClipJson(const std::vector<ShowcaseMotion>& motions, size_t motion);

// Shading helper for the characters: the body drawn on `layer` gets a white or red flash.
void Flash(Canvas& layer, Color color, float amount);

}  // namespace assetgen
