#pragma once

namespace Zenfold {
// Registers the data layer's components and asset kinds for templates (idempotent).
void RegisterDataComponents();
}  // namespace Zenfold
