/*
 * Fetches assets by path and answers through callbacks, either at once or from a task that waits
 * for a request. CreateLoader picks the resource loader, which keeps its pending request in
 * resourceReq, or the bundle loader, which just reports failure.
 */
#include "ui/effect_loader.h"

namespace Zenfold {

void EffectResourceLoader::Load(const std::string& path, SuccessLoadAction success, FailureLoadAction failure) {
  auto asset = engine::Resources::Load(path);
  if (asset) {
    if (success) success(asset);
  } else if (failure) {
    failure();
  }
}

engine::Task EffectResourceLoader::LoadAsync(std::string path, SuccessLoadAction success, FailureLoadAction failure) {
  if (IsLoading()) {
    // The earlier load of this loader goes on untouched.
    if (failure) failure();
    co_return;
  }
  auto req = engine::Resources::LoadAsync(path);
  // IsLoading and GetLoadProgress read this member; the local req still identifies this load after
  // the wait.
  resourceReq = req;
  co_await engine::WaitDone(req);
  if (!req->asset()) {
    if (failure) failure();
  } else if (success) {
    success(req->asset());
  }
  // The callback may have begun another load, whose request must stay.
  if (resourceReq == req) resourceReq.reset();
}

bool EffectResourceLoader::IsLoading() const { return resourceReq && !resourceReq->isDone(); }

float EffectResourceLoader::GetLoadProgress() const { return IsLoading() ? resourceReq->progress() : 1.f; }

void EffectAssetBundleLoader::Load(const std::string&, SuccessLoadAction, FailureLoadAction failure) {
  if (failure) failure();
}

engine::Task EffectAssetBundleLoader::LoadAsync(std::string, SuccessLoadAction, FailureLoadAction failure) {
  if (failure) failure();
  co_return;
}

std::unique_ptr<EffectLoaderBase> CreateLoader(bool isAssetBundle) {
  if (isAssetBundle) return std::make_unique<EffectAssetBundleLoader>();
  return std::make_unique<EffectResourceLoader>();
}

}  // namespace Zenfold
