// Registers, for templates, the raid screens: the raid check, the boss
// selection with its list, the raid detail and the reward list it shows.
#pragma once

namespace Molvex {

void RegisterRaidScreenComponents();

}  // namespace Molvex
