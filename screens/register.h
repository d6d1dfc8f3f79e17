#pragma once

namespace Molvex {
// Registers the game's scene controllers and screens, and the flip-book
// characters they show, for object templates (idempotent).
void RegisterScreenComponents();
// Registers only the game root (SharedObject), for runs of the boot scene that
// leave the scenes without their game controllers (idempotent).
void RegisterGameRootComponents();
}  // namespace Molvex
