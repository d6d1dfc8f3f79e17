// Game-side services that framework code reaches without knowing who provides
// them (the player's data, the master data access, the sound manager).
//
// [Contract] The game root provides each service when it wakes, as an owner
// and a lookup, and withdraws it when it is destroyed. Get() runs the lookup
// only while the owner lives, so a service reads as absent (null) before the
// root exists, after it is gone, and when the lookup finds nothing. Main
// thread only, like everything that touches scene objects.
#pragma once

#include <functional>
#include <utility>

#include "engine/object.h"

namespace Zenfold {

template <class T>
class Service {
 public:
  using Lookup = std::function<T*()>;

  // Replaces whatever was provided before.
  static void Provide(engine::Component* owner, Lookup lookup) {
    owner_ = owner;
    lookup_ = owner ? std::move(lookup) : Lookup{};
  }
  // Only the owner that provided the service can withdraw it.
  static void Withdraw(const engine::Component* owner) {
    if (owner_.get() == owner || !owner_) {
      owner_.reset();
      lookup_ = {};
    }
  }
  static T* Get() { return owner_ && lookup_ ? lookup_() : nullptr; }

 private:
  static inline engine::Ref<engine::Component> owner_;
  static inline Lookup lookup_;
};

}  // namespace Zenfold
