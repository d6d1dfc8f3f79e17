// The developer scenes that no SceneId leads to. `raid_client --scene NAME`
// loads the engine scene "Scenes/<NAME>" right after the boot, instead of the
// game's flow; this table is the one list of the names it accepts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace client {

struct DevScene {
  std::string_view name;  // the engine scene "Scenes/<name>"
  std::string_view what;  // one line for --help
};

std::span<const DevScene> DevScenes();
// The entry of a name (exact spelling), or null.
const DevScene* FindDevScene(std::string_view name);
// "Battle, Showcase, ..." in table order.
std::string DevSceneNames();

}  // namespace client
