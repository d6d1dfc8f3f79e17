#pragma once

namespace Zenfold {
// Registers the effect layer's components for object templates (idempotent).
void RegisterEffectComponents();
}  // namespace Zenfold
