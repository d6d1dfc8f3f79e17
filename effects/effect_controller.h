// An effect: one EffectController at the root of a template and the particle
// systems below it, each wrapped in an effect component. The controller plays,
// stops, pauses and resumes them together or one by one by object name, and
// runs its end action in the first frame in which none of them plays any more.
//
// [Frame] Each component, in its Update, follows its trail object (or holds its
// own place) shifted by its offset. In the controller's LateUpdate, after every
// Update, each component whose particles have all run out stops, and then the
// end is detected: playing in the previous frame, nothing playing now.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/effect_id.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class ParticleSystem;
}

namespace Zenfold {

struct EffectControllerOption {
  bool isAutoDestroy = false;  // the controller destroys its object when the effect has ended
};

struct EffectComponentOption {
  engine::Vector2 offsetPos{0, 0};                      // added to the local position every frame
  engine::Ref<engine::GameObject> trailViewTransform;  // authored: followed after each play
  engine::Ref<engine::GameObject> trailTransform;      // followed now; empty: stays in place

  engine::Vector2 OffsetPos() const { return offsetPos; }
  engine::GameObject* TrailTransform() const { return trailTransform.get(); }
  void SetTrailTransform(engine::GameObject* trail) { trailTransform = trail; }
  void Init() { trailTransform = trailViewTransform; }
  void Reset() { trailTransform.reset(); }
};

class EffectComponent : public engine::Component {
 public:
  bool IsPlayingEffect() const { return isPlayingEffect; }
  EffectComponentOption& ComponentOption() { return componentOption; }
  const EffectComponentOption& ComponentOption() const { return componentOption; }
  // The name of the component's object.
  const std::string& EffectName() const;

  // Every play starts at speed 1 and follows the authored trail.
  void PlayEffect();
  void StopEffect() { StopEffectCore(); }
  void PauseEffect() { PauseEffectCore(); }
  void ResumeEffect() { ResumeEffectCore(); }
  void SetEffectSpeed(float effectSpeed) { SetEffectSpeedCore(effectSpeed); }
  // Moves to a world position and keeps the local position that gives.
  void SetPosition(engine::Vector2 position);
  void SetScale(engine::Vector2 scale) { SetScaleCore(scale); }
  void SetScale(float scale) { SetScaleCore(scale); }
  void SetRotate(float rotate) { SetRotateCore(rotate); }
  void SetParentTransform(engine::GameObject* parentTrans) { componentOption.SetTrailTransform(parentTrans); }
  void ResetOption() { componentOption.Reset(); }

  // After the frame's updates: a playing component whose effect has run out stops.
  virtual void CheckEffectEnd() {}

  // "offsetPos": [x, y]; "trailViewTransform": an object of the template.
  void Deserialize(const engine::TemplateFields& f) override;

  virtual void PlayEffectCore() = 0;
  virtual void StopEffectCore() = 0;
  virtual void ResumeEffectCore() = 0;
  virtual void PauseEffectCore() = 0;
  virtual void SetEffectSpeedCore(float effectSpeed) = 0;
  virtual void SetPositionCore(engine::Vector2 position) = 0;
  virtual void SetScaleCore(engine::Vector2 scale) = 0;
  virtual void SetScaleCore(float scale) = 0;
  virtual void SetRotateCore(float rotate) = 0;

 protected:
  void Update() override;

  bool isPlayingEffect = false;
  EffectComponentOption componentOption;
  engine::Vector2 localPositionTemp{0, 0};  // the place held while following nothing
};

// Wraps the particle system on its own object.
class EffectParticleComponent : public EffectComponent {
  ENGINE_COMPONENT(EffectParticleComponent)
 public:
  // Takes the particle system of its object and switches its play-on-activation
  // off, so that only the controller starts it. False without one.
  bool Bind();
  engine::ParticleSystem* Effect() const { return effect.get(); }

  void CheckEffectEnd() override;

  void PlayEffectCore() override;
  void StopEffectCore() override;
  void ResumeEffectCore() override;
  void PauseEffectCore() override;
  void SetEffectSpeedCore(float effectSpeed) override;
  void SetPositionCore(engine::Vector2 position) override;
  void SetScaleCore(engine::Vector2 scale) override;
  void SetScaleCore(float scale) override;
  void SetRotateCore(float rotate) override;

 private:
  engine::Ref<engine::ParticleSystem> effect;
};

class EffectController : public engine::Component {
  ENGINE_COMPONENT(EffectController)
 public:
  EFFECT_ID effectId = EFFECT_ID::None;
  EffectControllerOption effectOption;
  std::vector<engine::Ref<EffectComponent>> effects;

  EFFECT_ID EffectId() const { return effectId; }
  void SetEffectId(EFFECT_ID id) { effectId = id; }
  void SetEffectEndAction(std::function<void()> action) { effectEndAction = std::move(action); }
  // Any component playing.
  bool IsPlayingEffect() const;

  // Walks every object below (inactive ones and the root included) and wraps
  // each particle system in a component, adding one where none is; a component
  // already collected is not added twice.
  void CollectEffects();

  void PlayAllEffect();
  void StopAllEffect();
  void PauseAllEffect();
  void ResumeAllEffect();
  void SetAllEffectSpeed(float effectSpeed);
  void SetAllEffectPosition(engine::Vector2 position);
  void SetAllEffectScale(engine::Vector2 scale);
  void SetAllEffectScale(float scale);
  void SetAllEffectRotate(float rotate);
  void SetAllEffectTrailTransform(engine::GameObject* trailTrans);

  // Whether PlayAllEffect (empty name) or PlayEffect(effectName) starts a component.
  bool CanPlay(std::string_view effectName) const {
    return effectName.empty() ? std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e; })
                              : Find(effectName) != nullptr;
  }

  // On the first component (in collection order) whose object has exactly this
  // name; nothing when none has.
  void PlayEffect(std::string_view effectName);
  void StopEffect(std::string_view effectName);
  void PauseEffect(std::string_view effectName);
  void ResumeEffect(std::string_view effectName);
  void SetEffectSpeed(std::string_view effectName, float effectSpeed);
  void SetEffectTrailTransform(std::string_view effectName, engine::GameObject* trailTrans);

 protected:
  void Awake() override { CollectEffects(); }
  void LateUpdate() override;

 private:
  EffectComponent* Find(std::string_view effectName) const;
  template <class F>
  void ForAll(F&& f);

  std::function<void()> effectEndAction;
  bool isPlayingEffectTemp = false;
};

}  // namespace Zenfold
