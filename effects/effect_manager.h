// The pooled effect manager: every effect kind's template is loaded once and a
// configured number of inactive instances (its pool) is kept. Playing takes a
// free handle and a free instance; when the effect has ended, both go back by
// themselves. Kinds without a pool are created at each play and destroy
// themselves when they end. Not the battle's banner and damage-number manager,
// which has the same name in the global namespace.
//
// Failures are silent: an unknown template, a busy pool without force play or
// no free handle give an empty handle, and the caller's end action never runs.
// A template that cannot be loaded is logged once per attempt, by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/singleton_component.h"
#include "effects/effect_controller.h"
#include "effects/effect_id.h"
#include "engine/resources.h"
#include "ui/effect_loader.h"

namespace Zenfold {

class EffectManager : public SingletonComponent<EffectManager> {
 public:
  // Registered apart from the battle's EffectManager of the same name.
  static constexpr std::string_view kTypeName = "Zenfold::EffectManager";
  std::string_view TypeName() const override { return kTypeName; }

  // One pooled instance.
  struct EffectPoolInstnace {
    engine::Ref<EffectController> effCtrl;
    bool isUsedPool = false;
  };
  // The handle of one playing effect; every operation does nothing once the
  // effect has ended (or was destroyed).
  struct EffectCtrlInstnace {
    engine::Ref<EffectController> effCtrl;
    std::shared_ptr<EffectPoolInstnace> usePoolIns;  // null for a non-pooled effect
    bool IsUse() const { return static_cast<bool>(effCtrl); }

    void PlayEffect(std::string_view effectName);
    void StopEffect();
    void StopEffect(std::string_view effectName);
    void PauseEffect();
    void PauseEffect(std::string_view effectName);
    void ResumeEffect();
    void ResumeEffect(std::string_view effectName);
    void SetEffectSpeed(float effectSpeed);
    void SetEffectSpeed(std::string_view effectName, float effectSpeed);
    void SetPosition(engine::Vector2 position);
    void SetScale(engine::Vector2 scale);
    void SetScale(float scale);
    void SetRotate(float rotate);
    void SetTrailTransform(engine::GameObject* trailTrans);
    void SetEffectTrailTransform(std::string_view effectName, engine::GameObject* trailTrans);
  };
  using Handle = std::shared_ptr<EffectCtrlInstnace>;
  using EndAction = std::function<void()>;

  // Instances of one kind a pool creation makes at most.
  static constexpr int kMaxPoolCount = 256;

  // ---- authored settings
  std::vector<EffectLoadOption> effLoadOption;  // completed to one row per kind when created
  bool isAutoCreatePool = false;

  // ---- state
  int effectInstanceSizeMax = 0;
  std::string effectResourcesPath;
  std::vector<Handle> effectCtrls;
  std::vector<std::shared_ptr<EffectPoolInstnace>> effectPoolData;  // creation order
  std::unique_ptr<EffectLoaderBase> effectPoolLoader;
  std::unordered_map<std::string, EffectLoadOption> effLoadOptionDic;
  std::string effIdString[kEffectIdCount];

  // Plays every component (empty name) or the one whose object has that name.
  // A non-pooled kind loads its template at once first. A play that starts
  // nothing (a name no component has) is empty too, and its instance goes back.
  Handle PlayEffect(EFFECT_ID effectId, EndAction effectEndAction = nullptr, std::string_view effectName = {});
  // The same, loading a non-pooled template asynchronously; the handle (or
  // null) goes to loadEndAction.
  engine::Task PlayEffectAsync(EFFECT_ID effectId, std::function<void(Handle)> loadEndAction,
                               EndAction effectEndAction = nullptr, std::string effectName = {});
  // From a template the caller holds; pooled kinds ignore it.
  Handle PlayEffect(const std::shared_ptr<engine::Asset>& effectResource, EFFECT_ID effectId,
                    EndAction effectEndAction = nullptr, std::string_view effectName = {});

  // Pools of every kind, or of the listed kinds; dropped (end_action never
  // runs) while another pool creation runs. Each call adds poolCount instances
  // per kind, whatever the pool already holds.
  void CreateEffectPool(std::function<void()> end_action);
  void CreateEffectPool(std::vector<EFFECT_ID> effectIds, std::function<void()> end_action);
  // (instances made by the current or last creation + current loader's
  // progress) / LoadingPoolSize; 1 when nothing is expected.
  float LoadEffectPoolProgress() const;
  int EffectPoolSize() const { return static_cast<int>(effectPoolData.size()); }
  int LoadingPoolSize() const { return loadingPoolSize; }
  bool IsLoadingEffectPool() const { return isLoadingEffectPool; }

  // Destroys every pooled instance of the kind, busy or not.
  void DisposeEffectPool(EFFECT_ID effectId);
  // Destroys every pooled instance; handles of destroyed effects count as free.
  void DisposeAllEffectPool();

  const EffectLoadOption* FindLoadOption(EFFECT_ID effectId) const;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Task CreateEffectPoolTask(std::vector<EFFECT_ID> effectIds, std::function<void()> end_action);
  std::string TemplatePath(EFFECT_ID effectId) const;
  // A new inactive instance of a template under this object, or null.
  EffectController* CreateEffect(const std::shared_ptr<engine::Asset>& effectResource, EFFECT_ID effectId);
  Handle PlayCore(const std::shared_ptr<engine::Asset>& effectResource, EFFECT_ID effectId, EndAction effectEndAction,
                  std::string_view effectName);

  int loadingPoolSize = 0;
  int createdInRun_ = 0;
  bool isLoadingEffectPool = false;
};

}  // namespace Zenfold
