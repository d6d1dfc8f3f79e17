// The two preview components of the developer scenes "CharaPreview" and
// "EffectPreview", and the small controls that stand in for an editor's
// inspector there: keys and buttons set the previews' triggers.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/chara_anim.h"
#include "battle/replay_effects.h"
#include "engine/object.h"
#include "engine/text.h"

namespace Molvex {

// Previews one flip-book character: "load" sets it up again as character `id`,
// "anim" plays motion `type`; each trigger clears itself. It does not advance
// the character's animation (CharaAnimTicker does).
class TestCharaAnim : public engine::Component {
  ENGINE_COMPONENT(TestCharaAnim)
 public:
  std::shared_ptr<const CharaAnimParams> _caParam;
  engine::Ref<BaseCharaAnim> _chara;
  std::int32_t id = 1;
  bool load = false;
  bool anim = false;
  CharaAnimType type = CharaAnimType::Idle;

  // Authored fields: "_caParam" (asset path), "_chara" (object path), "id",
  // "load", "anim", "animType" (a CharaAnimType number, for the field `type`).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Load();
};

// Shows the damage number 1234567 (not critical) at the enemy's effect point
// when `_attaker` is non-zero, else at the player's, each time `_playDamage` is set.
class TestEffect : public engine::Component {
  ENGINE_COMPONENT(TestEffect)
 public:
  static constexpr int kDamage = 1234567;
  engine::Ref<EffectManager> _effectManager;
  bool _playDamage = false;
  std::int32_t _attaker = 0;
  engine::Ref<BaseCharaAnim> _player, _enemy;
  int shown() const { return shown_; }

  // Authored fields: "_effectManager", "_player", "_enemy" (object paths),
  // "_playDamage", "_attaker".
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override;

 private:
  int shown_ = 0;
};

// Advances a character's flip-book once a frame; with "initId" it also sets the
// character up from "Chara/CharaAnimParams" before its first frame.
class CharaAnimTicker : public engine::Component {
  ENGINE_COMPONENT(CharaAnimTicker)
 public:
  engine::Ref<BaseCharaAnim> _chara;
  std::int32_t initId = 0;
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Start() override;
  void Update() override;
};

// The character preview's controls: the right arrow or the "motion" button
// plays the next motion the character has; the left arrow or the "chara"
// button loads the next character. The label tells what is shown.
class CharaPreviewControls : public engine::Component {
  ENGINE_COMPONENT(CharaPreviewControls)
 public:
  engine::Ref<TestCharaAnim> _preview;
  engine::Ref<engine::Text> _label;
  void NextMotion();
  void NextChara();
  // Authored fields: "_preview", "_label", "_motionButton", "_charaButton" (object paths).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override;

 private:
  void ShowLabel();
};

// The effect preview's controls: the "damage" button (or the Return key) fires
// the number, the "side" button (or either arrow) switches the hit side, and
// with "autoEvery" seconds the number is fired again on its own that often.
class EffectPreviewControls : public engine::Component {
  ENGINE_COMPONENT(EffectPreviewControls)
 public:
  engine::Ref<TestEffect> _preview;
  engine::Ref<engine::Text> _label;
  float autoEvery = 0;
  // Authored fields: "_preview", "_label", "_damageButton", "_sideButton" (object paths), "autoEvery".
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override;

 private:
  // Writes the label when the preview's side differs from the one it shows.
  void ShowLabel();
  double nextAuto_ = -1;
  std::int32_t shownAttaker_ = -1;  // the side the label shows; none yet
};

}  // namespace Molvex
