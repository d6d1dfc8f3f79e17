// Registers, for templates, the item screens (plates, list, detail) and the two
// equipment scenes that have no screens of their own.
#pragma once

namespace Molvex {

void RegisterItemScreenComponents();

}  // namespace Molvex
