// The windowed backend: an SDL window whose GPU renderer draws the design canvas
// into a target texture and shows it letterboxed; mouse, wheel, keys and IME
// text from SDL's events; frames timed by the real clock, kept to the target
// frame rate when there is no vsync.
#pragma once

#include <memory>

#include "engine/platform/backend.h"

namespace engine::sdl {

// Null, with one error line, when SDL, the window or its renderer cannot start.
std::unique_ptr<platform::Backend> CreateWindowBackend(const platform::BackendOptions& options);

}  // namespace engine::sdl
