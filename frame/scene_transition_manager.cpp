/*
 * Runs a scene change as one long task, and holds the scene names and the authored load options it
 * relies on. ChangeScene admits one change at a time; UpdateOperation then goes through its steps,
 * waiting after each effect or controller task on a shared flag that the callback sets. The active
 * id and the busy flag are updated only near the end, so the old id stays visible while a change
 * runs. The overlay and listener hooks are file-wide and do not belong to a manager instance.
 */
#include "frame/scene_transition_manager.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/template.h"
#include "ui/ui_utility.h"

namespace Zenfold {

namespace {
std::function<void()> g_openOverlay, g_closeOverlay;
std::function<void(SceneId)> g_sceneChanged;

// Indexed by the SceneId value, so the order must match the enum and there must be one name for
// each value from 0 up to Max, excluding Max itself.
const char* const kSceneNames[] = {"Ignition", "Empty", "Game", "Title", "RegisterUser", "CharaTop",
                                   "CharaEquip", "EquipDetail", "EquipEnhance", "CheckExistRaid", "BattleResult",
                                   "BattleReplay", "SelectBoss", "Reward", "Option", "RaidDetail", "Credit", "Ranking"};
}  // namespace

std::string SceneIdName(SceneId id) {
  int v = static_cast<int>(id);
  if (id == SceneId::None) return "None";
  if (id == SceneId::Max) return "Max";
  if (v >= 0 && v < static_cast<int>(SceneId::Max)) return kSceneNames[v];
  // A value outside the enum becomes its number: 25 gives "25".
  return std::to_string(v);
}

bool SceneIdFromName(const std::string& name, SceneId& out) {
  // Starts at -1 and includes Max, so "None" and "Max" parse too. When nothing matches, out is
  // left untouched.
  for (int v = -1; v <= static_cast<int>(SceneId::Max); ++v)
    if (SceneIdName(static_cast<SceneId>(v)) == name) {
      out = static_cast<SceneId>(v);
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- load options

std::shared_ptr<SceneLoadOption> SceneLoadOption::FromJson(const nlohmann::json& j, const std::string& source) {
  // The object test comes first because find is meant for objects; any other kind of JSON ends in
  // the warning below.
  auto rows = j.is_object() ? j.find("sceneLoadParam") : j.end();
  if (!j.is_object() || rows == j.end() || !rows->is_array()) {
    engine::LogWarning("scene load options ", source, ": no \"sceneLoadParam\" list");
    return nullptr;
  }
  auto option = std::make_shared<SceneLoadOption>();
  for (const auto& r : *rows) {
    SceneLoadOptionParam p;
    if (r.is_object()) {
      if (auto id = r.find("sceneId"); id != r.end() && id->is_string()) p.sceneId = *id;
      if (auto e = r.find("isEngineScene"); e != r.end() && e->is_boolean()) p.isEngineScene = *e;
    }
    // A malformed row is still added, with default values. Dropping it would shift the later rows
    // to the wrong scenes: without row 3, the row for RegisterUser (4) would be read for Title
    // (3).
    option->sceneLoadParam.push_back(p);
  }
  return option;
}

std::shared_ptr<SceneLoadOption> SceneLoadOption::Load(const std::string& path) {
  auto asset = engine::Resources::Load<engine::JsonAsset>(path);
  if (!asset) {
    engine::LogWarning("scene load options ", path, ": not found; no scene has an engine scene");
    return nullptr;
  }
  return FromJson(asset->json(), path);
}

// ---------------------------------------------------------------- manager

void SceneTransitionManager::SetLoadingOverlay(std::function<void()> open, std::function<void()> close) {
  // Each hook is tested separately when used, so open and close should be set or cleared together;
  // otherwise one side would use the hook and the other the built-in overlay.
  g_openOverlay = std::move(open);
  g_closeOverlay = std::move(close);
}

void SceneTransitionManager::SetSceneChangedListener(std::function<void(SceneId)> listener) {
  g_sceneChanged = std::move(listener);
}

void SceneTransitionManager::Awake() {
  SingletonComponent::Awake();
  // The base Awake can leave this object destroyed; it must then not go on to set itself up.
  if (IsDestroyed()) return;
  sceneChangeEffectController = gameObject()->GetComponent<SceneChangeEffect>();
  sceneLoadOption = SceneLoadOption::Load();
}

void SceneTransitionManager::StartLoading(bool isDrawLoading) {
  isLoading = true;
  if (!isDrawLoading) return;
  if (g_openOverlay) g_openOverlay();
  else UiUtility::StartUI(UI_ID::Ui_Loading);
}

void SceneTransitionManager::FinishLoading(bool isDrawLoading) {
  isLoading = false;
  if (!isDrawLoading) return;
  if (g_closeOverlay) g_closeOverlay();
  else UiUtility::EndUI(UI_ID::Ui_Loading);
}

void SceneTransitionManager::ChangeScene(SceneId scene, int outEffect, int inEffect, SendObjectList sendObject,
                                         bool isDrawLoadingUi, bool isUnloadAsset) {
  // activeSceneId_ starts as None, so asking for None before the first change is dropped as well.
  if (scene == activeSceneId_ || isSceneChangeing) return;
  StartTask(UpdateOperation(scene, outEffect, inEffect, std::move(sendObject), isDrawLoadingUi, isUnloadAsset));
}

engine::Task SceneTransitionManager::UpdateOperation(SceneId scene, int outEffect, int inEffect, SendObjectList sendObject,
                                                     bool isDrawLoadingUi, bool isUnloadAsset) {
  // Set by the callbacks below; shared so a late callback never writes into a finished task.
  auto done = std::make_shared<bool>(true);
  auto waitDone = [done] { return *done; };
  auto setDone = [done] { *done = true; };
  const std::string name = SceneIdName(scene);

  // Until the change completes, frames that show nothing new only wait and
  // need not keep to the display's rate.
  std::optional<engine::LoadingScope> loading(std::in_place);

  // 1. Cover the screen.
  isSceneChangeing = true;
  if (outEffect != SceneChangeEffect::eNone && sceneChangeEffectController) {
    *done = false;
    // The flag is cleared before the call because the callback may run inside it, when there is
    // nothing to play. Clearing it afterwards would wipe that signal and the wait would never end.
    sceneChangeEffectController->OnEffectScene(outEffect, setDone);
    co_await engine::WaitUntil(waitDone);
  }

  // 2. The old scene ends under the cover (and the overlay, when asked for).
  StartLoading(isDrawLoadingUi);
  // Before the first change there is no active controller, so this step is skipped.
  if (SceneBase* old = activeScene.get()) {
    *done = false;
    // A controller that cannot run tasks any more has nothing left to end.
    if (!old->EndScene(setDone)) *done = true;
    co_await engine::WaitUntil(waitDone);
  }

  // 3. Engine scene and asset release.
  const SceneLoadOptionParam* row = nullptr;
  int index = static_cast<int>(scene);
  // The bounds test also covers None (-1) and a list shorter than the enum. Title (3), for
  // example, needs at least four rows; with fewer, the change goes on without an engine scene.
  if (sceneLoadOption && index >= 0 && index < static_cast<int>(sceneLoadOption->sceneLoadParam.size()))
    row = &sceneLoadOption->sceneLoadParam[index];
  else
    engine::LogWarning("scene load options: no row for ", name, "; changing without an engine scene");
  bool engineScene = row && row->isEngineScene;
  if (engineScene) {
    // For Title the sequence is "EmptyScene", the asset release, then "TitleScene", so the release
    // happens before the new engine scene is loaded.
    loadingOperation = engine::World::Get().LoadSceneAsync(SceneIdName(SceneId::Empty) + "Scene");
    co_await engine::WaitDone(loadingOperation);
  }
  // A change with an engine scene releases assets even when isUnloadAsset is false.
  if (engineScene || isUnloadAsset) {
    loadingOperation = engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitDone(loadingOperation);
  }
  if (engineScene) {
    loadingOperation = engine::World::Get().LoadSceneAsync(name + "Scene");
    co_await engine::WaitDone(loadingOperation);
  }

  // 4. The old controller goes (its tasks with it); the new template loads.
  loadingOperation.reset();
  if (SceneBase* old = activeScene.get()) {
    engine::GameObject::Destroy(old->gameObject());
    // Cleared so that, if no new controller can be created, the start step and LoadEndedScene are
    // skipped instead of reaching the old one.
    activeScene.reset();
  }
  // The holder is shared with the load callback, and stays null if no asset is delivered; the last
  // warning below then applies.
  auto loaded = std::make_shared<std::shared_ptr<engine::Asset>>();
  SuccessLoadAction keep = [loaded](std::shared_ptr<engine::Asset> a) { *loaded = std::move(a); };
  std::string templatePath = "Scene/" + name + "Scene";
  co_await resourceLoader.LoadAsync(templatePath, keep, nullptr);

  // 5. The new controller starts.
  if (auto tmpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(*loaded)) {
    if (engine::GameObject* go = tmpl->Instantiate(gameObject())) {
      // Without a SceneBase component the reference stays empty, yet the change still runs to its
      // end and the scene becomes the active one.
      activeScene = go->GetComponent<SceneBase>();
      go->SetAsFirstSibling();
      if (!activeScene) engine::LogWarning("template Scene/", name, "Scene: has no scene controller component");
    }
  } else if (*loaded) {
    engine::LogWarning("resource ", templatePath, ": is a ", (*loaded)->Kind(), ", not a template; the scene runs without a controller");
  } else {
    engine::LogWarning("template ", templatePath, ": not loaded; the scene runs without a controller");
  }
  if (SceneBase* next = activeScene.get()) {
    *done = false;
    // A start task that could not begin never calls back, so the flag is set by hand to let the
    // wait pass.
    if (!next->StartScene(setDone)) *done = true;
    co_await engine::WaitUntil(waitDone);
  }

  // 6. Uncover.
  FinishLoading(isDrawLoadingUi);
  if (inEffect != SceneChangeEffect::eNone && sceneChangeEffectController) {
    *done = false;
    sceneChangeEffectController->OnEffectScene(inEffect, setDone);
    co_await engine::WaitUntil(waitDone);
  }

  // 7. The change is complete; the new scene may change again from LoadEndedScene.
  loading.reset();
  // The id and the busy flag must be updated before the listener and LoadEndedScene run.
  // IgnitionScene, for one, asks for Game from LoadEndedScene, and ChangeScene would drop that
  // request while the flag was still set.
  activeSceneId_ = scene;
  isSceneChangeing = false;
  if (g_sceneChanged) g_sceneChanged(scene);
  // A separate reference keeps IsLoaded on this scene's controller even if LoadEndedScene starts
  // another change that replaces activeScene. It is tested again after the call, since the
  // controller may be gone by then.
  engine::Ref<SceneBase> loadedScene = activeScene;
  if (loadedScene) {
    loadedScene->LoadEndedScene(sendObject);
    if (loadedScene) loadedScene->IsLoaded = true;
  }
}

}  // namespace Zenfold
