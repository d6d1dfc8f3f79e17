/*
 * Implements the object tree: layout computed from parent to child, the component life cycle, and
 * changes to the hierarchy. Transforms cache nothing here, so each layout query walks up the
 * parents to the design canvas. Changes of activity go through PropagateActive, which calls the
 * hooks; awoken_ makes Awake run once and enabledCalled_ keeps OnEnable and OnDisable paired.
 * Destroying runs hooks and marks things dead at once, then asks World to free them. Hooks may
 * change the tree, so state is checked again after them.
 */
#include "engine/object.h"

#include <algorithm>
#include <deque>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------- Transform

GameObject* Transform::parent() const { return owner_ ? owner_->parent() : nullptr; }

Vector2 Transform::Size() const {
  GameObject* p = parent();
  Vector2 parentSize = p ? p->transform().Size() : Vector2{kDesignWidth, kDesignHeight};
  // Anchors are fractions of the parent's size: anchors 0 to 1 in a parent 1080 wide with a
  // sizeDelta of -40 give 1040. With equal anchors the size is sizeDelta alone.
  return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

Vector2 Transform::LossyScale() const {
  GameObject* p = parent();
  Vector2 s = p ? p->transform().LossyScale() : Vector2{1, 1};
  return s * localScale;
}

float Transform::WorldRotation() const {
  GameObject* p = parent();
  return (p ? p->transform().WorldRotation() : 0.f) + localRotation;
}

namespace {
// Pivot of `t` in its parent's local units, measured from the parent's top-left corner.
Vector2 LocalPivot(const Transform& t, Vector2 parentSize) {
  // The reference point lies between the anchors at the pivot's fraction: anchors 0 to 1 with
  // pivot 0.5 in a width of 1080 give 540.
  Vector2 ref = (t.anchorMin + (t.anchorMax - t.anchorMin) * t.pivot) * parentSize;
  return ref + t.anchoredPosition;
}
}  // namespace

Rect Transform::WorldRect() const {
  Vector2 pos = WorldPosition();
  Vector2 scale = LossyScale();
  Vector2 size = Size() * scale;
  // Goes from the pivot back to the top-left corner. Rotation is not applied, so this is the
  // unrotated rect.
  return {pos.x - size.x * pivot.x, pos.y - size.y * pivot.y, size.x, size.y};
}

Vector2 Transform::WorldPosition() const {
  GameObject* p = parent();
  if (!p) return LocalPivot(*this, {kDesignWidth, kDesignHeight});
  const Transform& pt = p->transform();
  Rect pr = pt.WorldRect();
  Vector2 ps = pt.LossyScale();
  Vector2 local = LocalPivot(*this, pt.Size());
  // The pivot offset is in the parent's unscaled units, hence the parent's scale here; this
  // object's own scale does not move its pivot.
  return Vector2{pr.x, pr.y} + local * ps;
}

void Transform::SetWorldPosition(Vector2 world) {
  Vector2 delta = world - WorldPosition();
  GameObject* p = parent();
  Vector2 ps = p ? p->transform().LossyScale() : Vector2{1, 1};
  // The world offset is turned back into parent units. On an axis where the parent's scale is 0 no
  // offset could have an effect, so the position stays as it is.
  anchoredPosition += Vector2{ps.x != 0 ? delta.x / ps.x : 0, ps.y != 0 ? delta.y / ps.y : 0};
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return owner_->transform(); }

bool Component::IsActiveAndEnabled() const {
  return alive_ && enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || !alive_) return;
  enabled_ = enabled;
  // Under an inactive object only the flag is stored; OnEnable follows when PropagateActive
  // activates the object.
  if (!owner_->activeInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    if (!awoken_) { awoken_ = true; Awake(); }
    // Checked again because Awake may have disabled or removed this component, or already caused
    // its OnEnable.
    if (alive_ && enabled_ && !enabledCalled_) { enabledCalled_ = true; OnEnable(); }
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

TaskId Component::StartTask(Task task) { return World::Get().StartTask(this, std::move(task)); }
void Component::StopTask(TaskId id) { World::Get().StopTask(id); }
void Component::StopAllTasks() { World::Get().StopTasksOf(this); }
bool Component::IsTaskRunning(TaskId id) { return World::Get().IsTaskRunning(id); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) { transform_.owner_ = this; }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  World::Get().TreeChanged();
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    World::Get().AddRoot(std::move(obj));
  }
  return raw;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_ || !o->alive_) return false;
  return true;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  // Stored before Awake runs, so the hook can already find the component on its object.
  components_.push_back(std::move(component));
  World::Get().TreeChanged();
  if (activeInHierarchy()) {
    c->awoken_ = true;
    c->Awake();
    if (c->alive_ && c->enabled_ && activeInHierarchy() && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || !alive_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  World::Get().TreeChanged();
  bool now = activeInHierarchy();
  // Under an inactive parent the effective state does not change, so no hooks run.
  if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
  // Hooks may create, destroy or move objects: walk handles, re-check as we go.
  Ref<GameObject> self(this);
  // By index, as a hook may attach a component and reallocate the vector; one added during the
  // walk is visited too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->alive_) continue;
    if (nowActive) {
      if (!activeInHierarchy()) return;
      if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
      if (c->alive_ && c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    } else {
      World::Get().StopTasksOf(c);  // a deactivated object's tasks end, as they could not advance
      if (c->enabledCalled_) { c->enabledCalled_ = false; c->OnDisable(); }
    }
    if (!self) return;
  }
  std::vector<Ref<GameObject>> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids) {
    if (!self) return;
    // Skips children that a hook destroyed or moved away, and those switched off themselves, whose
    // effective state does not change.
    if (!k || k->parent_ != this || !k->activeSelf_) continue;
    if (nowActive != activeInHierarchy()) return;  // a hook flipped us back
    k->PropagateActive(nowActive);
  }
}

