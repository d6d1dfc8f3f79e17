/*
 * Builds object trees from JSON definitions in ordered passes: create the objects and components,
 * hand the components their fields, then give the root its active state. Build walks a definition
 * and collects the components with their JSON in a pending list. The caller reads those fields
 * once the tree stands, so a field may name an object defined further down. The root stays
 * inactive until then, which holds the hooks back. An included template goes through the first two
 * passes with a list of its own, before the outer tree is finished. TemplateFields turns JSON
 * values into typed ones and warns about bad ones.
 */
#include "engine/template.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

namespace {
using json = nlohmann::json;

// The map is made on first use, so a Register call from another file's static initialiser works
// whatever the initialisation order.
std::unordered_map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::unordered_map<std::string, ComponentRegistry::Factory> f;
  return f;
}

// Both elements are checked before `out` is written, so a bad pair leaves the old value whole.
bool ReadVec2(const json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

void ApplyRect(const json& rect, Transform& t, const std::string& source) {
  if (!rect.is_object()) return;
  auto vec = [&](const char* key, Vector2& out) {
    auto it = rect.find(key);
    if (it != rect.end() && !ReadVec2(*it, out)) LogWarning("template ", source, ": rect.", key, " is not [x, y]");
  };
  // Stretch comes first so that the keys read below can still override single values it has set.
  if (rect.value("stretch", false)) t.StretchToParent();
  vec("anchorMin", t.anchorMin);
  vec("anchorMax", t.anchorMax);
  vec("pivot", t.pivot);
  vec("pos", t.anchoredPosition);
  vec("size", t.sizeDelta);
  vec("scale", t.localScale);
  auto r = rect.find("rotation");
  if (r != rect.end() && r->is_number()) t.localRotation = r->get<float>();
}

// `fields` points into the JSON definition and is not a copy, so the document must stay alive and
// unchanged until the list has been worked through.
struct PendingFields {
  Component* component;
  const json* fields;
};

constexpr int kMaxTemplateDepth = 16;
// Objects below objects, counted through includes: a tree is built (and later
// walked) recursively, so an authored file cannot ask for an unbounded stack.
constexpr int kMaxTemplateNesting = 64;

// `depth` counts includes, `level` the objects above this one in the tree being built.
GameObject* Build(const json& def, GameObject* parent, const std::string& source,
                  std::vector<PendingFields>& pending, bool isRoot, bool* rootActive, int depth, int level);

// Builds an included template completely (fields read against its own root), inactive.
GameObject* BuildInclude(const std::string& path, GameObject* parent, int depth, int level, bool* active) {
  if (depth > kMaxTemplateDepth) {
    LogWarning("template ", path, ": included more than ", kMaxTemplateDepth, " levels deep (a cycle?)");
    return nullptr;
  }
  // The local handle keeps the document alive while `pending` holds pointers into it.
  auto tmpl = Resources::Load<ObjectTemplate>(path);
  if (!tmpl) {
    LogWarning("template ", path, ": not found");
    return nullptr;
  }
  auto it = tmpl->json().find("root");
  if (it == tmpl->json().end() || !it->is_object()) {
    LogWarning("template ", path, ": no \"root\" object");
    return nullptr;
  }
  std::vector<PendingFields> pending;
  // A list of its own keeps the included fields apart from the outer ones, whose paths start at
  // another root. `level` is passed on unchanged because the included root stands in the place of
  // the including object.
  GameObject* root = Build(*it, parent, path, pending, true, active, depth + 1, level);
  if (!root) return nullptr;
  // The root is still inactive here. Its wanted state goes back through `active`, and the
  // including object may override it.
  for (auto& p : pending) p.component->Deserialize(TemplateFields(*p.fields, root, path, p.component->gameObject()));
  return root;
}

GameObject* Build(const json& def, GameObject* parent, const std::string& source,
                  std::vector<PendingFields>& pending, bool isRoot, bool* rootActive, int depth, int level) {
  if (level > kMaxTemplateNesting) {
    LogWarning("template ", source, ": objects nested more than ", kMaxTemplateNesting, " levels deep");
    return nullptr;
  }
  if (!def.is_object()) {
    LogWarning("template ", source, ": an object definition is not a JSON object");
    return nullptr;
  }
  bool active = true;
  GameObject* obj = nullptr;
  auto inc = def.find("template");
  if (inc != def.end() && inc->is_string()) {
    // The included root becomes this object, and the name, rect, components and children below are
    // added on top of it. If the include fails, a plain object is made instead, so those parts are
    // not lost.
    obj = BuildInclude(inc->get<std::string>(), parent, depth, level, &active);
    if (obj) {
      auto n = def.find("name");
      if (n != def.end() && n->is_string()) obj->SetName(n->get<std::string>());
    }
  }
  if (!obj) {
    auto n = def.find("name");
    obj = GameObject::Create(n != def.end() && n->is_string() ? n->get<std::string>() : "GameObject", parent);
    // Hooks wait until the whole tree exists and all fields are read.
    obj->SetActive(false);
  }
  // Without an "active" key an including object keeps the state its template asked for, and a
  // plain one is active.
  auto a = def.find("active");
  if (a != def.end() && a->is_boolean()) active = a->get<bool>();
  auto rect = def.find("rect");
  if (rect != def.end()) ApplyRect(*rect, obj->transform(), source);

  auto comps = def.find("components");
  if (comps != def.end() && comps->is_array()) {
    for (const auto& c : *comps) {
      // An entry that is not an object has no keys to look up, so it gets the end iterator and is
      // refused by the test below.
      auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || !type->is_string()) {
        LogWarning("template ", source, ": a component of ", obj->name(), " has no \"type\"");
        continue;
      }
      auto component = ComponentRegistry::Create(type->get<std::string>());
      if (!component) {
        LogWarning("template ", source, ": unknown component type ", type->get<std::string>(), " on ", obj->name());
        continue;
      }
      Component* raw = obj->AddComponent(std::move(component));
      // The object owns the component by now, so only the raw pointer is kept. Reading waits
      // because a path in the fields may lead to a child that is not built yet.
      pending.push_back({raw, &c});
    }
  }
  auto kids = def.find("children");
  // A child that cannot be built returns null and is left out; its siblings still follow.
  if (kids != def.end() && kids->is_array())
    for (const auto& k : *kids) Build(k, obj, source, pending, false, nullptr, depth, level + 1);

  // The root only reports its wanted state, since activating it here would run hooks before the
  // fields are read.
  if (isRoot) *rootActive = active;
  else obj->SetActive(active);  // the build root is still inactive: no hooks yet
  return obj;
}
}  // namespace

