/*
 * Plays the pictures that cover a scene change and feeds the dissolve shader. OnEffectScene
 * activates one effect object and hooks its tween or clip, whose end arrives in EffectEndCallback;
 * that tells the caller first and hides the object a frame later. The dissolve component works
 * apart from this: an animation writes its value, and Update passes it on to the material.
 */
#include "frame/scene_change_effect.h"

#include "engine/template.h"

namespace Zenfold {

void SceneChangeEffect::Deserialize(const engine::TemplateFields& f) {
  // The order of the list matters, because an effect's number is its index; empty entries
  // therefore keep their place.
  _SceneEffectPrefabs.clear();
  for (engine::GameObject* o : f.Objects("_SceneEffectPrefabs")) _SceneEffectPrefabs.emplace_back(o);
  if (f.Has("playingEffectAnimator")) playingEffectAnimator = f.ComponentOf<engine::Animation>("playingEffectAnimator");
}

void SceneChangeEffect::Awake() {
  for (auto& e : _SceneEffectPrefabs)
    if (e) e->SetActive(false);
}

void SceneChangeEffect::OnEffectScene(int sceneEffect, std::function<void()> effect_end_callback) {
  if (sceneEffect >= 0 && sceneEffect < static_cast<int>(_SceneEffectPrefabs.size())) {
    playingObject_ = _SceneEffectPrefabs[sceneEffect];
    if (engine::GameObject* obj = playingObject_.get()) {
      obj->SetActive(true);
      if (auto* tween = obj->GetComponent<engine::TweenAnimation>()) {
        playingEffectTween = tween;
        tween->Restart();
        tween->OnCompleteOnce([this, cb = std::move(effect_end_callback)]() mutable { EffectEndCallback(std::move(cb)); });
        return;
      }
      if (auto* anim = obj->GetComponent<engine::Animation>()) {
        playingEffectAnimation = anim;
        // Callbacks of an earlier play are removed first, or they would report their end again
        // along with this one.
        anim->RemoveClipEndCallbacks();
        anim->AddClipEndCallback([this, cb = effect_end_callback] { EffectEndCallback(cb); });
        anim->Play();
        return;
      }
    }
  }
  // Reached for an index out of range, an empty entry, or an object with neither tween nor clip.
  // The callback still runs, so a scene change waiting on it goes on.
  if (engine::GameObject* obj = playingObject_.get()) obj->SetActive(false);
  if (effect_end_callback) effect_end_callback();
}

void SceneChangeEffect::EffectEndCallback(std::function<void()> effect_end_callback) {
  if (effect_end_callback) effect_end_callback();
  // The covering picture stays one more frame, while the next step of the change starts.
  StartTask([](SceneChangeEffect* self) -> engine::Task {
    co_await engine::NextFrame();
    if (engine::GameObject* obj = self->playingObject_.get()) obj->SetActive(false);
    self->playingEffectTween.reset();
  }(this));
}

// Affects tween effects only; a clip effect plays on to its own end.
void SceneChangeEffect::EndEffectScene() {
  if (auto* tween = playingEffectTween.get()) {
    tween->Complete();
    playingEffectTween.reset();
  }
}

// ---------------------------------------------------------------- dissolve

void DissolvePropertyChanger::Deserialize(const engine::TemplateFields& f) {
  dissolveImage = f.ComponentOf<engine::Image>("dissolveImage");
  f.Read("ChangeDissolveValue", ChangeDissolveValue);
  f.Read("isDelayedDraw", isDelayedDraw);
}

bool DissolvePropertyChanger::SetAnimatedFloat(std::string_view property, float value) {
  if (property != "ChangeDissolveValue") return false;
  ChangeDissolveValue = value;
  return true;
}

void DissolvePropertyChanger::Awake() {
  if (auto* image = dissolveImage.get()) {
    // An image without a material gets a new one, so that Update has something to write to; both
    // then share the same material.
    if (!image->material) image->material = std::make_shared<engine::Material>();
    dissolveShaderMaterial = image->material;
  }
  dissolveAnim = gameObject()->GetComponent<engine::Animation>();
}

void DissolvePropertyChanger::OnEnable() {
  if (auto* anim = dissolveAnim.get()) {
    anim->Rewind();
    anim->Play();
  }
  auto* image = dissolveImage.get();
  if (!image) return;
  if (!isDelayedDraw) {
    image->SetEnabled(true);
    return;
  }
  image->SetEnabled(false);
  // The image reference is a parameter, not a capture, because the task outlives the temporary
  // lambda. It is tested after the two frames in case the image has gone.
  StartTask([](engine::Ref<engine::Image> img) -> engine::Task {
    co_await engine::WaitFrames(2);
    if (img) img->SetEnabled(true);
  }(dissolveImage));
}

void DissolvePropertyChanger::Update() {
  if (dissolveShaderMaterial) dissolveShaderMaterial->SetFloat("_Threshold", ChangeDissolveValue);
}

}  // namespace Zenfold
