// Asset loaders of the framework: screens, effects and scene controllers are all
// fetched through one of these. Success gets the loaded asset, failure nothing;
// either callback may be absent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/resources.h"
#include "engine/task.h"

namespace Zenfold {

using SuccessLoadAction = std::function<void(std::shared_ptr<engine::Asset>)>;
using FailureLoadAction = std::function<void()>;

class EffectLoaderBase {
 public:
  virtual ~EffectLoaderBase() = default;
  virtual void Load(const std::string& path, SuccessLoadAction successLoadAction, FailureLoadAction failureLoadAction) = 0;
  // A task that does nothing until it is run (awaited from another task).
  virtual engine::Task LoadAsync(std::string path, SuccessLoadAction successLoadAction, FailureLoadAction failureLoadAction) = 0;
  virtual bool IsLoading() const = 0;
  virtual float GetLoadProgress() const = 0;
};

// Loads packaged resources; one asynchronous load at a time.
class EffectResourceLoader : public EffectLoaderBase {
 public:
  void Load(const std::string& path, SuccessLoadAction success, FailureLoadAction failure) override;
  engine::Task LoadAsync(std::string path, SuccessLoadAction success, FailureLoadAction failure) override;
  bool IsLoading() const override;
  float GetLoadProgress() const override;

 private:
  std::shared_ptr<engine::ResourceRequest> resourceReq;
};

// Asset packages are not supported: every request fails at once.
class EffectAssetBundleLoader : public EffectLoaderBase {
 public:
  void Load(const std::string& path, SuccessLoadAction success, FailureLoadAction failure) override;
  engine::Task LoadAsync(std::string path, SuccessLoadAction success, FailureLoadAction failure) override;
  bool IsLoading() const override { return false; }
  float GetLoadProgress() const override { return 0.f; }
};

// One row of the effect pool configuration.
struct EffectLoadOption {
  std::string effectIdName;
  bool isAssetBundle = false;
  int poolCount = 0;
  bool isForcePlay = false;
};

// The loader a load option asks for.
std::unique_ptr<EffectLoaderBase> CreateLoader(bool isAssetBundle);

}  // namespace Zenfold
