// Placeholder for save helpers; it has no members.
#pragma once

namespace Zenfold {

class SaveUtility {};

}  // namespace Zenfold
