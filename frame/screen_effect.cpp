/*
 * Fades an image's alpha over a number of updates and plays such fades around an asynchronous
 * scene load. ChangeScene starts the first effect, whose callback begins the load; Update polls
 * that load and, once it is done, starts the second effect, whose callback clears isChangeScene.
 * Where an effect is not set, its callback runs at once, so the sequence still completes.
 */
#include "frame/screen_effect.h"

#include "engine/template.h"

namespace Zenfold {

void FadeScreenEffect::Deserialize(const engine::TemplateFields& f) {
  fadeImage = f.ComponentOf<engine::Image>("fadeImage");
  std::string type;
  if (f.Read("fadeType", type)) fadeType = type == "Out" ? FadeType::Out : FadeType::In;
  f.Read("targetFrame", targetFrame);
}

void FadeScreenEffect::StartScreenEffect(std::function<void()> c) {
  BaseScreenEffect::StartScreenEffect(std::move(c));
  SetEnabled(true);
  if (fadeImage) fadeImage->SetEnabled(true);
  frame = 0;
}

void FadeScreenEffect::Update() {
  if (auto* image = fadeImage.get()) {
    // The alpha is set before frame advances, so a target of 30 takes 31 updates: frame 0 gives t
    // = 0, frame 15 gives 0.5, and frame 30 gives 1 and finishes.
    float t = targetFrame > 0 ? frame / targetFrame : 1.f;
    image->color.a = fadeType == FadeType::In ? t : 1 - t;
  }
  if (frame < targetFrame) ++frame;
  else OnFinish();
}

void FadeScreenEffect::OnFinish() {
  BaseScreenEffect::OnFinish();
  // An Out fade has reached alpha 0 here, so its image can go; an In fade leaves its image enabled
  // at full alpha.
  if (fadeType == FadeType::Out && fadeImage) fadeImage->SetEnabled(false);
  SetEnabled(false);
}

void TransitionManager::Deserialize(const engine::TemplateFields& f) {
  fadeInScreenEffect = f.ComponentOf<FadeScreenEffect>("fadeInScreenEffect");
  fadeOutScreenEffect = f.ComponentOf<FadeScreenEffect>("fadeOutScreenEffect");
}

void TransitionManager::Awake() {
  if (auto* scene = engine::World::Get().FindObjectOfType<BaseScene>()) currentScene = static_cast<Scene>(scene->GetSceneId());
}

void TransitionManager::ChangeScene(Scene targetScene) {
  isChangeScene = true;
  auto start = [this, targetScene] {
    isOperation = true;
    operation = engine::World::Get().LoadSceneAsync(sceneNames[targetScene]);
    lastScene = currentScene;
    currentScene = targetScene;
  };
  if (auto* fade = fadeInScreenEffect.get()) fade->StartScreenEffect(start);
  else start();
}

void TransitionManager::Update() {
  if (!isOperation || !operation || !operation->isDone()) return;
  // Cleared first, so the next update does not start the closing fade again.
  isOperation = false;
  auto finish = [this] { isChangeScene = false; };
  if (auto* fade = fadeOutScreenEffect.get()) fade->StartScreenEffect(finish);
  else finish();
}

}  // namespace Zenfold
