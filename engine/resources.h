// Packaged resources: files under the assets root, named by path without extension
// ("Scene/TitleScene", "SpriteAtlas/WeaponAtlas"). A path resolves to the first of
// <path>.json, <path>.png, <path>.wav, <path>.ogg that exists. JSON files carry a
// "type" that picks the asset class (Template, SpriteAtlas, AnimationClip, ...);
// other JSON is a plain JsonAsset.
//
// Loaded assets are cached by path until released. A missing or malformed file
// gives an empty result and one warning line naming the file and the problem.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/log.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  virtual std::string_view Kind() const = 0;
  const std::string& path() const { return path_; }

 private:
  friend class Resources;
  std::string path_;
};

// Reading the document needs <nlohmann/json.hpp>; this header only names it.
class JsonAsset : public Asset {
 public:
  explicit JsonAsset(nlohmann::json json);
  ~JsonAsset() override;
  std::string_view Kind() const override { return "JsonAsset"; }
  const nlohmann::json& json() const { return *json_; }
  // The "type" field, or empty.
  std::string type() const;

 private:
  std::unique_ptr<const nlohmann::json> json_;  // never null
};

// An asynchronous load; done at the end of the frame it was started in at the
// earliest, so a waiting task always sees it pending for one check.
class ResourceRequest {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : 0.f; }
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 private:
  friend class Resources;
  std::string path_;
  std::shared_ptr<Asset> asset_;
  bool done_ = false;
};

class AsyncOperation;

class Resources {
 public:
  using FileLoader = std::function<std::shared_ptr<Asset>(const std::string& file, const std::string& path)>;
  using JsonLoader = std::function<std::shared_ptr<Asset>(nlohmann::json json, const std::string& path)>;

  static void SetRoot(std::string root);
  static const std::string& Root();
  // Full file name of a resource, or empty when no file exists for it.
  static std::string Locate(const std::string& path);

  // A JSON resource longer than this is refused unparsed.
  static constexpr std::size_t kMaxJsonBytes = 4u << 20;

  static std::shared_ptr<Asset> Load(const std::string& path);
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    auto a = Load(path);
    if (!a) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(a);
    if (!t) LogWarning("resource ", path, ": is a ", a->Kind(), ", not the expected kind");
    return t;
  }
  static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);

  // Drops one asset from the cache (holders keep their reference).
  static void UnloadAsset(const std::shared_ptr<Asset>& asset);
  // Drops every cached asset that nothing else references; completes at frame end.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  static size_t CachedCount();
  static bool IsCached(const std::string& path);

  // Asset kinds register how they load: by file extension, or by JSON "type".
  static void RegisterFileLoader(const std::string& extension, FileLoader loader);
  static void RegisterJsonType(const std::string& type, JsonLoader loader);

  // Frame loop only: completes asynchronous requests and unloads; how many.
  static size_t ProcessPending();
  // Tests: forget everything cached and pending.
  static void Reset();

 private:
  static std::shared_ptr<Asset> LoadUncached(const std::string& path);
};

}  // namespace engine
