// A temporary folder that is the engine's persistent data folder (preference
// store, device id, saved data) while it lives; the default folder is restored
// before the folder is removed.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace testsupport {

class TempDataFolder : public TempDir {
 public:
  explicit TempDataFolder(const std::string& prefix = "raid_data");
  ~TempDataFolder();
};

}  // namespace testsupport
