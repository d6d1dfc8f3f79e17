// Constants shared by the UI and the camera. A namespace rather than a class,
// so the engine-facing code can add its vector constants next to these.
#pragma once

namespace Zenfold::CommonDefine {

inline constexpr int PIXEL_TO_UNITS = 100;  // pixels per world unit

}  // namespace Zenfold::CommonDefine
