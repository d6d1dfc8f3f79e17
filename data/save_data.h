// One JSON save record in the persistent data folder ("SaveData").
//
// The record's JSON text is cached for the whole run: the file is read at most
// once, Save writes the cache through to the file, and Delete only resets the
// cache to a fresh record's text (the file stays until the next Save). The
// record has no data fields yet; fields added to it go into Fields below.
#pragma once

#include <memory>
#include <string>

#include "net/records/json_fields.h"

namespace Zenfold {

class SaveData {
 public:
  template <class R, class V>
  static void Fields(R& /*record*/, V&& /*visit*/) {}

  // The record, loaded on first use.
  static std::shared_ptr<SaveData> Instance();

  // Caches this record's JSON and writes it to the file; false when the file
  // could not be written (the cache holds the new text regardless).
  bool Save();
  // Overwrites this record's fields from the cached text; fields missing from
  // the text keep their values.
  void Reload();
  // Resets the cached text to a fresh record's and reloads this record from it.
  void Delete();

  // Serializer notifications.
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}

  // Drops the cached record and text, as at the start of a run (the data
  // folder changed, tests).
  static void ForgetCache();

 private:
  static void Load();
  static const std::string& GetJson();
  static std::string GetSaveFilePath();
  template <class T>
  static std::string Serialize(T& obj) {
    obj.OnBeforeSerialize();
    return ToJsonText(obj);
  }
  // A text that is not a JSON object gives a fresh record.
  template <class T>
  static std::shared_ptr<T> Deserialize(const std::string& str) {
    auto out = std::make_shared<T>();
    ParseRecord(str, *out);
    out->OnAfterDeserialize();
    return out;
  }

  static inline std::shared_ptr<SaveData> _instance;
  static inline std::string _jsonText;
};

}  // namespace Zenfold
