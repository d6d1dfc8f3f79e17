// The UI manager: every screen kind's template is loaded once and a fixed number
// of inactive instances (its pool) is created at start-up. Opening a screen takes
// a free instance and a handle; closing it gives both back. Openers use UiUtility.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources.h"
#include "core/singleton_component.h"
#include "ui/effect_loader.h"
#include "ui/ui_base.h"
#include "ui/ui_load_option.h"

namespace Zenfold {

class UiManager : public SingletonComponent<UiManager> {
  ENGINE_COMPONENT(UiManager)
 public:
  // One pooled screen instance.
  struct UIPoolInstnace {
    engine::Ref<UiBase> uiCtrl;
    bool IsUsedPool = false;
  };
  // The handle of one open screen.
  struct UICtrlInstnace {
    engine::Ref<UiBase> uiCtrl;
    std::shared_ptr<UIPoolInstnace> usePoolIns;  // null for a non-pooled screen
    // A destroyed screen counts as absent, so destroying a screen frees its handle.
    bool IsUse() const { return static_cast<bool>(uiCtrl); }
  };
  using Handle = std::shared_ptr<UICtrlInstnace>;

  // Instances of one kind a pool holds at most.
  static constexpr int kMaxPoolCount = 256;

  // ---- authored settings
  std::vector<UiLoadOption> uiLoadOption;  // completed to one row per kind when created
  bool isAutoCreatePool = false;
  engine::Ref<engine::GameObject> uiRoot, uiScreenRoot;

  // ---- state
  int uiInstanceMaxSize = 0;
  std::string uiResourcesPath;
  std::vector<Handle> uiCtrls;
  std::vector<std::shared_ptr<UIPoolInstnace>> uiPoolData;
  std::unique_ptr<EffectLoaderBase> uiPoolLoader;
  std::unordered_map<std::string, UiLoadOption> uiLoadOptionDic;
  std::string uiIdString[kUiIdCount];

  // Pools of all kinds, UI_ID 0 to 18 in order.
  void CreateUiPool(std::function<void()> end_action);
  // Dropped (end_action never runs) while another pool creation runs.
  void CreateUiPool(std::vector<UI_ID> uiIds, std::function<void()> end_action);
  // (pooled instances + current loader's progress) / LoadingPoolSize; 1 when nothing is expected.
  float LoadUiPoolProgress() const;
  int UiPoolSize() const { return static_cast<int>(uiPoolData.size()); }
  bool IsLoadingUiPool() const { return isLoadingUiPool_; }
  int LoadingPoolSize() const { return loadingPoolSize_; }
  engine::GameObject* UIRoot() const { return uiRoot.get(); }

  // Opens a screen; a non-pooled kind loads its template first. Null when no
  // screen can be had (template missing, every pooled instance open).
  Handle StartUi(UI_ID uiId, std::function<void()> uiEndAction);
  // The same, loading a non-pooled template asynchronously; the handle (or null)
  // goes to loadEndAction.
  engine::Task StartUiAsync(UI_ID uiId, std::function<void(Handle)> loadEndAction, std::function<void()> uiEndAction);
  // Opens from a template the caller holds (non-pooled kinds; a pooled kind ignores it).
  Handle PlayUi(std::shared_ptr<engine::Asset> uiResource, UI_ID uiId, std::function<void()> uiEndAction);
  // The open screen of a kind; null for kinds with more than one pooled instance.
  UiBase* GetUIInstance(UI_ID uiId) const;
  void DisposeUiPool(UI_ID uiId);
  void DisposeAllUi();
  void RebuildUiRenderOrder();

  const UiLoadOption* FindLoadOption(UI_ID uiId) const;
  // Where instances of a kind are placed.
  engine::GameObject* RootFor(UI_ID uiId) const;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Task CreateUiPoolTask(std::vector<UI_ID> uiIds, std::function<void()> end_action);
  // A new inactive instance of a template under its root, or null.
  UiBase* CreateScreen(const std::shared_ptr<engine::Asset>& uiResource, const UiLoadOption& option, UI_ID uiId);
  Handle StartCore(const std::shared_ptr<engine::Asset>& uiResource, UI_ID uiId, std::function<void()> uiEndAction);
  Handle FreeHandle();

  std::vector<engine::Ref<engine::GameObject>> closedScreens_;  // non-pooled, to destroy
  bool isLoadingUiPool_ = false;
  int loadingPoolSize_ = 0;
  UiLoadOption defaultOption_;
};

}  // namespace Zenfold
