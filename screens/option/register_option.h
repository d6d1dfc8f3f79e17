// Registers, for templates, the option popup with its switches and the credits
// it leads to.
#pragma once

namespace Molvex {

void RegisterOptionScreenComponents();

}  // namespace Molvex
