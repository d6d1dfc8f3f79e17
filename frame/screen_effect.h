// An older scene switcher kept beside the transition manager: frame-counted fades
// between three fixed engine scenes. The game flow does not use it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render.h"
#include "engine/world.h"

namespace Zenfold {

class BaseScreenEffect : public engine::Component {
 public:
  // Kept after it has run: OnFinish does not clear it, so it stays until StartScreenEffect or
  // SetCallBack replaces it.
  std::function<void()> callback;
  virtual void StartScreenEffect(std::function<void()> c) { callback = std::move(c); }
  virtual void OnFinish() {
    if (callback) callback();
  }
  void SetCallBack(std::function<void()> c) { callback = std::move(c); }
};

class FadeScreenEffect : public BaseScreenEffect {
  ENGINE_COMPONENT(FadeScreenEffect)
 public:
  // In raises the image's alpha from 0 to 1; Out lowers it from 1 to 0.
  enum class FadeType { In = 0, Out = 1 };
  engine::Ref<engine::Image> fadeImage;
  FadeType fadeType = FadeType::In;
  // A float, so that dividing the integer frame by it keeps the fraction. At 0 or below, the first
  // update sets the end alpha and finishes.
  float targetFrame = 30;
  int frame = 0;

  void StartScreenEffect(std::function<void()> c) override;
  void OnFinish() override;
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Update() override;
};

class TransitionManager;

class BaseScene : public engine::Component {
 public:
  virtual int GetSceneId() const = 0;  // a TransitionManager::Scene value
};

class TransitionManager : public engine::Component {
  ENGINE_COMPONENT(TransitionManager)
 public:
  enum class Scene { None = 0, Title = 1, StageSelect = 2, Main = 3 };
  // None has no entry, since there is no scene to load for it.
  std::map<Scene, std::string> sceneNames{{Scene::Title, "Title"}, {Scene::StageSelect, "StageSelect"}, {Scene::Main, "Main3D"}};
  // Takes over currentScene when the load starts, which is after the first fade, not when
  // ChangeScene is called.
  Scene lastScene = Scene::None;
  Scene currentScene = Scene::None;
  engine::Ref<BaseScreenEffect> fadeInScreenEffect;
  engine::Ref<BaseScreenEffect> fadeOutScreenEffect;
  // True from the ChangeScene call until the closing fade's callback; isOperation covers only the
  // load in between.
  bool isChangeScene = false;
  bool isOperation = false;
  std::shared_ptr<engine::AsyncOperation> operation;

  void ChangeScene(Scene targetScene);
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Zenfold
