// Every change of game scene goes through SceneTransitionManager::ChangeScene and
// runs in a fixed order (see UpdateOperation): out effect, loading overlay, the
// old controller's end task, optional engine scene load and asset release,
// the old controller destroyed and the new one created from "Scene/<name>Scene",
// its start task, overlay off, in effect, and last LoadEndedScene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/world.h"
#include "frame/scene_base.h"
#include "frame/scene_change_effect.h"
#include "frame/scene_id.h"
#include "core/singleton_component.h"
#include "ui/effect_loader.h"

namespace Zenfold {

struct SceneLoadOptionParam {
  std::string sceneId;         // a label for people; the row's index is what counts
  bool isEngineScene = false;  // the scene also has an engine scene "<name>Scene"
  SceneLoadOptionParam Clone() const { return *this; }
};

// The authored rows of "Scene/SceneLoadOption"; row i belongs to SceneId value i.
struct SceneLoadOption {
  std::vector<SceneLoadOptionParam> sceneLoadParam;
  // Null (and one warning) when the resource is missing or malformed.
  static std::shared_ptr<SceneLoadOption> Load(const std::string& path = "Scene/SceneLoadOption");
  static std::shared_ptr<SceneLoadOption> FromJson(const nlohmann::json& j, const std::string& source);
};

class SceneTransitionManager : public SingletonComponent<SceneTransitionManager> {
  ENGINE_COMPONENT(SceneTransitionManager)
 public:
  std::shared_ptr<engine::AsyncOperation> loadingOperation;
  bool isLoading = false;
  bool isSceneChangeing = false;
  engine::Ref<SceneBase> activeScene;
  engine::Ref<SceneChangeEffect> sceneChangeEffectController;
  EffectResourceLoader resourceLoader;
  std::shared_ptr<SceneLoadOption> sceneLoadOption;

  SceneId activeSceneId() const { return activeSceneId_; }
  bool IsLoadEnd() const { return !isLoading; }

  // Dropped without a word when `scene` is the current scene or a change is running.
  void ChangeScene(SceneId scene, int outEffect = SceneChangeEffect::eNone, int inEffect = SceneChangeEffect::eNone,
                   SendObjectList sendObject = nullptr, bool isDrawLoadingUi = false, bool isUnloadAsset = false);

  void StartLoading(bool isDrawLoading);
  void FinishLoading(bool isDrawLoading);

  // Changes that ask for it show the UI layer's loading overlay (Ui_Loading, in
  // text mode); a hook set here replaces it, and null hooks bring it back.
  static void SetLoadingOverlay(std::function<void()> open, std::function<void()> close);
  // Told each time a change completes (after activeSceneId is set, before LoadEndedScene).
  static void SetSceneChangedListener(std::function<void(SceneId)> listener);

 protected:
  void Awake() override;

 private:
  engine::Task UpdateOperation(SceneId scene, int outEffect, int inEffect, SendObjectList sendObject,
                               bool isDrawLoadingUi, bool isUnloadAsset);
  SceneId activeSceneId_ = SceneId::None;
};

}  // namespace Zenfold
