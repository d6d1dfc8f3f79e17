/*
 * Turns a resource path into a shared asset. Load answers from the cache or goes through
 * LoadUncached, which locates a file under the root and passes it to the loader registered for its
 * extension or JSON "type"; a loader therefore has to be registered before the first load that
 * needs it. LoadAsync and UnloadUnusedAssets only queue work, which ProcessPending later carries
 * out on the calling thread. Everything shares one State without a lock, so calls must not overlap
 * across threads.
 */
#include "engine/resources.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/world.h"

namespace engine {

namespace {
struct State {
  std::string root = "assets";
  // Keyed by the requested path. The cache's own reference counts as one, which is how
  // ProcessPending recognises an unused asset.
  std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
  std::vector<std::shared_ptr<ResourceRequest>> pending;
  std::vector<std::shared_ptr<AsyncOperation>> pendingUnloads;
  std::vector<std::pair<std::string, Resources::FileLoader>> fileLoaders;  // in lookup order
  std::unordered_map<std::string, Resources::JsonLoader> jsonTypes;
};
// Built on first use, so loaders can be registered even during static initialisation.
State& S() {
  static State s;
  return s;
}

// Only a whole ".." component is refused: "UI/../x" fails, while "UI/a..b" passes.
bool SafePath(const std::string& path) {
  // Resource paths come from authored data; keep them inside the root.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  std::filesystem::path p(path);
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

std::shared_ptr<Asset> LoadJsonFile(const std::string& file, const std::string& path) {
  std::optional<std::string> text = ReadTextFile(file, Resources::kMaxJsonBytes);
  if (!text) {
    LogWarning("resource ", file, ": cannot be read or is longer than ", Resources::kMaxJsonBytes, " bytes");
    return nullptr;
  }
  // The false turns off exceptions, so bad input comes back as a discarded value.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    LogWarning("resource ", file, ": malformed JSON");
    return nullptr;
  }
  std::string type;
  if (json.is_object()) {
    auto it = json.find("type");
    if (it != json.end() && it->is_string()) type = *it;
  }
  if (!type.empty()) {
    auto loader = S().jsonTypes.find(type);
    // The loader's answer is final: a null from it is a failed load, with no fallback to
    // JsonAsset. Only a missing or unregistered type gets that far.
    if (loader != S().jsonTypes.end()) return loader->second(std::move(json), path);
  }
  return std::make_shared<JsonAsset>(std::move(json));
}
}  // namespace

JsonAsset::JsonAsset(nlohmann::json json) : json_(std::make_unique<const nlohmann::json>(std::move(json))) {}
JsonAsset::~JsonAsset() = default;

std::string JsonAsset::type() const {
  if (!json_->is_object()) return {};
  auto it = json_->find("type");
  return it != json_->end() && it->is_string() ? it->get<std::string>() : std::string{};
}

void Resources::SetRoot(std::string root) { S().root = std::move(root); }
const std::string& Resources::Root() { return S().root; }

void Resources::RegisterFileLoader(const std::string& extension, FileLoader loader) {
  // Replacing in place keeps the extension's position in the lookup order.
  for (auto& [ext, fn] : S().fileLoaders)
    if (ext == extension) { fn = std::move(loader); return; }
  S().fileLoaders.emplace_back(extension, std::move(loader));
}

void Resources::RegisterJsonType(const std::string& type, JsonLoader loader) { S().jsonTypes[type] = std::move(loader); }

std::string Resources::Locate(const std::string& path) {
  if (!SafePath(path)) return {};
  std::error_code ec;
  // JSON wins over every registered extension. With the error code, a failed check counts as no
  // file instead of throwing.
  if (std::filesystem::exists(S().root + "/" + path + ".json", ec)) return S().root + "/" + path + ".json";
  for (auto& [ext, fn] : S().fileLoaders) {
    std::string file = S().root + "/" + path + ext;
    if (std::filesystem::exists(file, ec)) return file;
  }
  return {};
}

std::shared_ptr<Asset> Resources::LoadUncached(const std::string& path) {
  if (!SafePath(path)) {
    LogWarning("resource \"", path, "\": not a resource path");
    return nullptr;
  }
  std::string file = Locate(path);
  if (file.empty()) return nullptr;  // a missing resource is an ordinary outcome for callers
  std::shared_ptr<Asset> asset;
  if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) {
    asset = LoadJsonFile(file, path);
  } else {
    for (auto& [ext, fn] : S().fileLoaders)
      if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0) {
        asset = fn(file, path);
        break;
      }
  }
  // Set after the loader returns, so a loader must use its path argument, not the asset's path().
  if (asset) asset->path_ = path;
  return asset;
}

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
  auto it = S().cache.find(path);
  if (it != S().cache.end()) return it->second;
  auto asset = LoadUncached(path);
  // Failures are not cached, so the next Load looks at the disk again.
  if (asset) S().cache[path] = asset;
  return asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
  auto req = std::make_shared<ResourceRequest>();
  req->path_ = path;
  S().pending.push_back(req);
  return req;
}

void Resources::UnloadAsset(const std::shared_ptr<Asset>& asset) {
  if (!asset) return;
  auto it = S().cache.find(asset->path());
  // After an unload and reload, the path may name a newer asset; releasing the old one must not
  // evict it.
  if (it != S().cache.end() && it->second == asset) S().cache.erase(it);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  S().pendingUnloads.push_back(op);
  return op;
}

size_t Resources::CachedCount() { return S().cache.size(); }
bool Resources::IsCached(const std::string& path) { return S().cache.count(path) > 0; }

size_t Resources::ProcessPending() {
  // Taken out first, since a loader may call LoadAsync while the loop runs; such requests wait for
  // the next call.
  auto pending = std::move(S().pending);
  S().pending.clear();
  size_t completed = pending.size() + S().pendingUnloads.size();
  for (auto& req : pending) {
    req->asset_ = Load(req->path_);
    // A failed load is done too, with a null asset.
    req->done_ = true;
  }
  if (!S().pendingUnloads.empty()) {
    // Assets may hold others (an atlas its texture): repeat until nothing more goes.
    for (bool again = true; again;) {
      // If a texture is visited before the atlas holding it, its count is 2 and it stays; erasing
      // the atlas drops it to 1, and the next pass removes it. Assets loaded above survive, as
      // their requests still hold them.
      again = false;
      for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (it->second.use_count() == 1) { it = S().cache.erase(it); again = true; }
        else ++it;
      }
    }
    for (auto& op : S().pendingUnloads) op->Complete();
    S().pendingUnloads.clear();
  }
  return completed;
}

// The root and the registered loaders stay. Dropped requests never become done.
void Resources::Reset() {
  S().cache.clear();
  S().pending.clear();
  S().pendingUnloads.clear();
}

}  // namespace engine
