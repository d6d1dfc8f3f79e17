// Shortcuts to the game root's sound manager for the system sounds. Each does
// nothing while there is no game root or it has no sound manager.
#pragma once

class SoundUtility {
 public:
  static void PlaySysemSe(int id);
  static void PlayDecisionSe();
  static void PlayCancelSe();
};
