// The battle's feedback on top of the characters: banners that never overlap,
// floating damage numbers, hit bursts on the side that was hit, and timed
// clean-up of effects without a clip.
//
// [Lifecycle] A banner or a damage number is a self-contained object: its
// Animation plays its clip when the object becomes active, the clip's last
// event calls OnFinish, which runs the piece's callback and destroys it. A
// clip that never calls OnFinish leaves its piece on screen (and a banner
// blocks the queue); the authored clips always end with the call.
//
// These are game classes without a namespace; the framework's pooled effect
// manager is Zenfold::EffectManager, a different class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/text.h"

class BaseAnimController : public engine::Component {
  ENGINE_COMPONENT(BaseAnimController)
 public:
  engine::Ref<engine::Animation> animator;  // plays the clip when the object becomes active
  engine::Ref<engine::GameObject> animRoot;  // the animated content
  std::function<void()> callback;            // run when the piece finishes; may be empty

  // The clip's end: runs the callback, then destroys the piece.
  virtual void OnFinish();

  void OnAnimationEvent(std::string_view function, std::string_view argument) override;
  // Authored fields: "animator" and "animRoot" (object paths).
  void Deserialize(const engine::TemplateFields& f) override;
};

class TextAnimController : public BaseAnimController {
  ENGINE_COMPONENT(TextAnimController)
 public:
  engine::Ref<engine::Text> textObj;
  void SetText(const std::string& text);
  // Also "textObj".
  void Deserialize(const engine::TemplateFields& f) override;
};

class DamageNumberAnimController : public BaseAnimController {
  ENGINE_COMPONENT(DamageNumberAnimController)
 public:
  engine::Ref<engine::Text> _damageText;
  // Moves the piece onto the target and shows the damage in decimal digits (a
  // minus sign for a negative value). A critical hit looks like any other.
  void PlayDamageNumber(const engine::Transform* targetTransform, int damage, bool isCritical);
  // Also "_damageText".
  void Deserialize(const engine::TemplateFields& f) override;
};

// The battle's banners and damage numbers.
class EffectManager : public engine::Component {
  ENGINE_COMPONENT(EffectManager)
 public:
  static constexpr const char* kTextAnimPath = "Animation/TextAnim/TextAnim";

  bool istest = false;  // when set, the next frame queues the banner "test"
  // The banner queue; the first entry is the one playing.
  std::vector<engine::Ref<BaseAnimController>> animControllerList;
  std::vector<engine::Ref<engine::GameObject>> effects;
  engine::Ref<engine::GameObject> root;  // parent of damage numbers
  std::string damageNumberOrigin;        // template of a damage number

  // Queues a banner; it shows once every earlier banner has finished, and
  // `callback` runs when it finishes. Without a loadable banner template there
  // is nothing to wait for: one warning, and the callback runs at once.
  void PlayTextAnim(const std::string& text, std::function<void()> callback);
  // Shows a number at the target's world position at once; numbers do not
  // queue. Null when the template cannot be made.
  DamageNumberAnimController* PlayDamageNumber(const engine::Transform* targetTransform, int damage, bool isCritical);
  bool IsPlaying() const { return !animControllerList.empty(); }
  // Loads the banner template so that later banners come from the cache.
  void LoadAll();
  // One frame of the banner queue (Update calls it after the test toggle).
  void PlayUpdate();

  // Authored fields: "root" (object path), "damageNumberOrigin" (template path), "istest".
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Start() override { LoadAll(); }
  void Update() override;
};

// The hit effect of one side of the battle. Play() moves it onto the hit
// character's effect point and restarts its burst: the flash clip on
// `_flash`, and the particle systems of `_particle` with their children.
// The burst hides itself `_burstTime` seconds (scaled time) after the last
// Play, so a hidden effect costs nothing between hits.
//
// The particle emission itself is not wired yet: `_particle` is the authored
// child that will carry the engine's particle system (Play with its children
// from the start); until that exists the flash alone shows the hit.
class HitEffectController : public engine::Component {
  ENGINE_COMPONENT(HitEffectController)
 public:
  engine::Ref<engine::GameObject> _particle;       // carries the burst's ParticleSystem, played on each hit
  engine::Ref<engine::GameObject> _flash;          // a clip-driven flash, shown during the burst
  engine::Ref<engine::GameObject> _followPoint;    // where the burst appears; none: where it stands
  float _burstTime = 0.5f;
  bool _play = false;  // when set, the next frame plays the burst once

  void Play();
  bool IsPlaying() const;
  int PlayCount() const { return playCount_; }

  // Authored fields: "_particle", "_flash", "_followPoint" (object paths), "_burstTime", "_play".
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override;

 private:
  double playedAt_ = -1;  // scaled time of the last Play
  int playCount_ = 0;
};

// Destroys its object `time` seconds (scaled) after its first frame.
class DestroyEffect : public engine::Component {
  ENGINE_COMPONENT(DestroyEffect)
 public:
  float time = 1.0f;
  void Deserialize(const engine::TemplateFields& f) override { f.Read("time", time); }

 protected:
  void Start() override;

 private:
  engine::Task DestroyLater();
};

// Registers the battle effect components (idempotent).
void RegisterBattleEffectComponents();
