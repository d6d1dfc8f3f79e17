// Pause by category. Every pausable component derives from PauseObject, belongs to
// one or more PauseType categories, and registers with PauseObjectManager when it
// wakes. Pausing a category only flips IsPause on the matching components; each
// one decides in its own per-frame work what being paused means. Timers and
// tasks keep running.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/singleton_component.h"

namespace Zenfold {

// Bit flags. NONE_PAUSE stays set while other bits are added, so the manager's
// level is never below 1.
enum PauseType : int {
  NONE_PAUSE = 1,
  GAME_PAUSE = 2,
  UI_PAUSE = 4,
  BATTLE_JOB_PAUSE = 8,
  EVENT_PAUSE = 16,
  ALL_PAUSE = 0xFFFF,
};

class PauseObject : public engine::Component {
 public:
  PauseType PauseLevel() const { return pauseLevel; }
  void SetPauseLevel(int level) { pauseLevel = static_cast<PauseType>(level); }
  bool IsPause() const { return isPause_; }
  void SetIsPause(bool pause) { isPause_ = pause; }

  virtual void PauseStart() { isPause_ = true; }
  virtual void PauseEnd() { isPause_ = false; }

 protected:
  // Registration needs a manager that already exists; a component woken
  // without one is never paused.
  void Awake() override;
  void OnDestroy() override;

  PauseType pauseLevel = ALL_PAUSE;

 private:
  bool isPause_ = false;
};

class PauseObjectManager : public SingletonComponent<PauseObjectManager> {
  ENGINE_COMPONENT(PauseObjectManager)
 public:
  static constexpr int listCapcityMaxNum = 1024;

  // Appends unless already registered; the level given here overwrites the
  // object's own. A second registration changes nothing.
  void AddPauseObject(PauseObject* addObj, int pauseLevel);
  void RemovePauseObject(PauseObject* removeObj);
  // Pauses every registered object whose level holds all of the bits.
  void AllPauseStart(int pauseLevelBit);
  // Un-pauses every registered object, whatever its level.
  void AllPauseEnd();
  void SetEnableGamePause(bool bPause);
  bool IsPause() const { return pauseType > NONE_PAUSE; }
  bool IsPause(int type) const { return (pauseType & type) == type; }
  int GetPauseLevel() const { return pauseType; }
  void ClearPauseObjectList();

  size_t RegisteredCount() const { return pauseObjectList ? pauseObjectList->size() : 0; }
  bool IsRegistered(const PauseObject* obj) const;

 protected:
  void Awake() override;
  // After this, registrations and removals are ignored.
  void OnDestroy() override;

 private:
  // Empty once the manager has been destroyed.
  std::optional<std::vector<engine::Ref<PauseObject>>> pauseObjectList;
  int pauseType = NONE_PAUSE;
};

// A pausable component that exists once. Nothing in the game derives from it.
template <class T>
class SingletonPauseObject : public PauseObject {
 public:
  static T* Instance() {
    if (!instance) instance = engine::World::Get().FindObjectOfType<T>();
    return instance.get();
  }

 protected:
  void Awake() override {
    PauseObject::Awake();
    if (Instance() != static_cast<T*>(this)) {
      engine::GameObject::Destroy(gameObject());
      return;
    }
    gameObject()->DontDestroyOnLoad();
  }
  void OnDestroy() override {
    PauseObject::OnDestroy();
    if (instance.get() == static_cast<T*>(this) || !instance) instance.reset();
  }

 private:
  static inline engine::Ref<T> instance;
};

}  // namespace Zenfold
