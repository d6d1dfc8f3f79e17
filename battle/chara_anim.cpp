/*
 * Turns character animation JSON into lists of motions and plays one motion at a time on a raw
 * image. Loading runs from FromJson through ReadMotion, which drops unusable entries with a
 * warning, so playback can count on a known type and at least one node. Initialize turns one
 * character into a map by type; PlayAnim picks from that map, loads the textures and restarts the
 * counters, and UpdateMotion shows the current node and advances. Initialize has to come before
 * PlayAnim, because it fills the map and sets the texture path prefix.
 */
#include "battle/chara_anim.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/template.h"

namespace Molvex {

namespace {

// Repeats the CharaAnimType values by hand: a value added to the enum but not here is refused by
// ReadMotion. Combined bits such as 3 are refused too.
const std::set<std::int32_t>& KnownAnimTypes() {
  static const std::set<std::int32_t> types = {1, 2, 4, 8, 16, 32, 64, 128, 256};
  return types;
}

// A missing key or a number written with a fraction, such as 7.0, gives false and leaves out
// untouched, so callers may ignore the result for optional fields.
bool ReadInt(const nlohmann::json& o, const char* key, std::int32_t& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return false;
  out = it->get<std::int32_t>();
  return true;
}

bool ReadString(const nlohmann::json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A motion without frames would leave nothing to show; it is dropped here so
// that playing it can never index an empty list.
bool ReadMotion(const nlohmann::json& m, const std::string& where, MotionData& out) {
  std::int32_t type = 0;
  if (!m.is_object() || !ReadInt(m, "_animType", type) || !KnownAnimTypes().count(type)) {
    engine::LogWarning(where, ": needs an \"_animType\" that is a CharaAnimType value");
    return false;
  }
  out._animType = static_cast<CharaAnimType>(type);
  auto nodes = m.find("_motionNodes");
  if (nodes == m.end() || !nodes->is_array()) {
    engine::LogWarning(where, ": \"_motionNodes\" is not a list");
    return false;
  }
  // A bad node is skipped and the others keep their order: if the second of three is broken, the
  // first and third play back to back.
  for (size_t i = 0; i < nodes->size(); ++i) {
    const nlohmann::json& n = (*nodes)[i];
    MotionNode node;
    if (!n.is_object() || !ReadString(n, "_textureName", node._textureName) || !ReadInt(n, "_frame", node._frame)) {
      engine::LogWarning(where, "._motionNodes[", i, "]: needs a \"_textureName\" and a \"_frame\" count");
      continue;
    }
    out._motionNodes.push_back(std::move(node));
  }
  // Also catches a list whose nodes were all rejected above, not just one authored empty.
  if (out._motionNodes.empty()) {
    engine::LogWarning(where, ": has no frames; left out");
    return false;
  }
  return true;
}

}  // namespace

std::string CharaAnimTypeName(CharaAnimType type) {
  switch (type) {
    case CharaAnimType::Idle: return "Idle";
    case CharaAnimType::Attack01: return "Attack01";
    case CharaAnimType::Attack02: return "Attack02";
    case CharaAnimType::Attack03: return "Attack03";
    case CharaAnimType::Death: return "Death";
    case CharaAnimType::Damage: return "Damage";
    case CharaAnimType::Start: return "Start";
    case CharaAnimType::Win: return "Win";
    case CharaAnimType::Run: return "Run";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

bool IsLoopingAnimType(CharaAnimType type) { return type == CharaAnimType::Idle || type == CharaAnimType::Run; }

const CharaAnimData* CharaAnimParams::GetCharaAnimData(int id) const {
  // The result points into _charaAnimDatas, so it is valid only while the asset lives and the
  // vector is not changed.
  for (const CharaAnimData& data : _charaAnimDatas)
    if (data._id == id) return &data;
  return nullptr;
}

std::shared_ptr<CharaAnimParams> CharaAnimParams::FromJson(const nlohmann::json& json, const std::string& source) {
  auto list = json.is_object() ? json.find("_charaAnimDatas") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    engine::LogWarning("character animations ", source, ": no \"_charaAnimDatas\" list");
    return nullptr;
  }
  auto params = std::make_shared<CharaAnimParams>();
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& c = (*list)[i];
    const std::string where = "character animations " + source + ": _charaAnimDatas[" + std::to_string(i) + "]";
    CharaAnimData data;
    if (!c.is_object() || !ReadInt(c, "_id", data._id) || !ReadString(c, "_spritePath", data._spritePath)) {
      engine::LogWarning(where, ": needs an \"_id\" and a \"_spritePath\"");
      continue;
    }
    // Both fields are optional: a failed read keeps the defaults, an empty name and position 0.
    ReadString(c, "_name", data._name);
    ReadInt(c, "_posX", data._posX);
    // A character without a motion list is still kept; PlayAnim then finds nothing to play for it
    // and only warns.
    if (auto motions = c.find("_motionDatas"); motions != c.end() && motions->is_array()) {
      for (size_t m = 0; m < motions->size(); ++m) {
        MotionData motion;
        if (ReadMotion((*motions)[m], where + "._motionDatas[" + std::to_string(m) + "]", motion))
          data._motionDatas.push_back(std::move(motion));
      }
    }
    params->_charaAnimDatas.push_back(std::move(data));
  }
  // An empty list gives an asset without characters, while null is kept for a missing list.
  return params;
}

void CharaAnimParams::RegisterAssetType() {
  engine::Resources::RegisterJsonType("CharaAnimParams",
                                      [](nlohmann::json json, const std::string& path) -> std::shared_ptr<engine::Asset> {
                                        return FromJson(json, path);
                                      });
}

CharaAnimData::MotionMap CharaAnimData::ToDictionary() const {
  MotionMap map;
  for (const MotionData& motion : _motionDatas) {
    if (map.count(motion._animType)) {
      engine::LogWarning("character ", _id, ": a second ", CharaAnimTypeName(motion._animType),
                         " motion; the first one is kept");
      continue;
    }
    // The motion is copied into shared ownership, so the map stays usable after this CharaAnimData
    // is gone.
    map.emplace(motion._animType, std::make_shared<const MotionData>(motion));
  }
  // Shares the pointer instead of copying the motion. When the source is missing as well, the type
  // stays absent from the map.
  auto fillFrom = [&map](CharaAnimType missing, CharaAnimType source) {
    if (map.count(missing)) return;
    if (auto it = map.find(source); it != map.end()) map.emplace(missing, it->second);
  };
  // The sources, Idle and Attack01, are never filled in themselves, so these four calls do not
  // depend on their order.
  fillFrom(CharaAnimType::Start, CharaAnimType::Idle);
  fillFrom(CharaAnimType::Win, CharaAnimType::Idle);
  fillFrom(CharaAnimType::Attack02, CharaAnimType::Attack01);
  fillFrom(CharaAnimType::Attack03, CharaAnimType::Attack01);
  return map;
}

void BaseCharaAnim::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_image")) _image = f.ComponentOf<engine::RawImage>("_image");
  if (f.Has("_effectPoint")) _effectPoint = f.Object("_effectPoint");
}

void BaseCharaAnim::Initialize(const CharaAnimData* animData, float overritePox) {
  if (!animData) {
    engine::LogWarning("character on ", gameObject()->name(), ": no animation data; nothing set up");
    return;
  }
  _animDataDic = animData->ToDictionary();
  // Textures are cached by name without the path prefix, and two characters may use the same name
  // for different files, so the cache must not outlive the prefix.
  _textureDic.clear();
  // Needed before PlayAnim below, since LoadMotion builds the resource paths from it.
  spritePath_ = animData->_spritePath;

  transform().anchoredPosition.x = static_cast<float>(animData->_posX) + overritePox;

  // The old motion must not survive a set-up that has no entry motion to replace it.
  _targetMotion.reset();
  _onFInishCallback = nullptr;
  // The callback replaces itself: starting Idle with a null callback clears the stored one, so the
  // switch from entry to idle happens once.
  PlayAnim(CharaAnimType::Start, [this] { PlayAnim(CharaAnimType::Idle, nullptr); });
  // Puts the first texture on the image, which the sizing below reads. It already counts as one
  // update of the first node.
  UpdateMotion();

  // The size is set only here, so later motions are drawn at the size of this first frame. If its
  // texture did not load, the old size stays.
  if (engine::RawImage* image = _image.get())
    if (image->texture)
      image->transform().sizeDelta = {static_cast<float>(image->texture->width()),
                                      static_cast<float>(image->texture->height())};
}

void BaseCharaAnim::PlayAnim(CharaAnimType animType, std::function<void()> onFinishCallback) {
  auto it = _animDataDic.find(animType);
  if (it == _animDataDic.end()) {
    engine::LogWarning("character on ", gameObject()->name(), ": has no ", CharaAnimTypeName(animType),
                       " motion; the current motion goes on");
    return;
  }
  LoadMotion(*it->second);
  // Asking for the motion that is already playing restarts it from the first node.
  _frame = 0;
  _motionIndex = 0;
  _targetMotion = it->second;
  // The callback of the interrupted motion is dropped without being run.
  _onFInishCallback = std::move(onFinishCallback);
  SetEnabled(true);
}

void BaseCharaAnim::LoadMotion(const MotionData& motion) {
  for (const MotionNode& node : motion._motionNodes) {
    // The null entry goes in before the load, so each name is requested once. A texture that
    // failed is not tried again until Initialize clears the cache.
    auto [it, added] = _textureDic.try_emplace(node._textureName);
    if (!added) continue;
    it->second = engine::Resources::Load<engine::Texture>(spritePath_ + node._textureName);
    // The whole motion is on its way before its first frame is shown.
    if (it->second) it->second->Prefetch();
  }
}

void BaseCharaAnim::UpdateChara() { UpdateMotion(); }

// Also true while Start or Win is filled in by the Idle motion, because the shared object keeps
// its own type.
bool BaseCharaAnim::IsIdle() const { return _targetMotion && _targetMotion->_animType == CharaAnimType::Idle; }

engine::Transform* BaseCharaAnim::GetEffectPoint() const {
  engine::GameObject* point = _effectPoint.get();
  return point ? &point->transform() : nullptr;
}

void BaseCharaAnim::UpdateMotion() {
  if (!_targetMotion || _targetMotion->_motionNodes.empty()) return;
  // Held locally: the finish callback may replace the motion while it runs.
  std::shared_ptr<const MotionData> motion = _targetMotion;
  const std::vector<MotionNode>& nodes = motion->_motionNodes;
  // _motionIndex is a public field, so it is checked again before it is used as an index.
  if (_motionIndex < 0 || static_cast<size_t>(_motionIndex) >= nodes.size()) _motionIndex = 0;
  const MotionNode& node = nodes[static_cast<size_t>(_motionIndex)];
  auto texture = _textureDic.find(node._textureName);
  // A missing texture hides the image, but the counting below goes on, so the motion keeps its
  // length.
  Show(texture == _textureDic.end() ? nullptr : texture->second);

  // Counted after showing: with a node _frame of 7 the counter reaches 8 on the eighth update, and
  // only then does the index move on.
  _frame += 1;
  if (_frame <= node._frame) return;
  _frame = 0;
  if (static_cast<size_t>(_motionIndex) + 1 >= nodes.size()) {
    // Without a loop the index stays on the last node, whose hold is then counted anew, which is
    // why the callback can run repeatedly.
    if (IsLoop()) _motionIndex = 0;
    // A copy: a callback that calls PlayAnim replaces the stored one while it runs.
    if (auto callback = _onFInishCallback) callback();
  } else {
    _motionIndex += 1;
  }
}

bool BaseCharaAnim::IsLoop() const { return _targetMotion && IsLoopingAnimType(_targetMotion->_animType); }

bool BaseCharaAnim::IsDeath() const { return _targetMotion && _targetMotion->_animType == CharaAnimType::Death; }

void BaseCharaAnim::FinishMotion() {
  if (auto callback = _onFInishCallback) callback();
}

void BaseCharaAnim::Show(const std::shared_ptr<engine::Texture>& texture) {
  engine::RawImage* image = _image.get();
  if (!image) return;
  // Assigned even when null, so that the previous frame's texture does not linger; Initialize
  // tests this pointer before sizing.
  image->texture = texture;
  // Without a texture a raw image would draw a plain rectangle; a frame that
  // failed to load shows nothing instead.
  image->SetEnabled(texture != nullptr);
}

void RegisterCharaAnimTypes() {
  static bool done = false;
  if (done) return;
  // Never cleared, so a later call returns before either type is registered again.
  done = true;
  engine::ComponentRegistry::Register<BaseCharaAnim>();
  CharaAnimParams::RegisterAssetType();
}

}  // namespace Molvex
