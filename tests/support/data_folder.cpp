/*
 * Redirects the engine's persistent data path to the temporary folder, and resets it on
 * destruction.
 */
#include "support/data_folder.h"

#include "engine/platform.h"

namespace testsupport {

TempDataFolder::TempDataFolder(const std::string& prefix) : TempDir(prefix) {
  if (!path().empty()) engine::SetPersistentDataPath(path());
}

TempDataFolder::~TempDataFolder() { engine::SetPersistentDataPath(""); }

}  // namespace testsupport
