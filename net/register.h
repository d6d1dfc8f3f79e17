#pragma once

namespace Zenfold {
// Registers the server communication layer's components for templates (idempotent).
void RegisterNetComponents();
}  // namespace Zenfold
