// The game root object: a singleton of the boot scene that lives for the whole
// run, holds what every scene shares and runs the start-up order.
#pragma once

#include "frame/singleton_component.h"

namespace Molvex {

class SharedObject : public Zenfold::SingletonComponent<SharedObject> {
  ENGINE_COMPONENT(SharedObject)
 public:
  // Loads what the game needs before any scene runs.
  void Initialize();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace Molvex
