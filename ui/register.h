#pragma once

namespace Zenfold {
// Registers the UI layer's components for object templates (idempotent).
void RegisterUiComponents();
}  // namespace Zenfold
