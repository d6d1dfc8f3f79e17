// Registers, for templates, the ranking popup with its list and plates.
#pragma once

namespace Molvex {

void RegisterRankingScreenComponents();

}  // namespace Molvex
