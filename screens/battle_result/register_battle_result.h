// Registers, for templates, the battle result scene with its popup and reward
// list, and the reward scene.
#pragma once

namespace Molvex {

void RegisterBattleResultComponents();

}  // namespace Molvex
