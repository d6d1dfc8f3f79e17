// Effects driven by short command texts from authored data (clip events and
// other authored events of an object), and the effect shown at every touch.
//
// Text: every " " and full-width "　" is removed, then the text splits at "|"
// into parts of "key:value" (pieces after a second ":" are ignored). Keys:
//   Command             an EFFECT_COMMAND name          (absent: None)
//   EffectId            an EFFECT_ID name               (absent: None)
//   EffectName          a component's object name       (absent: every component)
//   SpeedValue          a decimal number like 0.5 or 2 (absent: 1.0)
//   TrailTransformName  the name of an active object    (absent: none)
// e.g. "Command:Play|EffectId:Eff_Test". A part without ":" (an empty one
// included), a key given twice, a name that is no member, or a speed that is
// no number rejects the whole text: nothing is done.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "effects/effect_id.h"
#include "effects/effect_manager.h"
#include "engine/object.h"

namespace Zenfold {

enum class EFFECT_COMMAND {
  None = -1,
  Play = 0,
  PlayAsync = 1,
  Stop = 2,
  Pause = 3,
  Resume = 4,
  SetEffectSpeed = 5,
  SetTrailTransform = 6,
};

// "Play" for EFFECT_COMMAND::Play, ...; false when no member has exactly that name.
bool EffectCommandFromName(std::string_view name, EFFECT_COMMAND& out);

class EffectCommandParser {
 public:
  // Longer texts are not commands anyone authored.
  static constexpr size_t kMaxCommandLength = 1024;

  std::map<std::string, std::string, std::less<>> argumentDic;

  // Fills argumentDic; false (and argumentDic empty) when the text is rejected.
  bool Parse(std::string_view commandStr);

  EFFECT_COMMAND EffectCommand() const;
  EFFECT_ID EffectId() const;
  std::string EffectName() const;
  float EffectSpeed() const;
  std::string TrailTransformName() const;

 private:
  const std::string* Value(std::string_view key) const;
};

// Runs command texts on the effects it started through the effect manager. A
// clip event "ExecuteEffectCommand" on its object passes the event's text.
class EffectCommandConnecter : public engine::Component {
  ENGINE_COMPONENT(EffectCommandConnecter)
 public:
  // Started by this connecter and not ended yet.
  std::vector<EffectManager::Handle> effCtrls;

  void ExecuteEffectCommand(std::string_view effCommandStr);
  void OnAnimationEvent(std::string_view function, std::string_view argument) override;

 private:
  // Per handle, a token held by the end action of this connecter's play: it
  // expires when that action is gone, also when a forced play elsewhere took
  // the effect over, so a taken-over handle is never commanded from here.
  std::unordered_map<const EffectManager::EffectCtrlInstnace*, std::weak_ptr<void>> plays_;
};

// Plays one effect at the point of every touch. The design canvas is the
// world of this 2D engine, so the touched point is where the effect goes.
class InvokeEffectAtTouch : public engine::Component {
  ENGINE_COMPONENT(InvokeEffectAtTouch)
 public:
  EFFECT_ID effId = EFFECT_ID::None;

  // "effId": the EFFECT_ID name.
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override;
};

// The first active object with this name, breadth-first through the loaded
// roots; null when none.
engine::GameObject* FindActiveObject(std::string_view name);

}  // namespace Zenfold
