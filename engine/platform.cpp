#include "engine/platform.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/crypto.h"
#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "raid_client";
constexpr const char* kPrefsFile = "prefs.json";
constexpr const char* kDeviceIdFile = "device_id";
constexpr std::size_t kDeviceIdBytes = 16;

struct State {
  std::mutex mutex;
  std::string overridePath;
  bool prefsLoaded = false;
  bool prefsChanged = false;  // set since the last Save
  nlohmann::json prefs = nlohmann::json::object();
  std::string deviceId;
};

State& S() {
  static State state;
  return state;
}

std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative XDG paths are invalid by the base-directory rules and are ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / kAppFolder).string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / kAppFolder).string();
  return (fs::current_path() / kAppFolder).string();
}

// Caller holds the state lock.
std::string DataPathLocked(State& s) {
  std::string path = s.overridePath.empty() ? DefaultDataPath() : s.overridePath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) LogWarning("data folder ", path, ": ", ec.message());
  return path;
}

std::string PrefsPathLocked(State& s) { return DataPathLocked(s) + "/" + kPrefsFile; }

// A free name beside `path` for a file set aside.
std::string AsideName(const std::string& path) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  std::string aside = path + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) && n < 100; ++n)
    aside = path + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  return aside;
}

// Reads the members of a top-level object one by one: `out` gets each member
// whose text parses on its own, `dropped` counts the others. False when the
// text is not one whole object.
bool SalvageMembers(std::string_view text, nlohmann::json& out, int& dropped) {
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || text[i] != '{') return false;
  out = nlohmann::json::object();
  dropped = 0;
  auto take = [&](std::string_view member) {
    if (member.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    std::string one = "{";
    one.append(member);
    one.push_back('}');
    nlohmann::json parsed = nlohmann::json::parse(one, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 1) {
      ++dropped;
      return;
    }
    out.update(parsed);
  };
  int depth = 0;
  bool inString = false, escaped = false;
  size_t start = ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth == 0 && (c == ',' || c == '}')) {
      take(text.substr(start, i - start));
      start = i + 1;
      if (c == '}') return true;
    }
  }
  // Never closed: a write cut off, which the atomic save does not leave; such
  // a file is not trusted in part.
  return false;
}

void SetAside(const std::string& path, const std::string& why) {
  const std::string aside = AsideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec)
    LogWarning("preference store ", path, ": ", why, "; could not be set aside (", ec.message(),
               "), starting empty");
  else
    LogWarning("preference store ", path, ": ", why, "; set aside as ", aside, ", starting empty");
}

void EnsurePrefsLoaded(State& s) {
  if (s.prefsLoaded) return;
  s.prefsLoaded = true;
  s.prefs = nlohmann::json::object();
  const std::string path = PrefsPathLocked(s);
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  // Far more than the few keys it holds: a larger file is damaged, and set aside unread.
  constexpr std::size_t kMaxPrefsBytes = 1 << 20;
  std::optional<std::string> text = ReadTextFile(path, kMaxPrefsBytes);
  if (!text) {
    SetAside(path, "unreadable");
    return;
  }
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_discarded() && parsed.is_object()) {
    s.prefs = std::move(parsed);
    return;
  }
  // One bad value must not cost the player his identity: every member that
  // reads on its own is kept, and a copy of the file keeps what did not.
  int dropped = 0;
  nlohmann::json readable;
  if (!SalvageMembers(*text, readable, dropped)) {
    SetAside(path, "not a JSON object");
    return;
  }
  s.prefs = std::move(readable);
  const std::string copy = AsideName(path);
  std::error_code copyError;
  fs::copy_file(path, copy, copyError);
  LogWarning("preference store ", path, ": ", dropped, " unreadable entr", dropped == 1 ? "y" : "ies", " dropped, ",
             s.prefs.size(), " kept", copyError ? "" : "; the file as it was is kept as " + copy);
  s.prefsChanged = true;  // the next save writes the readable rest
}

const nlohmann::json* Find(State& s, std::string_view key) {
  EnsurePrefsLoaded(s);
  auto it = s.prefs.find(std::string(key));
  return it == s.prefs.end() ? nullptr : &*it;
}

bool IsDeviceId(const std::string& text) {
  if (text.size() != kDeviceIdBytes * 2) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string NewDeviceId() {
  if (auto bytes = crypto::RandomBytes(kDeviceIdBytes)) return crypto::ToHex(*bytes);
  // The system generator is unavailable only in broken environments; stay usable.
  std::random_device rd;
  crypto::Bytes bytes(kDeviceIdBytes);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rd());
  return crypto::ToHex(bytes);
}

}  // namespace

std::string PersistentDataPath() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return DataPathLocked(s);
}

void SetPersistentDataPath(std::string path) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.overridePath = std::move(path);
  s.prefsLoaded = false;
  s.prefsChanged = false;
  s.prefs = nlohmann::json::object();
  s.deviceId.clear();
}

std::string DeviceUniqueIdentifier() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.deviceId.empty()) return s.deviceId;
  const std::string path = DataPathLocked(s) + "/" + kDeviceIdFile;
  if (auto text = ReadTextFile(path, 4096)) {  // an id is a few dozen characters
    std::string id = *text;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    if (IsDeviceId(id)) {
      s.deviceId = id;
      return s.deviceId;
    }
    LogWarning("device id file ", path, " is malformed; making a new one");
  }
  s.deviceId = NewDeviceId();
  if (!WriteFileAtomic(path, s.deviceId + "\n"))
    LogWarning("device id file ", path, " could not be written; the id lasts for this run only");
  return s.deviceId;
}

// ---------------------------------------------------------------- PlayerPrefs

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsurePrefsLoaded(s);
  s.prefs[std::string(key)] = std::string(value);
  s.prefsChanged = true;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsurePrefsLoaded(s);
  s.prefs[std::string(key)] = value;
  s.prefsChanged = true;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsurePrefsLoaded(s);
  // Stored as a JSON number with a fraction so that it reads back as a float
  // even when the value is whole (nlohmann writes 1.0 as "1.0").
  s.prefs[std::string(key)] = static_cast<double>(value);
  s.prefsChanged = true;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const nlohmann::json* v = Find(s, key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::string(defaultValue);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const nlohmann::json* v = Find(s, key);
  if (!v) return defaultValue;
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    return u <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(u) : defaultValue;
  }
  if (v->is_number_integer()) {
    auto i = v->get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
  }
  return defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const nlohmann::json* v = Find(s, key);
  if (v && v->is_number_float()) return static_cast<float>(v->get<double>());
  return defaultValue;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return Find(s, key) != nullptr;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsurePrefsLoaded(s);
  s.prefs.erase(std::string(key));
  s.prefsChanged = true;
}

void PlayerPrefs::DeleteAll() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsurePrefsLoaded(s);
  s.prefs = nlohmann::json::object();
  s.prefsChanged = true;
}

bool PlayerPrefs::Save() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsurePrefsLoaded(s);
  const std::string path = PrefsPathLocked(s);
  // Invalid UTF-8 in a stored text is replaced rather than thrown here.
  std::string text = s.prefs.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomic(path, text)) {
    LogWarning("preference store ", path, ": could not be saved");
    return false;
  }
  s.prefsChanged = false;
  return true;
}

bool PlayerPrefs::SaveIfChanged() {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.prefsChanged) return true;
  }
  return Save();
}

std::string PlayerPrefs::FilePath() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return PrefsPathLocked(s);
}

void PlayerPrefs::Reload() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.prefsLoaded = false;
  s.prefsChanged = false;
  s.prefs = nlohmann::json::object();
}

}  // namespace engine
