// Scene objects, components and weak handles.
//
// [Ownership] A GameObject owns its components and its children; root objects
// are owned by the World. Everyone else holds a Ref<T>, which becomes empty the
// moment the object or component is destroyed (memory is freed later, at the end
// of the frame, so code that is still running on it stays safe).
//
// [Hooks] Components get, in this order: Awake (the first time their object is
// active in the hierarchy), OnEnable, Start (before their first Update), Update,
// LateUpdate, OnPostRender every frame, OnDisable when deactivated, OnDestroy.
// Tree changes made from hooks are safe: the frame loop walks copies.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/task.h"

namespace engine {

class GameObject;
class Component;
class TemplateFields;

// Shared liveness token: handles keep a weak reference to it.
struct AliveToken {};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Assign(p); }
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), alive_(o.alive_) {}

  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; alive_.reset(); }

 private:
  template <class U> friend class Ref;
  void Assign(T* p);
  T* ptr_ = nullptr;
  std::weak_ptr<AliveToken> alive_;
};

// A 2D rectangle transform (y-down). Position is relative to the anchor reference
// point inside the parent rectangle, size is added to the anchors' span.
class Transform {
 public:
  Transform() = default;
  Transform(const Transform&) = default;
  // Copies the layout only; a transform always stays with its own object.
  Transform& operator=(const Transform& o) {
    GameObject* keep = owner_;
    anchorMin = o.anchorMin; anchorMax = o.anchorMax; pivot = o.pivot; anchoredPosition = o.anchoredPosition;
    sizeDelta = o.sizeDelta; localScale = o.localScale; localRotation = o.localRotation;
    owner_ = keep;
    return *this;
  }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 localScale{1, 1};
  float localRotation = 0;  // degrees, clockwise on screen

  GameObject* gameObject() const { return owner_; }
  GameObject* parent() const;

  // Size of this rectangle in its own (unscaled) units.
  Vector2 Size() const;
  // Rectangle in design-canvas pixels (scales applied, rotation ignored).
  Rect WorldRect() const;
  // Accumulated scale from the root down to this object.
  Vector2 LossyScale() const;
  float WorldRotation() const;
  // World position of the pivot.
  Vector2 WorldPosition() const;
  // Moves the object so that its pivot lands on a world position.
  void SetWorldPosition(Vector2 world);

  void StretchToParent() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  // The name this type is registered under for templates and animation bindings.
  virtual std::string_view TypeName() const { return "Component"; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return !alive_; }
  // Liveness token for handles kept outside Ref (tweens, callbacks).
  std::weak_ptr<AliveToken> AliveHandle() const { return alive_; }

  // Starts a task owned by this component; it runs at once up to its first wait.
  // Refused (returns 0) when the object is inactive or destroyed, as a task there
  // could never advance.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  void StopAllTasks();
  static bool IsTaskRunning(TaskId id);

  // Reads authored fields from an object template; references to other objects
  // of the same template are already resolvable.
  virtual void Deserialize(const TemplateFields&) {}
  // Animation clips set named float properties; false when there is no such property.
  virtual bool SetAnimatedFloat(std::string_view /*property*/, float /*value*/) { return false; }
  // Animation clip events, by function name.
  virtual void OnAnimationEvent(std::string_view /*function*/, std::string_view /*argument*/) {}

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnPostRender() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  template <class T> friend class Ref;
  GameObject* owner_ = nullptr;
  std::shared_ptr<AliveToken> alive_ = std::make_shared<AliveToken>();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

// Declares the registered type name of a component class.
#define ENGINE_COMPONENT(Name)                                   \
 public:                                                         \
  static constexpr std::string_view kTypeName = #Name;           \
  std::string_view TypeName() const override { return kTypeName; }

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Creates an active object; a null parent makes it a root of the loaded scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Destroys at once from the handles' point of view (OnDisable, OnDestroy, tasks
  // stopped, Refs empty); memory is freed at the end of the frame.
  static void Destroy(GameObject* object);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return !alive_; }

  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent);
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t index) const { return children_[index].get(); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  // Survives engine scene loads (only meaningful for root objects; applies to the root).
  void DontDestroyOnLoad();
  bool survivesSceneLoad() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already constructed component (used by templates).
  Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c->alive_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* GetComponentByName(std::string_view typeName) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Child by path "a/b/c" (names of direct children at each step).
  GameObject* Find(std::string_view path) const;
  // First descendant (breadth-first, including inactive) with this name.
  GameObject* FindDeep(std::string_view name) const;

  void RemoveComponent(Component* component);

 private:
  friend class World;
  friend class Component;
  template <class T> friend class Ref;
  explicit GameObject(std::string name);
  Component* Attach(std::unique_ptr<Component> component);
  void PropagateActive(bool nowActive);
  void DestroyTree();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<AliveToken> alive_ = std::make_shared<AliveToken>();
  bool activeSelf_ = true;
  bool dontDestroyOnLoad_ = false;
};

template <class T>
void Ref<T>::Assign(T* p) {
  ptr_ = p;
  if (p) alive_ = p->alive_;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!alive_ || (!includeInactive && !activeInHierarchy())) return;
  for (auto& c : components_)
    if (c->alive_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        out.push_back(t);
        if (firstOnly) return;
      }
  for (auto& ch : children_) {
    if (!includeInactive && !ch->activeSelf_) continue;
    ch->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

}  // namespace engine
