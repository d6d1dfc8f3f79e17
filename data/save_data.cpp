/*
 * Keeps the single SaveData instance and, beside it, the JSON text it was last read from or
 * written as. GetJson supplies that text from the cache, then the file, then freshly serialised
 * defaults.
 */
#include "data/save_data.h"

#include "engine/platform.h"

namespace Zenfold {

std::shared_ptr<SaveData> SaveData::Instance() {
  if (!_instance) Load();
  return _instance;
}

bool SaveData::Save() {
  _jsonText = Serialize(*this);
  return engine::WriteFileAtomic(GetSaveFilePath(), _jsonText);
}

// Refills this same object, so pointers to it stay valid; the file is read only if no text is
// cached.
void SaveData::Reload() {
  ParseRecordInto(GetJson(), *this);
  OnAfterDeserialize();
}

void SaveData::Delete() {
  SaveData fresh;
  _jsonText = Serialize(fresh);
  Reload();
}

// Both must go: with the text still cached, the next Instance() would not read the file.
void SaveData::ForgetCache() {
  _instance.reset();
  _jsonText.clear();
}

void SaveData::Load() { _instance = Deserialize<SaveData>(GetJson()); }

const std::string& SaveData::GetJson() {
  if (!_jsonText.empty()) return _jsonText;
  if (auto text = engine::ReadTextFile(GetSaveFilePath()); text && !text->empty()) {
    _jsonText = *text;
  } else {
    SaveData fresh;
    _jsonText = Serialize(fresh);
  }
  return _jsonText;
}

std::string SaveData::GetSaveFilePath() { return engine::PersistentDataPath() + "/SaveData"; }

}  // namespace Zenfold
