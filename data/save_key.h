// Keys of the values the game keeps in the preference store (engine::PlayerPrefs).
// The home scene's tutorial mark "tutorial" is not one of them; it uses the literal.
#pragma once

namespace Zenfold {

class SaveKey {
 public:
  static constexpr const char* UuId = "uuid";              // text: the device id sent as uniqueId
  static constexpr const char* UserId = "userId";          // text: the id the server gave at registration
  static constexpr const char* SePlayKey = "SePlayFlag";   // float: sound effect volume, 0.5 on, 0.0 off
  static constexpr const char* BgmPlayKey = "BgmPlayFlag"; // float: music volume, 0.5 on, 0.0 off
};

}  // namespace Zenfold
