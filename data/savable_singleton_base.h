// Base of a class whose single instance is kept as a JSON file in the
// persistent data folder:
//
//   class Settings : public SavableSingletonBase<Settings> {
//    public:
//     int volume = 5;
//     template <class R, class V> static void Fields(R& r, V&& v) { v("volume", r.volume); }
//   };
//   Settings::Instance()->volume = 3;
//   Settings::Instance()->Save();
//
// The file is named by the SHA-1 of the class's full name ("Zenfold.Settings"),
// as upper-case hex pairs joined by '-', so the name does not reveal the type.
// Instances are shared: one obtained before Reset, Clear or LoadFromJSON stays
// valid (it is simply no longer the instance).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/platform.h"
#include "net/records/json_fields.h"

namespace Zenfold {

namespace persistence_detail {
// "Zenfold.Settings" for Zenfold::Settings.
std::string FullTypeName(const std::type_info& type);
// 59 characters: 20 upper-case hex pairs joined by '-'.
std::string Sha1Key(std::string_view text);
bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);
}  // namespace persistence_detail

template <class T>
class SavableSingletonBase {
 public:
  virtual ~SavableSingletonBase() = default;

  // The instance, read from its file or made fresh on first use. A file that
  // does not parse gives a fresh instance too (the file stays until the next Save).
  static std::shared_ptr<T> Instance() {
    if (instance) return instance;
    std::string text = engine::ReadTextFile(GetSavePath()).value_or(std::string());
    if (!text.empty()) LoadFromJSON(text);
    if (!instance) MakeFresh();
    return instance;
  }

  // Writes this instance's JSON (compact) to the file, replacing it atomically.
  // Does nothing for an instance the base neither loaded nor created. False
  // when nothing was written.
  bool Save() {
    if (!isLoaded) return false;
    isSaving = true;
    bool ok = engine::WriteFileAtomic(GetSavePath(), ToJsonText(static_cast<const T&>(*this)));
    isSaving = false;
    return ok;
  }

  // A fresh instance replaces the current one; the file changes at the next Save.
  virtual void Reset() { MakeFresh(); }

  // Deletes the file and forgets the instance.
  static void Clear() {
    persistence_detail::RemoveFile(GetSavePath());
    instance.reset();
  }

  // Replaces the instance by one read from `json`; text that is not a JSON
  // object leaves the instance as it was.
  static void LoadFromJSON(std::string_view json) {
    auto loaded = std::make_shared<T>();
    if (!ParseRecordInto(json, *loaded)) return;
    Adopt(std::move(loaded));
  }

  bool IsLoaded() const { return isLoaded; }
  bool IsSaving() const { return isSaving; }

 protected:
  // Runs after every load or creation by the base.
  virtual void PostLoad() {}

  static std::string GetSavePath() { return engine::PersistentDataPath() + "/" + GetSaveKey(); }
  static std::string GetSaveKey() { return persistence_detail::Sha1Key(persistence_detail::FullTypeName(typeid(T))); }

  bool isLoaded = false;
  bool isSaving = false;

 private:
  static void MakeFresh() { Adopt(std::make_shared<T>()); }
  static void Adopt(std::shared_ptr<T> made) {
    made->isLoaded = true;
    instance = made;
    made->PostLoad();
  }

  static inline std::shared_ptr<T> instance;
};

}  // namespace Zenfold