void GameObject::DestroyTree() {
  // Runs OnDisable before OnDestroy. This object still counts as active here, so the walk ends
  // before its children; each is disabled by its own DestroyTree call in the loop below.
  if (activeInHierarchy()) PropagateActive(false);
  // Children first, as their owner outlives them.
  for (auto& ch : children_)
    if (ch->alive_) ch->DestroyTree();
  for (auto& c : components_) {
    if (!c->alive_) continue;
    World::Get().StopTasksOf(c.get());
    // A component that never woke gets no OnDestroy, which keeps the hook paired with Awake.
    if (c->awoken_) c->OnDestroy();
    c->alive_.reset();
  }
  alive_.reset();
}

void GameObject::Destroy(GameObject* object) {
  if (!object || !object->alive_) return;
  GameObject* parent = object->parent_;
  World::Get().TreeChanged();
  object->DestroyTree();
  // Nothing has been erased from the child or component lists yet, so code still running in a hook
  // of this tree keeps valid memory.
  World::Get().QueueFreeOf(parent);
}

void GameObject::RemoveComponent(Component* component) {
  if (!component || !component->alive_ || component->owner_ != this) return;
  World::Get().StopTasksOf(component);
  if (component->enabledCalled_) { component->enabledCalled_ = false; component->OnDisable(); }
  if (component->awoken_) component->OnDestroy();
  component->alive_.reset();
  World::Get().TreeChanged();
  World::Get().QueueComponentFree(this);
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_ || !alive_) return;
  // A cycle would cut the subtree off from the roots and make the upward walks endless.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) { LogError("SetParent: ", name_, " cannot become a child of its own descendant"); return; }
  bool was = activeInHierarchy();
  World::Get().TreeChanged();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase, which would otherwise delete this object.
    self = std::move(*it);
    v.erase(it);
  } else {
    self = World::Get().TakeRoot(this);
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(self));
  else World::Get().AddRoot(std::move(self));
  bool now = activeInHierarchy();
  // Hooks run only after the move is complete, and only if the new parent changes the effective
  // state.
  if (was != now) PropagateActive(now);
}

int GameObject::GetSiblingIndex() const {
  // Dead siblings not yet freed count towards the index as well.
  if (!parent_) return static_cast<int>(World::Get().RootIndex(this));
  auto& v = parent_->children_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  World::Get().TreeChanged();
  if (!parent_) {
    auto self = World::Get().TakeRoot(this);
    World::Get().InsertRoot(std::move(self), index < 0 ? 0 : static_cast<size_t>(index));
    return;
  }
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
  auto self = std::move(*it);
  v.erase(it);
  // The index applies to the list without this object: moving A to 2 in A, B, C gives B, C, A.
  // Negative values mean first, too large ones last.
  size_t at = std::min(static_cast<size_t>(std::max(index, 0)), v.size());
  v.insert(v.begin() + at, std::move(self));
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  // The mark goes on the root, so the whole tree survives, and survivesSceneLoad asks whichever
  // root the object has at that time.
  root->dontDestroyOnLoad_ = true;
}

bool GameObject::survivesSceneLoad() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->dontDestroyOnLoad_;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->alive_ && c->TypeName() == typeName) return c.get();
  return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts and "." stay on the current object, so "a//b" equals "a/b" and an empty path
    // returns this object. ".." has no special meaning.
    if (part.empty() || part == ".") continue;
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->alive_ && ch->name_ == part) { next = ch.get(); break; }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view name) const {
  // Breadth first, so a match nearer to this object wins over a deeper one. This object's own name
  // is not tested.
  std::deque<const GameObject*> queue{this};
  while (!queue.empty()) {
    const GameObject* o = queue.front();
    queue.pop_front();
    for (auto& ch : o->children_) {
      if (!ch->alive_) continue;
      if (ch->name_ == name) return ch.get();
      queue.push_back(ch.get());
    }
  }
  return nullptr;
}

}  // namespace engine
