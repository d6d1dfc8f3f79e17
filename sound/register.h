#pragma once

// Registers the sound layer's components and the sound list asset kind (idempotent).
// Call after engine::RegisterEngineTypes and before the boot scene loads.
void RegisterSoundComponents();
