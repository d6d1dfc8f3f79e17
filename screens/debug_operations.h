// The game's operations on the debug panel (engine/debug_panel.h): wiping what
// the game keeps on the device, and going back to the start of the game. The
// game root adds them when it wakes and takes them away when it goes.
#pragma once

#include "engine/debug_panel.h"

namespace Molvex {

struct DebugOperations {
  static constexpr const char* kDeleteLocalSaveData = "DeleteLocalSaveData";
  static constexpr const char* kBackToTitle = "BackToTitle";

  // Deletes every key of the preference store (identity, sound switches, the
  // tutorial mark) and writes the store, so the next start is a first start:
  // registration, the tutorial, default volumes. The running game keeps its data.
  static void DeleteLocalSaveData();
  // Closes every screen, releases the UI pool and the atlases and restarts from
  // the ignition scene behind the loading overlay: the return to the title of a
  // fatal API error, without its popup.
  static void BackToTitle();

  static void Register(engine::DebugOptions& options = engine::DebugOptions::Shared());
  static void Unregister(engine::DebugOptions& options = engine::DebugOptions::Shared());
};

}  // namespace Molvex
