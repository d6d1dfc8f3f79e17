// The windowed backend: an SDL window whose GPU renderer draws the design canvas
// straight into the window at the window's size, letterboxed (screenshots
// draw into a design-size target texture instead); mouse, wheel, keys and IME
// text from SDL's events; frames timed by the real clock, kept to the target
// frame rate when there is no vsync.
#pragma once

#include <memory>

#include "engine/platform/backend.h"

namespace engine::sdl {

// Null, with one error line, when SDL, the window or its renderer cannot start.
std::unique_ptr<platform::Backend> CreateWindowBackend(const platform::BackendOptions& options);

}  // namespace engine::sdl
