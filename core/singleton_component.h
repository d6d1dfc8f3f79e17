// Base of every component that exists once. The first instance survives engine
// scene loads; a second copy destroys its own object when it wakes up.
#pragma once

#include "engine/object.h"
#include "engine/world.h"

namespace Zenfold {

template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The instance, found among the loaded objects on first use; null when none lives.
  // While no copy of T exists at all there is nothing to look for, so asking then
  // (as callers do every frame before the owner is loaded) walks no objects.
  static T* Instance() {
    if (!instance && liveCopies > 0) instance = engine::World::Get().FindObjectOfType<T>();
    return instance.get();
  }
  static inline bool isOnceDestroy = false;  // kept for inspection; nothing reads it

 protected:
  SingletonComponent() { ++liveCopies; }
  ~SingletonComponent() override { --liveCopies; }

  // Derived classes that override Awake call this first and stop if IsDestroyed().
  void Awake() override {
    if (Instance() != static_cast<T*>(this)) {
      engine::GameObject::Destroy(gameObject());
      return;
    }
    gameObject()->DontDestroyOnLoad();
  }
  void OnDestroy() override {
    // Only the live instance forgets itself; a removed duplicate leaves it alone.
    if (instance.get() == static_cast<T*>(this) || !instance) instance.reset();
    isOnceDestroy = true;
  }

 private:
  static inline engine::Ref<T> instance;
  // Copies constructed and not yet freed, awake or not, in the world or not.
  static inline int liveCopies = 0;
};

}  // namespace Zenfold