// ---------------------------------------------------------------- registry

void ComponentRegistry::Register(const std::string& typeName, Factory factory) { Factories()[typeName] = std::move(factory); }

// Each call runs the factory again, so two components of one type never share an instance by way
// of the registry. An unknown name gives null, which Build reports.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) > 0; }

// ---------------------------------------------------------------- fields

bool TemplateFields::Has(const char* key) const { return fields_.is_object() && fields_.contains(key); }

// A key whose value is JSON null counts as present: the typed reads warn about it, while Object
// takes it as no object.
const json* TemplateFields::Raw(const char* key) const {
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  return it == fields_.end() ? nullptr : &*it;
}

void TemplateFields::Warn(const char* key, const char* problem) const {
  LogWarning("template ", source_, ": field ", key, " ", problem);
}

// False means absent or wrong, and only the wrong value is logged. Callers can therefore set a
// default in `out` and ignore the result.
bool TemplateFields::Read(const char* key, float& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!v->is_number()) { Warn(key, "is not a number"); return false; }
  out = v->get<float>();
  return true;
}

bool TemplateFields::Read(const char* key, int& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!v->is_number()) { Warn(key, "is not a number"); return false; }
  // A number past an int would wrap (or, as a double, be undefined to convert):
  // it is refused like a wrong type rather than becoming some other value.
  const double d = v->get<double>();
  // Each kind of JSON number is compared in its own type. 3000000000 is stored as unsigned and
  // refused. The fraction 2147483647.5 is below the limit of 2147483648 and passes, because the
  // conversion cuts it to 2147483647.
  const bool fits = v->is_number_unsigned() ? v->get<unsigned long long>() <= std::numeric_limits<int>::max()
                    : v->is_number_integer()
                        ? v->get<long long>() >= std::numeric_limits<int>::min() &&
                              v->get<long long>() <= std::numeric_limits<int>::max()
                        : std::isfinite(d) && d > std::numeric_limits<int>::min() - 1.0 &&
                              d < std::numeric_limits<int>::max() + 1.0;
  if (!fits) { Warn(key, "is out of range"); return false; }
  // Fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes -2.
  out = v->is_number_integer() ? static_cast<int>(v->get<long long>()) : static_cast<int>(d);
  return true;
}

bool TemplateFields::Read(const char* key, bool& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!v->is_boolean()) { Warn(key, "is not true/false"); return false; }
  out = v->get<bool>();
  return true;
}

bool TemplateFields::Read(const char* key, std::string& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!v->is_string()) { Warn(key, "is not a text"); return false; }
  out = v->get<std::string>();
  return true;
}

bool TemplateFields::Read(const char* key, Vector2& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!ReadVec2(*v, out)) { Warn(key, "is not [x, y]"); return false; }
  return true;
}

