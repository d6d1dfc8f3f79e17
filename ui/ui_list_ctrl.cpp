#include "ui/ui_list_ctrl.h"

#include <memory>

namespace Zenfold::list_detail {

namespace {
using json = nlohmann::json;

constexpr int kMaxIncludeDepth = 16;

struct ChildDef {
  const json* def;
  std::string source;
};

// The children an object definition builds, in the order the template builder
// creates them: an included template's children first, then the definition's own.
// `keep` holds the included templates so that the pointers stay valid.
void ChildDefs(const json& def, const std::string& source, std::vector<ChildDef>& out,
               std::vector<std::shared_ptr<engine::ObjectTemplate>>& keep, int depth) {
  if (depth > kMaxIncludeDepth) return;
  auto inc = def.find("template");
  if (inc != def.end() && inc->is_string()) {
    std::string path = inc->get<std::string>();
    if (auto t = engine::Resources::Load<engine::ObjectTemplate>(path)) {
      auto root = t->json().find("root");
      if (root != t->json().end() && root->is_object()) {
        keep.push_back(t);
        ChildDefs(*root, path, out, keep, depth + 1);
      }
    }
  }
  auto kids = def.find("children");
  if (kids != def.end() && kids->is_array())
    for (const auto& k : *kids)
      if (k.is_object()) out.push_back({&k, source});  // anything else builds no object
}

bool NameMatches(const json& def, const engine::GameObject* object) {
  auto n = def.find("name");
  return n == def.end() || !n->is_string() || n->get<std::string>() == object->name();
}
}  // namespace

TemplateCopy TemplateCopy::Capture(const engine::TemplateFields& f, const engine::GameObject* object) {
  TemplateCopy copy;
  const engine::GameObject* root = f.root();
  if (!object || !root) return copy;

  // Sibling positions from the template root down to the object.
  std::vector<const engine::GameObject*> chain;
  for (const engine::GameObject* o = object; o != root; o = o->parent()) {
    if (!o) return copy;  // not part of this template
    chain.push_back(o);
  }

  auto doc = engine::Resources::Load<engine::JsonAsset>(f.source());
  if (!doc) return copy;
  const json* def = nullptr;
  auto r = doc->json().find("root");
  if (r != doc->json().end() && r->is_object()) {
    def = &*r;
  } else {
    // An engine scene lists its root objects.
    auto objects = doc->json().find("objects");
    if (objects != doc->json().end() && objects->is_array())
      for (const auto& o : *objects)
        if (o.is_object() && o.value("name", std::string()) == root->name()) {
          def = &o;
          break;
        }
  }
  if (!def) return copy;

  std::vector<std::shared_ptr<engine::ObjectTemplate>> keep;
  std::string source = f.source();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::vector<ChildDef> kids;
    ChildDefs(*def, source, kids, keep, 0);
    int index = (*it)->GetSiblingIndex();
    if (index < 0 || index >= static_cast<int>(kids.size()) || !NameMatches(*kids[index].def, *it)) return copy;
    def = kids[index].def;
    source = kids[index].source;
  }
  copy.def_ = *def;
  copy.source_ = source;
  copy.of_ = const_cast<engine::GameObject*>(object);
  return copy;
}

engine::GameObject* TemplateCopy::Instantiate(engine::GameObject* parent) const {
  if (!valid()) return nullptr;
  return engine::ObjectTemplate::InstantiateDefinition(def_, parent, source_);
}

bool IsAscending(const std::vector<engine::Vector2>& pos, int axis) {
  for (size_t i = 1; i < pos.size(); ++i)
    if ((axis ? pos[i].y : pos[i].x) < (axis ? pos[i - 1].y : pos[i - 1].x)) return false;
  return true;
}

int FindFirstItem(const std::vector<engine::Vector2>& pos, int axis, float s, bool ascending, int& hint) {
  const int n = static_cast<int>(pos.size());
  auto at = [&](int i) { return axis ? pos[i].y : pos[i].x; };
  if (!ascending) {
    for (int d = 0; d + 1 < n; ++d)
      if (at(d) <= s && at(d + 1) > s) return d;
    return n - 1;
  }
  // Ascending: exactly one item has its coordinate <= s and the next one's > s
  // (or is the last). Scrolling moves only a few items per frame, so look near
  // the last answer before halving.
  if (hint < 0 || hint >= n) hint = 0;
  for (int tries = 0; tries < 4; ++tries) {
    bool below = at(hint) <= s;
    if (below && (hint + 1 >= n || at(hint + 1) > s)) return hint;
    if (below) ++hint;
    else if (hint > 0) --hint;
    else break;
  }
  int lo = 0, hi = n;  // first item beyond s
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (at(mid) <= s) lo = mid + 1;
    else hi = mid;
  }
  hint = std::max(0, lo - 1);
  return hint;
}

}  // namespace Zenfold::list_detail
