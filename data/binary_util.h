// JSON files of records (despite the name, the text is JSON).
// Records list their fields with the usual static Fields template.
#pragma once

#include <optional>
#include <string>

#include "engine/platform.h"
#include "net/records/json_fields.h"

namespace Zenfold {

namespace persistence_detail {
bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);
}  // namespace persistence_detail

class BinaryUtil {
 public:
  // Writes `obj` as indented JSON to `path`, replacing the file as a whole
  // (an interrupted write leaves the previous file). False when it could not be written.
  template <json_fields::Record T>
  static bool Seialize(const std::string& path, const T& obj) {
    return engine::WriteFileAtomic(path, ToIndentedJsonText(obj));
  }

  // The record in `path`; none when there is no file. A file whose text is
  // not a JSON object is deleted. A file that exists but cannot be read is
  // left alone (the failure may pass) and none is returned.
  template <json_fields::Record T>
  static std::optional<T> Deserialize(const std::string& path) {
    if (!persistence_detail::FileExists(path)) return std::nullopt;
    std::optional<std::string> text = engine::ReadTextFile(path);
    if (!text) return std::nullopt;
    T out{};
    if (!ParseRecord(*text, out)) {
      persistence_detail::RemoveFile(path);
      return std::nullopt;
    }
    return out;
  }
};

}  // namespace Zenfold
