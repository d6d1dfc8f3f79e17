// Flip-book characters. Each motion (idle, attacks, death, run, ...) is a list
// of textures, each held for a number of updates; BaseCharaAnim shows them one
// after another on a raw image. The motions of every character live in one data
// asset, CharaAnimParams ("Chara/CharaAnimParams"):
//   {"type": "CharaAnimParams",
//    "_charaAnimDatas": [{"_id": 1, "_name": "Knight", "_spritePath": "Chara/Player/", "_posX": 0,
//                         "_motionDatas": [{"_animType": 1,
//                                           "_motionNodes": [{"_textureName": "Idle_00", "_frame": 7}, ...]}]}]}
// A frame's texture is the resource "_spritePath" followed directly by "_textureName".
//
// [Timing] BaseCharaAnim has no per-frame work of its own: its owner calls
// UpdateChara() once per update, so the replay can run it at its own speed. A
// node stays on screen for its _frame + 1 updates; a motion's finish callback
// runs on the update that shows the last node for the last time, and again
// after every further cycle (looping motions) or hold of the last node (the
// others), until PlayAnim replaces it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace Molvex {

// One frame of a motion.
struct MotionNode {
  std::string _textureName;  // appended to the character's _spritePath
  std::int32_t _frame = 0;   // hold count: shown for _frame + 1 updates
};

struct MotionData;
struct CharaAnimData;

class CharaAnimParams : public engine::Asset {
 public:
  // The values are single bits but serve only as keys; they are never combined.
  enum class CharaAnimType : std::int32_t {
    Idle = 1,
    Attack01 = 2,
    Attack02 = 4,
    Attack03 = 8,
    Death = 16,
    Damage = 32,
    Start = 64,
    Win = 128,
    Run = 256,
  };

  std::vector<CharaAnimData> _charaAnimDatas;

  std::string_view Kind() const override { return "CharaAnimParams"; }
  // The first character with that id, or null.
  const CharaAnimData* GetCharaAnimData(int id) const;

  // Entries that cannot be read, and motions without frames, are left out with
  // one warning each; null when the asset has no "_charaAnimDatas" list.
  static std::shared_ptr<CharaAnimParams> FromJson(const nlohmann::json& json, const std::string& source);
  static void RegisterAssetType();
};

using CharaAnimType = CharaAnimParams::CharaAnimType;

// "Idle", "Attack01", ...; the number as text for other values.
std::string CharaAnimTypeName(CharaAnimType type);
// Idle and Run repeat; every other motion stays on its last frame.
bool IsLoopingAnimType(CharaAnimType type);

struct MotionData {
  CharaAnimType _animType = CharaAnimType::Idle;
  std::vector<MotionNode> _motionNodes;  // in order; never empty once loaded
};

// One character. Idle and Attack01 are required; Death for characters that can
// be defeated in a replay; Run for the title character.
struct CharaAnimData {
  std::int32_t _id = 0;
  std::string _name;         // for people; not used at run time
  std::string _spritePath;   // texture path prefix, separator included
  std::vector<MotionData> _motionDatas;
  std::int32_t _posX = 0;    // horizontal anchored position on its canvas

  // The motion of each type: the authored ones (the first of two with the same
  // type wins), then, where missing, Start and Win play the Idle motion and
  // Attack02 and Attack03 the Attack01 motion. A filled-in entry is the very
  // object of its source, so its _animType stays Idle or Attack01.
  using MotionMap = std::map<CharaAnimType, std::shared_ptr<const MotionData>>;
  MotionMap ToDictionary() const;
};

class BaseCharaAnim : public engine::Component {
  ENGINE_COMPONENT(BaseCharaAnim)
 public:
  CharaAnimData::MotionMap _animDataDic;
  // Texture by name for the current character, of the motions played so far
  // (a motion's frames load when it is first played); a null entry when it did not load.
  std::unordered_map<std::string, std::shared_ptr<engine::Texture>> _textureDic;
  std::int32_t _frame = 0;        // updates spent on the current node
  std::int32_t _motionIndex = 0;  // the current node
  std::shared_ptr<const MotionData> _targetMotion;
  std::function<void()> _onFInishCallback;
  engine::Ref<engine::RawImage> _image;        // shows the textures
  engine::Ref<engine::GameObject> _effectPoint;  // where hits and damage numbers appear

  // Sets the character up: its motions (the textures of each load, once, when
  // it is first played), the
  // horizontal position _posX + overritePox, then its entry motion (Start, idle
  // in its place when not authored) followed by the idle loop, its first frame
  // shown at once, and the image sized to that frame. A null animData changes nothing.
  void Initialize(const CharaAnimData* animData, float overritePox);
  // Starts a motion from its first frame; shown from the next update. A type
  // the character has no motion for is ignored and the current motion goes on.
  void PlayAnim(CharaAnimType animType, std::function<void()> onFinishCallback);
  // Advances the animation by one update.
  void UpdateChara();
  bool IsIdle() const;
  // The transform of the effect point, or null when none is set.
  engine::Transform* GetEffectPoint() const;

  // Authored fields: "_image" and "_effectPoint" (object paths).
  void Deserialize(const engine::TemplateFields& f) override;

 private:
  void UpdateMotion();
  // Loads the textures of a motion that are not loaded yet and starts their decoding.
  void LoadMotion(const MotionData& motion);
  bool IsLoop() const;
  bool IsDeath() const;
  void FinishMotion();
  void Show(const std::shared_ptr<engine::Texture>& texture);

  std::string spritePath_;  // of the character set up
};

// Registers BaseCharaAnim and the CharaAnimParams asset kind (idempotent).
void RegisterCharaAnimTypes();

}  // namespace Molvex
