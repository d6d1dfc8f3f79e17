// The UI event system: turns the frame's pointer, wheel, key and text input into
// calls on the components under the pointer.
//
// [Hit test] The pointer hits the topmost graphic with raycastTarget set: graphics
// are tried in drawing order (Canvas layers by sortingOrder, then hierarchy order,
// see render.h), last drawn first, and a graphic under a RectMask counts only
// inside the mask. The hit graphic blocks everything drawn below it, whether or
// not anything handles the event.
//
// [Dispatch] An event goes to the hit object or, if no active and enabled
// component there implements the handler interface, to its nearest ancestor that
// has one; every implementing component of that object gets the call.
//
// [Pointer rules] One pointer (mouse or first touch):
//   down  - PointerDown to the press handler; a potential drag is initialised on
//           the nearest drag handler; selection moves away from whatever is not
//           the object's select handler.
//   move  - Enter/Exit as the hovered object changes; once the pointer has moved
//           `dragThreshold` design pixels from the press, BeginDrag then Drag.
//           When a drag begins on another object than the press (a button in a
//           scroll view), the press gets PointerUp at once and no click follows.
//   up    - PointerUp to the press handler; PointerClick if the release is over
//           the same click handler that took the press; EndDrag if dragging.
//   wheel - Scroll to the nearest scroll handler under the pointer.
// Key and text events go to the selected object (a focused input field).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Graphic;

struct PointerEventData {
  Vector2 position;       // design pixels
  Vector2 delta;          // movement since the previous pointer event
  Vector2 pressPosition;  // where the current press started
  Vector2 scrollDelta;    // wheel: y > 0 away from the user
  GameObject* pointerEnter = nullptr;    // the object currently hovered (hit object)
  GameObject* pointerPress = nullptr;    // the object that handled the press
  GameObject* rawPointerPress = nullptr; // the hit object of the press
  GameObject* pointerDrag = nullptr;     // the drag handler of the press
  GameObject* currentHit = nullptr;      // the hit object of this event
  bool dragging = false;
  bool eligibleForClick = false;
};

// Handler interfaces: a component implements the ones it wants.
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEventData&) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(const PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(const PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(const PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(const PointerEventData&) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(const PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };
// Keyboard and IME text for the selected object.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  // The IME's uncommitted composition (empty when it ends); `cursor` in code points.
  virtual void OnTextEditing(const std::string& utf8, int cursor) = 0;
  virtual void OnKeyDown(int key) = 0;
};

// Listeners of a widget event (Button.onClick, Slider.onValueChanged, ...).
// Listeners added or removed while the event runs take effect from the next call.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& e : copy)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry { int id; Listener fn; };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

class EventSystem {
 public:
  static EventSystem& Get();

  // Hooks the dispatcher into the frame (before Update); idempotent. The App does
  // this at start; tests that step the World themselves call it.
  void Install();
  void Uninstall();
  // Whether the dispatcher is hooked into the frame.
  bool installed() const { return systemId_ != 0; }
  // Forgets the pointer, hover and selection state (tests, scene resets).
  void Reset();

  // Handles the events of Input::Events(); the installed system calls it each frame.
  void Process();
  // What the release of Escape or the Android back key does (the UI layer's
  // "back": close what is on top, where that is allowed); nothing when unset.
  static void SetBackHandler(std::function<void()> handler);

  // Pixels the pointer must move from the press before a drag begins.
  float dragThreshold = 10.f;

  // Objects whose raycast-target graphics contain `point`, topmost first.
  std::vector<GameObject*> RaycastAll(Vector2 point) const;
  // The topmost hit object, or null: what a tap at `point` would reach.
  GameObject* ObjectUnderPoint(Vector2 point) const;

  // The object that receives key and text input (a focused input field).
  GameObject* selected() const { return selected_.get(); }
  // Deselects the old object (OnDeselect) and selects the new one (OnSelect).
  void SetSelected(GameObject* object);

  // The object handling the current press, or null when the pointer is up.
  GameObject* pressed() const { return press_.get(); }
  bool pointerDown() const { return down_; }
  bool dragging() const { return dragging_; }

  // The object, starting at `from` and walking up, whose components implement T.
  template <class T>
  static GameObject* FindHandler(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
      for (auto& c : o->components())
        if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) return o;
    return nullptr;
  }
  // Calls `fn` on every active, enabled component of `object` implementing T.
  template <class T, class F>
  static void Execute(GameObject* object, F&& fn) {
    if (!object) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components())
      if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets)
      if (t && t->IsActiveAndEnabled()) fn(*dynamic_cast<T*>(t.get()));
  }
  // FindHandler then Execute; returns the object that handled it, or null.
  template <class T, class F>
  static GameObject* ExecuteHierarchy(GameObject* from, F&& fn) {
    GameObject* h = FindHandler<T>(from);
    if (h) Execute<T>(h, std::forward<F>(fn));
    return h;
  }

 private:
  static std::function<void()>& BackHandler();
  EventSystem() = default;
  void PointerDown(Vector2 at);
  void PointerMove(Vector2 at);
  void PointerUp(Vector2 at);
  void Wheel(Vector2 at, Vector2 amount);
  void UpdateHover(GameObject* hit);
  PointerEventData Data() const;

  int systemId_ = 0;
  Ref<GameObject> selected_;
  Ref<GameObject> hover_;
  Ref<GameObject> press_, rawPress_, drag_, currentHit_;
  bool down_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  Vector2 position_, delta_, pressPosition_, scroll_;
};

}  // namespace engine
