// The device side of the game's storage: the persistent data folder, the device
// identifier and the preference store, plus the file helpers they share.
//
// [Data folder] SetPersistentDataPath (from --data-dir) wins; otherwise
// $XDG_DATA_HOME/raid_client, or ~/.local/share/raid_client. It is created the
// first time PersistentDataPath() is asked for.
//
// [Preference store] PlayerPrefs keeps typed values (text, int, float) by key in
// one JSON file of the data folder, e.g. {"SePlayFlag": 0.5, "tutorial": 1,
// "uuid": "..."}: a JSON string is a text value, an integral number an int, a
// number with a fraction or exponent a float. Changes stay in memory until
// Save(), which replaces the file atomically, so a crash at any moment leaves
// either the old or the new store on disk. A store file that is a whole object
// with some unreadable members (a number out of range, a bad escape) keeps every
// member that reads on its own; a copy of the file is kept beside it and the
// next Save() writes the rest. Any other file (cut off, not an object) is renamed aside
// (one warning) and the store starts empty.
// Main thread use is intended; the calls are nevertheless serialised.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace engine {

// The folder for files that persist across runs (no trailing slash). Created
// on demand; when it cannot be created the path is still returned and the
// later file operations report their own failures.
std::string PersistentDataPath();
// Replaces the folder (the --data-dir option). Forgets the loaded preference
// store and device id, which live in the old folder. An empty path restores
// the default.
void SetPersistentDataPath(std::string path);

// A stable identifier of this installation: random on first use, then kept in a
// file of the data folder. Nothing else about the device goes into it. Treat it
// as a credential: never log it.
std::string DeviceUniqueIdentifier();

class PlayerPrefs {
 public:
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  // The stored value, or `defaultValue` when the key is missing or holds a
  // value of another type.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store to disk (temporary file, flush and fsync, rename). False,
  // with a warning, when that failed; the previous file is then untouched and
  // the values stay in memory for the next attempt.
  static bool Save();
  // Save() when a value changed since the last save (the client calls it at exit).
  static bool SaveIfChanged();

  // The store file (in the data folder).
  static std::string FilePath();
  // Drops the in-memory store; the next call reads the file again (tests, and
  // after the data folder changes).
  static void Reload();
};

}  // namespace engine
