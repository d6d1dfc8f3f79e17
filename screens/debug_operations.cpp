#include "screens/debug_operations.h"

#include "engine/platform.h"
#include "screens/shared_object.h"

namespace Molvex {

void DebugOperations::DeleteLocalSaveData() {
  engine::PlayerPrefs::DeleteAll();
  // Written at once: the point is a clean store at the next start, however this run ends.
  engine::PlayerPrefs::Save();
}

void DebugOperations::BackToTitle() { SharedObject::ReturnToTitle(); }

void DebugOperations::Register(engine::DebugOptions& options) {
  options.Add(kDeleteLocalSaveData, DeleteLocalSaveData);
  options.Add(kBackToTitle, BackToTitle);
}

void DebugOperations::Unregister(engine::DebugOptions& options) {
  options.Remove(kDeleteLocalSaveData);
  options.Remove(kBackToTitle);
}

}  // namespace Molvex
