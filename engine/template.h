// Object templates: authored JSON trees of objects and components, instantiated
// by path ("Scene/TitleScene"). One object definition:
//   {"name": "goNext", "active": true,
//    "rect": {"anchorMin":[x,y], "anchorMax":[x,y], "pivot":[x,y], "pos":[x,y],
//             "size":[w,h], "scale":[x,y], "rotation":deg, "stretch":true},
//    "components": [{"type": "Image", "color": "#203040"}, ...],
//    "children": [ ...definitions... ],
//    "template": "UI/Parts/Button"}   // optional: build this object from another template
// A template file is {"type": "Template", "root": <definition>}. Includes go
// 16 templates deep and objects 64 levels deep at most (what lies beyond is
// left out with a warning).
// Components read their fields in Deserialize; a field naming another object
// holds a path from the template root ("Panel/okButton", "" for the root),
// "." for the object holding the component ("./Label" below it), or "#name"
// for the first descendant of the root with that name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  static void Register() { Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); }); }
  static void Register(const std::string& typeName, Factory factory);
  static std::unique_ptr<Component> Create(const std::string& typeName);
  static bool Has(const std::string& typeName);
};

// The authored fields of one component, with lookups of objects of the same template.
class TemplateFields {
 public:
  TemplateFields(const nlohmann::json& fields, GameObject* templateRoot, std::string source, GameObject* self = nullptr)
      : fields_(fields), root_(templateRoot), self_(self ? self : templateRoot), source_(std::move(source)) {}

  bool Has(const char* key) const;
  const nlohmann::json* Raw(const char* key) const;
  // Each Read leaves `out` untouched when the key is absent; a value of the wrong
  // type is reported once and also leaves it untouched.
  bool Read(const char* key, float& out) const;
  bool Read(const char* key, int& out) const;
  bool Read(const char* key, bool& out) const;
  bool Read(const char* key, std::string& out) const;
  bool Read(const char* key, Vector2& out) const;
  bool Read(const char* key, Color& out) const;
  bool Read(const char* key, std::vector<std::string>& out) const;
  bool Read(const char* key, std::vector<float>& out) const;
  template <class E>
    requires std::is_enum_v<E>
  bool Read(const char* key, E& out) const {
    int v = 0;
    if (!Read(key, v)) return false;
    out = static_cast<E>(v);
    return true;
  }

  // An object of the template by path, or null.
  GameObject* Object(const char* key) const;
  std::vector<GameObject*> Objects(const char* key) const;  // null entries stay null
  template <class T>
  T* ComponentOf(const char* key) const {
    GameObject* o = Object(key);
    return o ? o->GetComponent<T>() : nullptr;
  }
  GameObject* ResolvePath(const std::string& path) const;
  GameObject* root() const { return root_; }
  const std::string& source() const { return source_; }
  void Warn(const char* key, const char* problem) const;

 private:
  const nlohmann::json& fields_;
  GameObject* root_;
  GameObject* self_;
  std::string source_;
};

class ObjectTemplate : public JsonAsset {
 public:
  using JsonAsset::JsonAsset;
  std::string_view Kind() const override { return "Template"; }

  // Creates the objects under `parent` (a root when null); hooks run once the
  // whole tree exists and every field is read. Null on a malformed template.
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
  static GameObject* InstantiateDefinition(const nlohmann::json& def, GameObject* parent, const std::string& source);

  static void RegisterAssetType();
};

}  // namespace engine
