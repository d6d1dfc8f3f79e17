// Registers the components of the developer scenes (battle prototype,
// showcase, previews, virtual pad) for the engine scenes that `--scene` opens.
#pragma once

namespace Molvex {

void RegisterDevSceneComponents();

}  // namespace Molvex
