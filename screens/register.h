#pragma once

namespace Molvex {
// Registers the game's scene controllers and screens, and the flip-book
// characters they show, for object templates (idempotent).
void RegisterScreenComponents();
}  // namespace Molvex
