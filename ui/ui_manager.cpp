/*
 * Opens and closes screens and keeps the pools their instances come from. Awake prepares the
 * handles and the option table, and Start may begin a task that fills the pools over several
 * frames. StartUi, StartUiAsync and PlayUi differ in how they get the template; all three end in
 * StartCore, which picks a pooled or new screen, ties it to a handle and installs the callback
 * that releases both when the screen ends. Closed non-pooled screens wait in closedScreens_ for
 * LateUpdate. Awake has to run before options are looked up, because FindLoadOption reads tables
 * filled there.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/template.h"
#include "ui/ui_utility.h"
#include "util/load_option_rows.h"

namespace Zenfold {

using engine::GameObject;

// ---------------------------------------------------------------- set-up

void UiManager::Deserialize(const engine::TemplateFields& f) {
  if (const auto* rows = f.Raw("uiLoadOption")) {
    if (!rows->is_array()) {
      f.Warn("uiLoadOption", "is not a list");
    } else {
      for (const auto& r : *rows) {
        UiLoadOption row;
        std::string why;
        if (!UiLoadOption::FromJson(r, row, why)) {
          f.Warn("uiLoadOption", why.c_str());
          continue;
        }
        // A poolCount of 300 becomes 256. A count of zero or less is not raised here; the opening
        // code reads it as non-pooled.
        if (row.poolCount > kMaxPoolCount) {
          f.Warn("uiLoadOption", "has a poolCount above the most a pool holds; the most is used");
          row.poolCount = kMaxPoolCount;
        }
        uiLoadOption.push_back(row);
      }
    }
  }
  f.Read("isAutoCreatePool", isAutoCreatePool);
  if (GameObject* o = f.Object("uiRoot")) uiRoot = o;
  if (GameObject* o = f.Object("uiScreenRoot")) uiScreenRoot = o;
}

void UiManager::Awake() {
  SingletonComponent::Awake();
  // The base Awake can leave this component destroyed, and then the set-up must not go on.
  if (IsDestroyed()) return;

  const UiEnvData& env = UiEnvData::Get();
  uiInstanceMaxSize = std::max(1, env.uiInstanseMaxSize);
  uiResourcesPath = env.uiResourcePath;
  uiCtrls.clear();
  for (int i = 0; i < uiInstanceMaxSize; ++i) uiCtrls.push_back(std::make_shared<UICtrlInstnace>());

  // These names are the keys of uiLoadOptionDic, so they must be filled in before the rows are
  // completed.
  for (int i = 0; i < kUiIdCount; ++i) uiIdString[i] = UiIdName(static_cast<UI_ID>(i));
  uiLoadOptionDic = CompleteLoadOptionRows(uiLoadOption, &UiLoadOption::uiIdName, uiIdString, "UI manager");
}

void UiManager::Start() {
  if (isAutoCreatePool) CreateUiPool(nullptr);
}

void UiManager::LateUpdate() {
  if (closedScreens_.empty()) return;
  // The list is taken out first, so a screen queued while this loop runs waits for the next call.
  // An object that is active again by now is left alone.
  auto closed = std::move(closedScreens_);
  closedScreens_.clear();
  for (auto& o : closed)
    if (GameObject* obj = o.get(); obj && !obj->activeSelf()) GameObject::Destroy(obj);
}

engine::GameObject* UiManager::RootFor(UI_ID uiId) const {
  const UiLoadOption* option = FindLoadOption(uiId);
  GameObject* root = option && option->isScreenRootUi ? uiScreenRoot.get() : uiRoot.get();
  return root ? root : gameObject();
}

const UiLoadOption* UiManager::FindLoadOption(UI_ID uiId) const {
  int v = static_cast<int>(uiId);
  // The range check guards the array index below. The result points into the dictionary, so code
  // that needs the row across a frame copies it.
  if (v < 0 || v >= kUiIdCount) return nullptr;
  auto it = uiLoadOptionDic.find(uiIdString[v]);
  return it == uiLoadOptionDic.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- pools

void UiManager::CreateUiPool(std::function<void()> end_action) {
  std::vector<UI_ID> all;
  for (int i = 0; i < kUiIdCount; ++i) all.push_back(static_cast<UI_ID>(i));
  CreateUiPool(std::move(all), std::move(end_action));
}

void UiManager::CreateUiPool(std::vector<UI_ID> uiIds, std::function<void()> end_action) {
  if (isLoadingUiPool_) return;
  // The task sets isLoadingUiPool_ in its first step, which runs right here.
  StartTask(CreateUiPoolTask(std::move(uiIds), std::move(end_action)));
}

// Both arguments are taken by value: the coroutine still reads them after its caller has returned.
engine::Task UiManager::CreateUiPoolTask(std::vector<UI_ID> uiIds, std::function<void()> end_action) {
  isLoadingUiPool_ = true;
  loadingPoolSize_ = 0;
  // The gauge's total is the sum of the requested pool sizes: counts of 3, 0 and 2 give 5.
  // Instances that already exist are part of it, as LoadUiPoolProgress counts them too.
  for (UI_ID id : uiIds)
    if (const UiLoadOption* o = FindLoadOption(id)) loadingPoolSize_ += std::max(0, o->poolCount);

  for (UI_ID id : uiIds) {
    const UiLoadOption* found = FindLoadOption(id);
    if (!found || found->poolCount <= 0) continue;
    const UiLoadOption option = *found;
    // Only the shortfall is created: with a poolCount of 3 and one instance present, two are
    // added, and a full pool does not load its template at all.
    int existing = 0;
    for (auto& p : uiPoolData)
      if (p->uiCtrl && p->uiCtrl->UiId() == id) ++existing;
    if (existing >= option.poolCount) continue;

    std::shared_ptr<engine::Asset> loaded;
    uiPoolLoader = CreateLoader(option.isAssetBundle);
    // `loaded` lives in the coroutine's frame, which lasts through the await, so the callback can
    // hold it by reference.
    auto keep = [&loaded](std::shared_ptr<engine::Asset> a) { loaded = std::move(a); };
    co_await uiPoolLoader->LoadAsync(uiResourcesPath + UiIdName(id), keep, nullptr);
    // The loader counts in the progress only while it loads: once the template is
    // here the instances themselves are counted, and counting both would make the
    // gauge jump ahead and then back.
    uiPoolLoader.reset();
    if (!loaded) {
      engine::LogWarning("UI pool: no template ", uiResourcesPath, UiIdName(id), "; ", UiIdName(id), " cannot be opened");
      continue;
    }

    // Instances made in one run get rising orders, for example 10, 11, 12 from a renderOrder of
    // 10. StartCore sets the plain renderOrder again on opening.
    int order = option.renderOrder;
    while (existing < option.poolCount) {
      UiBase* screen = CreateScreen(loaded, option, id);
      if (!screen) break;
      auto entry = std::make_shared<UIPoolInstnace>();
      entry->uiCtrl = screen;
      entry->IsUsedPool = false;
      // StartCore and the count above find pool entries by this id, so it is set before the entry
      // joins the pool. From then on the screen can be opened, even while the rest are still being
      // built.
      screen->SetUiId(id);
      uiPoolData.push_back(entry);
      screen->SetRenderOrder(order++);
      ++existing;
      // One instance per frame spreads the cost of building, so a pool of four takes at least four
      // frames.
      co_await engine::NextFrame();
    }
  }
  // The loading flag is still set here, so a CreateUiPool call made from inside end_action is
  // dropped.
  if (end_action) end_action();
  isLoadingUiPool_ = false;
}

float UiManager::LoadUiPoolProgress() const {
  if (loadingPoolSize_ <= 0) return 1.f;
  // With 2 instances built, the next template half loaded and 5 expected, this gives 2.5 / 5 =
  // 0.5. uiPoolData also holds kinds outside the current request, hence the cap at 1.
  float done = static_cast<float>(uiPoolData.size()) + (uiPoolLoader ? uiPoolLoader->GetLoadProgress() : 0.f);
  return std::min(1.f, done / static_cast<float>(loadingPoolSize_));
}

UiBase* UiManager::CreateScreen(const std::shared_ptr<engine::Asset>& uiResource, const UiLoadOption& option, UI_ID uiId) {
  auto tmpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(uiResource);
  if (!tmpl) {
    if (uiResource) engine::LogWarning("UI: ", uiResource->path(), " is not an object template");
    return nullptr;
  }
  GameObject* parent = option.isScreenRootUi ? uiScreenRoot.get() : uiRoot.get();
  if (!parent) parent = gameObject();
  // Built under an inactive holder so that no hook runs before the screen is first opened.
  GameObject* holder = GameObject::Create("UiPoolHolder", parent);
  holder->SetActive(false);
  GameObject* obj = tmpl->Instantiate(holder);
  UiBase* screen = obj ? obj->GetComponent<UiBase>() : nullptr;
  if (obj && !screen) engine::LogWarning("UI: template ", tmpl->path(), " has no screen component on its root");
  if (screen) {
    // Switched off before it leaves the inactive holder; otherwise an active parent would wake it
    // at once. It must also have left before the holder is destroyed, or it would go down with it.
    obj->SetActive(false);
    obj->SetParent(parent);
    obj->SetName(UiIdName(uiId));
    auto& t = obj->transform();
    t.anchoredPosition = {0, 0};
    t.localScale = {1, 1};
    t.localRotation = 0;
  }
  GameObject::Destroy(holder);  // takes a screen-less copy with it
  return screen;
}

void UiManager::DisposeUiPool(UI_ID uiId) {
  // The partition keeps the remaining entries in order, which decides the instance StartCore tries
  // first. Open screens of the kind are destroyed as well, since IsUsedPool is not looked at.
  auto doomed = std::stable_partition(uiPoolData.begin(), uiPoolData.end(),
                                      [uiId](auto& p) { return !(p->uiCtrl && p->uiCtrl->UiId() == uiId); });
  for (auto it = doomed; it != uiPoolData.end(); ++it)
    if ((*it)->uiCtrl) GameObject::Destroy((*it)->uiCtrl->gameObject());
  // Entries whose screen is already gone go too: they can never be opened again.
  uiPoolData.erase(doomed, uiPoolData.end());
  uiPoolData.erase(std::remove_if(uiPoolData.begin(), uiPoolData.end(), [](auto& p) { return !p->uiCtrl; }),
                   uiPoolData.end());
}

void UiManager::DisposeAllUi() {
  for (auto& p : uiPoolData)
    if (p->uiCtrl) GameObject::Destroy(p->uiCtrl->gameObject());
  uiPoolData.clear();
  // The handles are emptied but stay in the list for FreeHandle to give out again; a copy kept by
  // an opener then reads as not in use.
  for (auto& h : uiCtrls) {
    h->uiCtrl.reset();
    h->usePoolIns.reset();
  }
}

// ---------------------------------------------------------------- open and find

UiManager::Handle UiManager::FreeHandle() {
  for (auto& h : uiCtrls)
    if (!h->IsUse()) return h;
  // Never fails: the handle list doubles.
  size_t first = uiCtrls.size();
  // With 8 handles all in use the list grows to 16 and the ninth, index 8, is returned. A handle
  // counts as taken only once StartCore gives it a screen.
  uiInstanceMaxSize = std::max(1, uiInstanceMaxSize) * 2;
  while (uiCtrls.size() < static_cast<size_t>(uiInstanceMaxSize)) uiCtrls.push_back(std::make_shared<UICtrlInstnace>());
  return uiCtrls[first];
}

UiManager::Handle UiManager::StartUi(UI_ID uiId, std::function<void()> uiEndAction) {
  const UiLoadOption* option = FindLoadOption(uiId);
  if (!option) return nullptr;
  std::shared_ptr<engine::Asset> resource;
  // A pooled kind needs no template here, so `resource` stays null and StartCore does not read it.
  if (option->poolCount <= 0) {
    auto loader = CreateLoader(option->isAssetBundle);
    // This relies on Load calling back before it returns, because `resource` is tested right
    // after.
    loader->Load(uiResourcesPath + UiIdName(uiId), [&resource](std::shared_ptr<engine::Asset> a) { resource = std::move(a); },
                 nullptr);
    if (!resource) return nullptr;
  }
  return StartCore(resource, uiId, std::move(uiEndAction));
}

engine::Task UiManager::StartUiAsync(UI_ID uiId, std::function<void(Handle)> loadEndAction,
                                     std::function<void()> uiEndAction) {
  const UiLoadOption* option = FindLoadOption(uiId);
  Handle handle;
  if (option) {
    std::shared_ptr<engine::Asset> resource;
    bool failed = false;
    if (option->poolCount <= 0) {
      auto loader = CreateLoader(option->isAssetBundle);
      auto keep = [&resource](std::shared_ptr<engine::Asset> a) { resource = std::move(a); };
      co_await loader->LoadAsync(uiResourcesPath + UiIdName(uiId), keep, nullptr);
      failed = !resource;
    }
    if (!failed) handle = StartCore(resource, uiId, std::move(uiEndAction));
  }
  // Runs on failure too, with a null handle, so a caller waiting for the load is told in either
  // case.
  if (loadEndAction) loadEndAction(handle);
}

UiManager::Handle UiManager::PlayUi(std::shared_ptr<engine::Asset> uiResource, UI_ID uiId,
                                    std::function<void()> uiEndAction) {
  if (!FindLoadOption(uiId)) return nullptr;
  return StartCore(uiResource, uiId, std::move(uiEndAction));
}

UiManager::Handle UiManager::StartCore(const std::shared_ptr<engine::Asset>& uiResource, UI_ID uiId,
                                       std::function<void()> uiEndAction) {
  const UiLoadOption* found = FindLoadOption(uiId);
  if (!found) return nullptr;
  const UiLoadOption option = *found;
  // Nothing is marked as taken yet, so the early returns below have nothing to undo.
  Handle handle = FreeHandle();
  UiBase* screen = nullptr;
  std::shared_ptr<UIPoolInstnace> entry;

  if (option.poolCount <= 0) {
    screen = CreateScreen(uiResource, option, uiId);
    if (!screen) return nullptr;
  } else {
    for (auto& p : uiPoolData)
      if (p->uiCtrl && p->uiCtrl->UiId() == uiId && !p->IsUsedPool) {
        entry = p;
        break;
      }
    if (!entry) {
      // With every instance open, only a force-play kind goes on: it takes the first instance in
      // pool order, even though that one is still showing.
      if (!option.isForcePlay) return nullptr;
      for (auto& p : uiPoolData)
        if (p->uiCtrl && p->uiCtrl->UiId() == uiId) {
          entry = p;
          break;
        }
      if (!entry) return nullptr;
      // Take over the open screen together with the handle that holds it.
      for (auto& h : uiCtrls)
        if (h->IsUse() && h->uiCtrl == entry->uiCtrl) {
          handle = h;
          break;
        }
    }
    entry->IsUsedPool = true;
    handle->usePoolIns = entry;
    screen = entry->uiCtrl.get();
  }

  handle->uiCtrl = screen;
  screen->SetUiId(uiId);
  screen->SetRenderOrder(option.renderOrder);
  // Activation comes last because it can run the screen's first hooks, which should already see
  // its id and order.
  screen->gameObject()->SetActive(true);

  const bool pooled = option.poolCount > 0;
  engine::Ref<UiBase> ref(screen);
  // The screen stores the callback, so handle and manager are held weakly: either may be gone when
  // the screen ends.
  std::weak_ptr<UICtrlInstnace> weakHandle = handle;
  engine::Ref<UiManager> self(this);
  screen->UiRemovePoolCallback = [ref, weakHandle, pooled, self, uiEndAction = std::move(uiEndAction)] {
    UiBase* s = ref.get();
    // The handle may have passed to another screen by now; it is released only if it still holds
    // this one.
    if (auto h = weakHandle.lock(); h && s && h->uiCtrl == s) {
      if (h->usePoolIns) h->usePoolIns->IsUsedPool = false;
      h->usePoolIns.reset();
      h->uiCtrl.reset();
    }
    if (s) {
      s->gameObject()->SetActive(false);
      // A non-pooled screen is never opened again: it goes instead of piling up,
      // after the end that is running has finished with it.
      if (!pooled)
        if (UiManager* m = self.get()) m->closedScreens_.emplace_back(s->gameObject());
    }
    // Comes last so that the end action can open the same kind again: with a poolCount of 1, the
    // instance and its handle are already free. It also runs when the screen itself is gone.
    if (uiEndAction) uiEndAction();
  };
  return handle;
}

UiBase* UiManager::GetUIInstance(UI_ID uiId) const {
  const UiLoadOption* option = FindLoadOption(uiId);
  // Several instances of one kind cannot be told apart by id.
  if (option && option->poolCount > 1) return nullptr;
  // If several screens of a non-pooled kind are open, the one with the earliest handle is
  // returned.
  for (auto& h : uiCtrls)
    if (h->IsUse() && h->uiCtrl->UiId() == uiId) return h->uiCtrl.get();
  return nullptr;
}

void UiManager::RebuildUiRenderOrder() {
  if (!uiRoot) return;
  std::vector<UiBase*> screens;
  for (auto& p : uiPoolData)
    if (p->uiCtrl) screens.push_back(p->uiCtrl.get());
  // Moving each screen to the end in ascending order leaves the siblings sorted: orders 5, 1, 3
  // end up as 1, 3, 5. Equal orders keep their pool order.
  std::stable_sort(screens.begin(), screens.end(),
                   [](UiBase* a, UiBase* b) { return a->RenderOrder() < b->RenderOrder(); });
  // Only screens that sit directly under a root are re-sorted: the black plate,
  // when it lies inside a popup, must stay that popup's first child.
  for (UiBase* s : screens) {
    GameObject* o = s->gameObject();
    GameObject* parent = o->parent();
    if (parent && (parent == uiRoot.get() || parent == uiScreenRoot.get())) o->SetAsLastSibling();
  }
}

}  // namespace Zenfold
