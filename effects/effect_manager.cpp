/*
 * Plays effects through a fixed set of handles and, for kinds with a poolCount above 0, through
 * instances made in advance. Awake builds the handles and the option table, which creation and
 * playing look up through FindLoadOption; CreateEffectPoolTask then fills effectPoolData over
 * several frames. The PlayEffect variants and PlayEffectAsync obtain a template where one is
 * needed and meet in PlayCore, which pairs a handle with an instance and starts it. The end action
 * set there gives both back. A handle is free exactly when its effCtrl is empty, and a pool entry
 * when isUsedPool is false.
 */
#include "effects/effect_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "effects/effect_env_data.h"
#include "engine/log.h"
#include "engine/template.h"
#include "util/load_option_rows.h"

namespace Zenfold {

using engine::GameObject;

// ---------------------------------------------------------------- handles

#define ZF_ON_CTRL(call)                         \
  do {                                           \
    if (EffectController* c = effCtrl.get()) c->call; \
  } while (0)

// Each operation is forwarded only while effCtrl still refers to a controller; the forms without a
// name act on all the controller's effects. Handles are reused, so the same object may later steer
// a different play.
void EffectManager::EffectCtrlInstnace::PlayEffect(std::string_view n) { ZF_ON_CTRL(PlayEffect(n)); }
void EffectManager::EffectCtrlInstnace::StopEffect() { ZF_ON_CTRL(StopAllEffect()); }
void EffectManager::EffectCtrlInstnace::StopEffect(std::string_view n) { ZF_ON_CTRL(StopEffect(n)); }
void EffectManager::EffectCtrlInstnace::PauseEffect() { ZF_ON_CTRL(PauseAllEffect()); }
void EffectManager::EffectCtrlInstnace::PauseEffect(std::string_view n) { ZF_ON_CTRL(PauseEffect(n)); }
void EffectManager::EffectCtrlInstnace::ResumeEffect() { ZF_ON_CTRL(ResumeAllEffect()); }
void EffectManager::EffectCtrlInstnace::ResumeEffect(std::string_view n) { ZF_ON_CTRL(ResumeEffect(n)); }
void EffectManager::EffectCtrlInstnace::SetEffectSpeed(float s) { ZF_ON_CTRL(SetAllEffectSpeed(s)); }
void EffectManager::EffectCtrlInstnace::SetEffectSpeed(std::string_view n, float s) { ZF_ON_CTRL(SetEffectSpeed(n, s)); }
void EffectManager::EffectCtrlInstnace::SetPosition(engine::Vector2 p) { ZF_ON_CTRL(SetAllEffectPosition(p)); }
void EffectManager::EffectCtrlInstnace::SetScale(engine::Vector2 s) { ZF_ON_CTRL(SetAllEffectScale(s)); }
void EffectManager::EffectCtrlInstnace::SetScale(float s) { ZF_ON_CTRL(SetAllEffectScale(s)); }
void EffectManager::EffectCtrlInstnace::SetRotate(float r) { ZF_ON_CTRL(SetAllEffectRotate(r)); }
void EffectManager::EffectCtrlInstnace::SetTrailTransform(GameObject* t) { ZF_ON_CTRL(SetAllEffectTrailTransform(t)); }
void EffectManager::EffectCtrlInstnace::SetEffectTrailTransform(std::string_view n, GameObject* t) {
  ZF_ON_CTRL(SetEffectTrailTransform(n, t));
}

#undef ZF_ON_CTRL

// ---------------------------------------------------------------- set-up

void EffectManager::Deserialize(const engine::TemplateFields& f) {
  // A malformed row costs only itself: it is warned about and the rest are still read. A poolCount
  // of 1000 is stored as 256, while a negative one passes and later counts as no pool.
  if (const auto* rows = f.Raw("effLoadOption")) {
    if (!rows->is_array()) {
      f.Warn("effLoadOption", "is not a list");
    } else {
      for (const auto& r : *rows) {
        EffectLoadOption row;
        std::string why;
        if (!EffectLoadOptionFromJson(r, row, why)) {
          f.Warn("effLoadOption", why.c_str());
          continue;
        }
        if (row.poolCount > kMaxPoolCount) {
          f.Warn("effLoadOption", "has a poolCount above the most a pool holds; the most is used");
          row.poolCount = kMaxPoolCount;
        }
        effLoadOption.push_back(row);
      }
    }
  }
  f.Read("isAutoCreatePool", isAutoCreatePool);
}

void EffectManager::Awake() {
  SingletonComponent::Awake();
  // The base Awake can leave this object destroyed, and then no handles or options may be set up
  // on it.
  if (IsDestroyed()) return;

  const EffectEnvData& env = EffectEnvData::Get();
  effectInstanceSizeMax = env.effectInstanseMaxSize;
  effectResourcesPath = env.effectResourcePath;
  effectCtrls.clear();
  for (int i = 0; i < effectInstanceSizeMax; ++i) effectCtrls.push_back(std::make_shared<EffectCtrlInstnace>());

  // The names must be in place before the rows are completed, as they are the keys there and in
  // FindLoadOption.
  for (int i = 0; i < kEffectIdCount; ++i) effIdString[i] = EffectIdName(static_cast<EFFECT_ID>(i));
  effLoadOptionDic = CompleteLoadOptionRows(effLoadOption, &EffectLoadOption::effectIdName, effIdString, "effect manager");
}

void EffectManager::Start() {
  if (isAutoCreatePool) CreateEffectPool(nullptr);
}

const EffectLoadOption* EffectManager::FindLoadOption(EFFECT_ID effectId) const {
  int v = static_cast<int>(effectId);
  // None (-1) and Max (2) are turned away here, since effIdString has entries for 0 and 1 only.
  // The result points into effLoadOptionDic, so callers that suspend copy the row.
  if (v < 0 || v >= kEffectIdCount) return nullptr;
  auto it = effLoadOptionDic.find(effIdString[v]);
  return it == effLoadOptionDic.end() ? nullptr : &it->second;
}

std::string EffectManager::TemplatePath(EFFECT_ID effectId) const { return effectResourcesPath + EffectIdName(effectId); }

// ---------------------------------------------------------------- pools

void EffectManager::CreateEffectPool(std::function<void()> end_action) {
  std::vector<EFFECT_ID> all;
  for (int i = 0; i < kEffectIdCount; ++i) all.push_back(static_cast<EFFECT_ID>(i));
  CreateEffectPool(std::move(all), std::move(end_action));
}

void EffectManager::CreateEffectPool(std::vector<EFFECT_ID> effectIds, std::function<void()> end_action) {
  if (isLoadingEffectPool) return;
  // The task sets isLoadingEffectPool in its first step, which runs right here.
  StartTask(CreateEffectPoolTask(std::move(effectIds), std::move(end_action)));
}

engine::Task EffectManager::CreateEffectPoolTask(std::vector<EFFECT_ID> effectIds, std::function<void()> end_action) {
  isLoadingEffectPool = true;
  loadingPoolSize = 0;
  createdInRun_ = 0;
  // Summed up front to give LoadEffectPoolProgress its divisor: poolCounts of 3 and -1 make 3, as
  // negative counts add nothing.
  for (EFFECT_ID id : effectIds)
    if (const EffectLoadOption* o = FindLoadOption(id)) loadingPoolSize += std::max(0, o->poolCount);

  for (EFFECT_ID id : effectIds) {
    const EffectLoadOption* found = FindLoadOption(id);
    if (!found || found->poolCount <= 0) continue;
    const EffectLoadOption option = *found;

    std::shared_ptr<engine::Asset> loaded;
    // Kept in a member rather than a local so that LoadEffectPoolProgress can ask it while the
    // load runs.
    effectPoolLoader = CreateLoader(option.isAssetBundle);
    // Captures a local by reference, which holds because loaded lives in the coroutine frame until
    // the awaited load is over.
    auto keep = [&loaded](std::shared_ptr<engine::Asset> a) { loaded = std::move(a); };
    co_await effectPoolLoader->LoadAsync(TemplatePath(id), keep, nullptr);
    if (loaded) {
      for (int i = 0; i < option.poolCount; ++i) {
        EffectController* ctrl = CreateEffect(loaded, id);
        // The same template would fail for each further copy too, so the kind is given up after
        // one try.
        if (!ctrl) break;
        auto entry = std::make_shared<EffectPoolInstnace>();
        entry->effCtrl = ctrl;
        entry->isUsedPool = false;
        ctrl->effectOption.isAutoDestroy = false;
        effectPoolData.push_back(entry);
        ++createdInRun_;
        co_await engine::NextFrame();
      }
    } else {
      engine::LogWarning("effect pool: no template ", TemplatePath(id), "; ", EffectIdName(id), " cannot be played");
    }
    effectPoolLoader.reset();
  }
  // Runs while isLoadingEffectPool is still set, so a CreateEffectPool called from inside
  // end_action is dropped.
  if (end_action) end_action();
  isLoadingEffectPool = false;
}

float EffectManager::LoadEffectPoolProgress() const {
  if (loadingPoolSize <= 0) return 1.f;
  // Instances made by earlier creations are not this creation's work: counting
  // them would report a second creation of a kind as done before it began.
  float done = static_cast<float>(createdInRun_) + (effectPoolLoader ? effectPoolLoader->GetLoadProgress() : 0.f);
  // With 4 expected, 2 made and the loader at 1 this is 3/4; after the fourth instance it would be
  // 5/4, which is why the result is capped.
  return std::min(1.f, done / static_cast<float>(loadingPoolSize));
}

EffectController* EffectManager::CreateEffect(const std::shared_ptr<engine::Asset>& effectResource, EFFECT_ID effectId) {
  auto tmpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(effectResource);
  if (!tmpl) {
    if (effectResource) engine::LogWarning("effect: ", effectResource->path(), " is not an object template");
    return nullptr;
  }
  // Built under an inactive holder, so that no hook runs (and no particle
  // system starts on activation) before the first play.
  GameObject* holder = GameObject::Create("EffectPoolHolder", gameObject());
  holder->SetActive(false);
  GameObject* obj = tmpl->Instantiate(holder);
  EffectController* ctrl = obj ? obj->GetComponent<EffectController>() : nullptr;
  if (obj && !ctrl) engine::LogWarning("effect: template ", tmpl->path(), " has no EffectController on its root");
  if (ctrl) {
    ctrl->CollectEffects();
    ctrl->SetEffectId(effectId);
    // Switched off before leaving the inactive holder, otherwise the move under an active manager
    // would activate it at once.
    obj->SetActive(false);
    obj->SetParent(gameObject());
    auto& t = obj->transform();
    // Discards whatever the template's root had, so each instance starts at the manager's origin,
    // unscaled and unrotated.
    t.anchoredPosition = {0, 0};
    t.localScale = {1, 1};
    t.localRotation = 0;
  }
  GameObject::Destroy(holder);  // takes a controller-less copy with it
  return ctrl;
}

void EffectManager::DisposeEffectPool(EFFECT_ID effectId) {
  // Keepers move to the front and the instances to destroy to the back. The stable form preserves
  // creation order, in which PlayCore searches for a free entry.
  auto doomed = std::stable_partition(effectPoolData.begin(), effectPoolData.end(), [effectId](auto& p) {
    return !(p->effCtrl && p->effCtrl->EffectId() == effectId);
  });
  for (auto it = doomed; it != effectPoolData.end(); ++it) GameObject::Destroy((*it)->effCtrl->gameObject());
  effectPoolData.erase(doomed, effectPoolData.end());
  // Entries whose instance is already gone can never play again.
  std::erase_if(effectPoolData, [](auto& p) { return !p->effCtrl; });
}

void EffectManager::DisposeAllEffectPool() {
  for (auto& p : effectPoolData)
    if (p->effCtrl) GameObject::Destroy(p->effCtrl->gameObject());
  effectPoolData.clear();
}

// ---------------------------------------------------------------- playing

EffectManager::Handle EffectManager::PlayEffect(EFFECT_ID effectId, EndAction effectEndAction, std::string_view effectName) {
  const EffectLoadOption* option = FindLoadOption(effectId);
  if (!option) return nullptr;
  std::shared_ptr<engine::Asset> resource;
  // A pooled kind leaves resource null, as PlayCore takes a ready instance and does not look at
  // it. Load has to deliver before it returns, because resource is tested right after.
  if (option->poolCount < 1) {
    auto loader = CreateLoader(option->isAssetBundle);
    loader->Load(TemplatePath(effectId), [&resource](std::shared_ptr<engine::Asset> a) { resource = std::move(a); }, nullptr);
    if (!resource) {
      engine::LogWarning("effect: no template ", TemplatePath(effectId), "; ", EffectIdName(effectId), " is not played");
      return nullptr;
    }
  }
  return PlayCore(resource, effectId, std::move(effectEndAction), effectName);
}

engine::Task EffectManager::PlayEffectAsync(EFFECT_ID effectId, std::function<void(Handle)> loadEndAction,
                                            EndAction effectEndAction, std::string effectName) {
  Handle handle;
  if (const EffectLoadOption* found = FindLoadOption(effectId)) {
    // Copied because the coroutine may suspend below, and a pointer into effLoadOptionDic should
    // not be relied on afterwards.
    const EffectLoadOption option = *found;
    std::shared_ptr<engine::Asset> resource;
    bool failed = false;
    if (option.poolCount < 1) {
      auto loader = CreateLoader(option.isAssetBundle);
      auto keep = [&resource](std::shared_ptr<engine::Asset> a) { resource = std::move(a); };
      co_await loader->LoadAsync(TemplatePath(effectId), keep, nullptr);
      failed = !resource;
      if (failed)
        engine::LogWarning("effect: no template ", TemplatePath(effectId), "; ", EffectIdName(effectId), " is not played");
    }
    if (!failed) handle = PlayCore(resource, effectId, std::move(effectEndAction), effectName);
  }
  // Called on each path, with an empty handle when the kind is unknown, the load failed or the
  // play was refused.
  if (loadEndAction) loadEndAction(handle);
}

EffectManager::Handle EffectManager::PlayEffect(const std::shared_ptr<engine::Asset>& effectResource, EFFECT_ID effectId,
                                                EndAction effectEndAction, std::string_view effectName) {
  return PlayCore(effectResource, effectId, std::move(effectEndAction), effectName);
}

EffectManager::Handle EffectManager::PlayCore(const std::shared_ptr<engine::Asset>& effectResource, EFFECT_ID effectId,
                                              EndAction effectEndAction, std::string_view effectName) {
  const EffectLoadOption* found = FindLoadOption(effectId);
  if (!found) return nullptr;
  const EffectLoadOption option = *found;

  Handle handle;
  // Finding none is not yet a failure: a forced takeover below brings its own handle, and the
  // other cases check for null.
  for (auto& h : effectCtrls)
    if (!h->IsUse()) {
      handle = h;
      break;
    }

  EffectController* ctrl = nullptr;
  if (option.poolCount < 1) {
    if (!handle) return nullptr;
    ctrl = CreateEffect(effectResource, effectId);
    if (!ctrl) return nullptr;
    ctrl->effectOption.isAutoDestroy = true;
    // A handle whose instance was disposed still has its old entry. Left there, it would make this
    // play look pooled, and the rollback below would not destroy the new instance.
    handle->usePoolIns.reset();
  } else {
    std::shared_ptr<EffectPoolInstnace> entry;
    for (auto& p : effectPoolData)
      if (p->effCtrl && p->effCtrl->EffectId() == effectId && !p->isUsedPool) {
        entry = p;
        break;
      }
    if (!entry) {
      if (!option.isForcePlay) return nullptr;
      // Picks the first instance of the kind in creation order, not the one that has run longest.
      for (auto& p : effectPoolData)
        if (p->effCtrl && p->effCtrl->EffectId() == effectId) {
          entry = p;
          break;
        }
      if (!entry) return nullptr;
      // Take over the running effect together with the handle that holds it;
      // that needs no free handle, so force play works with every handle busy.
      for (auto& h : effectCtrls)
        if (h->IsUse() && h->usePoolIns == entry) {
          handle = h;
          break;
        }
    }
    if (!handle) return nullptr;
    entry->isUsedPool = true;
    handle->usePoolIns = entry;
    ctrl = entry->effCtrl.get();
    ctrl->effectOption.isAutoDestroy = false;
  }

  // A play that would start nothing (a name no component has, a template
  // without particle systems) would never end and hold its handle and
  // instance for good. A taken-over effect runs on as it was.
  if (!ctrl->CanPlay(effectName)) {
    // A newly chosen handle has an empty effCtrl and so differs from ctrl; only a takeover finds
    // them equal, and then nothing may be undone.
    if (handle->effCtrl != ctrl) {
      if (auto entry = handle->usePoolIns) {
        entry->isUsedPool = false;
        handle->usePoolIns.reset();
      } else {
        GameObject::Destroy(ctrl->gameObject());
      }
    }
    return nullptr;
  }

  ctrl->SetEffectId(effectId);
  ctrl->gameObject()->SetActive(true);
  handle->effCtrl = ctrl;
  if (effectName.empty()) ctrl->PlayAllEffect();
  else ctrl->PlayEffect(effectName);

  std::weak_ptr<EffectCtrlInstnace> weakHandle = handle;
  std::shared_ptr<EffectPoolInstnace> entry = handle->usePoolIns;
  engine::Ref<EffectController> ref(ctrl);
  // The closure holds the handle weakly and the controller through a Ref, so either may be gone
  // when it runs, but shares ownership of the entry, so that isUsedPool can be written even after
  // the pool dropped it.
  ctrl->SetEffectEndAction([weakHandle, entry, ref, effectEndAction = std::move(effectEndAction)] {
    if (entry) entry->isUsedPool = false;
    // The handle may have been freed meanwhile (its instance disposed) and
    // given to another effect: only while it still holds this one is it cleared.
    if (auto h = weakHandle.lock(); h && h->effCtrl == ref.get()) {
      h->usePoolIns.reset();
      h->effCtrl.reset();
    }
    if (EffectController* c = ref.get()) c->gameObject()->SetActive(false);
    // Runs last: a play started from here finds instance and handle free, and the deactivation
    // above cannot switch it off again.
    if (effectEndAction) effectEndAction();
  });
  return handle;
}

}  // namespace Zenfold
