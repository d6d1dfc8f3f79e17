// Base of master data assets that load a packaged resource of their own kind.
#pragma once

#include <memory>
#include <string>

#include "engine/resources.h"

namespace Zenfold {

class BaseParamMasterDatas : public engine::Asset {
 protected:
  // The packaged resource `path` as a T; null when it is missing or of another
  // kind (the resources log a warning line either way).
  template <class T>
  static std::shared_ptr<T> LoadMasterDatas(const std::string& path) {
    return engine::Resources::Load<T>(path);
  }
};

}  // namespace Zenfold
