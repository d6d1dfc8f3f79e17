#pragma once

namespace Zenfold {
// Registers the frame layer's components for object templates (idempotent).
void RegisterFrameComponents();
}  // namespace Zenfold
