// The covering effects of scene changes. Each effect is an inactive child object
// of the transition manager with a tween or an animation clip; playing one
// activates it, runs its tween or clip and reports the end once.
#pragma once

#include <functional>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/tween.h"

namespace Zenfold {

class SceneChangeEffect : public engine::Component {
  ENGINE_COMPONENT(SceneChangeEffect)
 public:
  // The value is also the index into _SceneEffectPrefabs.
  enum SCENE_CHANGE_EFFECT { ToBlack0 = 0, ToBlack1 = 1, eScaleIn = 2, eScaleOut = 3, eDissolveIn = 4, eDissolveOut = 5, eNone = 6 };

  std::vector<engine::Ref<engine::GameObject>> _SceneEffectPrefabs;  // entries may be empty
  engine::Ref<engine::TweenAnimation> playingEffectTween;
  engine::Ref<engine::Animation> playingEffectAnimation;
  // An authored reference to an animation of the effects ("playingEffectAnimator");
  // playing goes through playingEffectAnimation, so nothing reads it.
  engine::Ref<engine::Animation> playingEffectAnimator;
  engine::GameObject* PlayingObject() const { return playingObject_.get(); }

  // Plays one effect; effect_end_callback runs exactly once, at once when there is nothing to play.
  void OnEffectScene(int sceneEffect, std::function<void()> effect_end_callback);
  void EffectEndCallback(std::function<void()> effect_end_callback);
  // Jumps a playing tween effect to its end (which fires its completion).
  void EndEffectScene();

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::GameObject> playingObject_;
};

// Copies the animated dissolve value into the dissolve shader's "_Threshold" each frame.
class DissolvePropertyChanger : public engine::Component {
  ENGINE_COMPONENT(DissolvePropertyChanger)
 public:
  std::shared_ptr<engine::Material> dissolveShaderMaterial;
  engine::Ref<engine::Image> dissolveImage;
  float ChangeDissolveValue = 0;
  engine::Ref<engine::Animation> dissolveAnim;
  bool isDelayedDraw = false;

  void Deserialize(const engine::TemplateFields& f) override;
  bool SetAnimatedFloat(std::string_view property, float value) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace Zenfold