bool TemplateFields::Read(const char* key, Color& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  // A text that is no valid hex colour is not an array either, so it falls through to the warning
  // at the end.
  if (v->is_string() && Color::FromHex(v->get<std::string>().c_str(), out)) return true;
  if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red. The values are gathered here first, and
    // a bad element leaves `out` alone.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_number()) { Warn(key, "is not a colour"); return false; }
      c[i] = (*v)[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  Warn(key, "is not a colour (\"#RRGGBB[AA]\" or [r, g, b, a])");
  return false;
}

bool TemplateFields::Read(const char* key, std::vector<std::string>& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!v->is_array()) { Warn(key, "is not a list"); return false; }
  out.clear();
  // An entry that is not a text becomes an empty string instead of being dropped, so the others
  // keep their index: ["a", 5, "b"] still has "b" at 2.
  for (auto& e : *v) out.push_back(e.is_string() ? e.get<std::string>() : std::string{});
  return true;
}

bool TemplateFields::Read(const char* key, std::vector<float>& out) const {
  auto* v = Raw(key);
  if (!v) return false;
  if (!v->is_array()) { Warn(key, "is not a list"); return false; }
  out.clear();
  // As in the list of texts, a wrong entry keeps its place, here as 0.
  for (auto& e : *v) out.push_back(e.is_number() ? e.get<float>() : 0.f);
  return true;
}

GameObject* TemplateFields::ResolvePath(const std::string& path) const {
  // One null test covers both pointers, because the constructor sets `self_` to the root when no
  // object is given.
  if (!root_) return nullptr;
  if (path.empty()) return root_;
  if (path == ".") return self_;
  // The prefixes must be tested before the plain lookup, which would take "./Label" or "#name" as
  // an ordinary path from the root.
  if (path.rfind("./", 0) == 0) return self_->Find(path.substr(2));
  if (path[0] == '#') return root_->FindDeep(path.substr(1));
  return root_->Find(path);
}

GameObject* TemplateFields::Object(const char* key) const {
  auto* v = Raw(key);
  // A missing key and an explicit null both mean "no object" and give no warning; a path that
  // leads nowhere does.
  if (!v || v->is_null()) return nullptr;
  if (!v->is_string()) { Warn(key, "is not an object path"); return nullptr; }
  GameObject* o = ResolvePath(v->get<std::string>());
  if (!o) Warn(key, ("names no object: " + v->get<std::string>()).c_str());
  return o;
}

std::vector<GameObject*> TemplateFields::Objects(const char* key) const {
  std::vector<GameObject*> out;
  auto* v = Raw(key);
  if (!v) return out;
  if (!v->is_array()) { Warn(key, "is not a list of object paths"); return out; }
  for (auto& e : *v) {
    GameObject* o = e.is_string() ? ResolvePath(e.get<std::string>()) : nullptr;
    if (e.is_string() && !o) Warn(key, ("names no object: " + e.get<std::string>()).c_str());
    // Null is stored for an entry that names nothing, so the result has as many entries as the
    // JSON list and indices still match.
    out.push_back(o);
  }
  return out;
}

// ---------------------------------------------------------------- instantiation

GameObject* ObjectTemplate::InstantiateDefinition(const nlohmann::json& def, GameObject* parent, const std::string& source) {
  std::vector<PendingFields> pending;
  bool active = true;
  GameObject* root = Build(def, parent, source, pending, true, &active, 0, 0);
  if (!root) return nullptr;
  // Fields are read in build order: an object's components as listed, then those of its children.
  // Components from included templates had theirs read during Build.
  for (auto& p : pending) p.component->Deserialize(TemplateFields(*p.fields, root, source, p.component->gameObject()));
  // This is the first moment the tree can become active, now that the fields of this file and its
  // includes are read.
  root->SetActive(active);
  return root;
}

GameObject* ObjectTemplate::Instantiate(GameObject* parent) const {
  auto it = json().find("root");
  if (it == json().end() || !it->is_object()) {
    LogWarning("template ", path(), ": no \"root\" object");
    return nullptr;
  }
  return InstantiateDefinition(*it, parent, path());
}

GameObject* ObjectTemplate::Instantiate(const std::string& path, GameObject* parent) {
  auto tmpl = Resources::Load<ObjectTemplate>(path);
  if (!tmpl) {
    LogWarning("template ", path, ": not found");
    return nullptr;
  }
  return tmpl->Instantiate(parent);
}

void ObjectTemplate::RegisterAssetType() {
  // The parsed document moves into the asset, and instantiation only reads it, so one template can
  // be built from many times.
  Resources::RegisterJsonType("Template", [](nlohmann::json j, const std::string&) {
    return std::make_shared<ObjectTemplate>(std::move(j));
  });
}

}  // namespace engine
