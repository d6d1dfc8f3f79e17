// Configuration of the screen kinds: one UiLoadOption row per kind (authored in
// the UI manager's settings) and the environment asset "UiEnvData".
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Zenfold {

struct UiLoadOption {
  std::string uiIdName;        // the UI_ID name this row configures
  bool isAssetBundle = false;  // load through the asset-package loader
  bool isScreenRootUi = false; // instances go under the screen root, not the UI root
  int poolCount = 0;           // 0 or less: created anew at each start
  bool isForcePlay = false;    // all instances open: take one over instead of failing
  int renderOrder = 0;         // larger draws later, on top

  // Missing keys keep their defaults; false (and `why`) when `j` is not a row.
  static bool FromJson(const nlohmann::json& j, UiLoadOption& out, std::string& why);
};

struct UiEnvData {
  int uiInstanseMaxSize = 16;  // initial number of open-screen handles; 1 to kMaxInstances
  std::string uiResourcePath = "UI/Screens/";  // template of a kind: this + UI_ID name
  std::string uiPrefabPrefix;  // authoring settings, not read at run time
  std::string uiIdScriptPath;

  static constexpr const char* kResourcePath = "UiEnvData";
  // More initial handles than this is a broken asset, not a wish.
  static constexpr int kMaxInstances = 4096;

  // Loaded once from kResourcePath and kept; a missing or broken asset gives the
  // defaults above with one warning.
  static const UiEnvData& Get();
  // Tests: forget the kept copy so the next Get reads the resource again.
  static void Reset();
  static UiEnvData FromJson(const nlohmann::json& j, const std::string& source);
};

}  // namespace Zenfold
