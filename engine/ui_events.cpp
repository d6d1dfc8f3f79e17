/*
 * Turns each frame's input events into handler calls and keeps the pointer's state between them.
 * Process walks the events in order; pointer events are hit-tested against the reversed draw
 * order, update the hover chain and then reach press, drag, click or scroll handlers, while text
 * and key presses go to the selected object. Handlers may destroy objects, change the selection or
 * disable components, so objects are held in Ref members and checked again after calls.
 * PointerDown fixes which objects own the press and the drag, and PointerMove and PointerUp work
 * from that choice.
 */
#include "engine/ui_events.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine {

namespace {
bool Hits(const DrawnGraphic& d, Vector2 p) {
  Graphic* g = d.graphic;
  if (!g->raycastTarget || !g->IsActiveAndEnabled()) return false;
  if (d.clipped && !d.clip.Contains(p)) return false;
  return g->transform().WorldRect().Contains(p);
}
}  // namespace

EventSystem& EventSystem::Get() {
  static EventSystem* es = new EventSystem();  // lives for the whole process
  return *es;
}

void EventSystem::Install() {
  // A nonzero id means the system is already hooked in, so a second Install does not make Process
  // run twice a frame.
  if (systemId_) return;
  systemId_ = World::Get().AddBeforeUpdate([this] { Process(); });
}

void EventSystem::Uninstall() {
  if (!systemId_) return;
  World::Get().RemoveSystem(systemId_);
  systemId_ = 0;
}

// Sends no exit, up, end-drag or deselect calls; handlers are not told that their state was
// dropped. The hook into the frame and the back handler stay.
void EventSystem::Reset() {
  selected_ = nullptr;
  hover_ = press_ = rawPress_ = drag_ = currentHit_ = nullptr;
  down_ = dragging_ = eligibleForClick_ = false;
  position_ = delta_ = pressPosition_ = scroll_ = {0, 0};
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 point) const {
  std::vector<GameObject*> out;
  auto order = CollectDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!Hits(*it, point)) continue;
    GameObject* o = it->graphic->gameObject();
    // An object with several graphics is listed once, at the place of its topmost one.
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  }
  return out;
}

GameObject* EventSystem::ObjectUnderPoint(Vector2 point) const {
  auto order = CollectDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (Hits(*it, point)) return it->graphic->gameObject();
  return nullptr;
}

void EventSystem::SetSelected(GameObject* object) {
  if (selected_.get() == object) return;
  // Kept as a Ref because the old object is used after the member has been overwritten.
  Ref<GameObject> old = selected_;
  // Set first: a handler that changes the selection again sees the new state.
  selected_ = object;
  if (old) Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
  // OnDeselect may have selected something else; in that case this object never became current and
  // must not get OnSelect.
  if (object && selected_.get() == object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Snapshot of the current state for one round of handler calls. It holds raw pointers, so handlers
// should not keep it beyond the call.
PointerEventData EventSystem::Data() const {
  PointerEventData d;
  d.position = position_;
  d.delta = delta_;
  d.pressPosition = pressPosition_;
  d.scrollDelta = scroll_;
  d.pointerEnter = hover_.get();
  d.pointerPress = press_.get();
  d.rawPointerPress = rawPress_.get();
  d.pointerDrag = drag_.get();
  d.currentHit = currentHit_.get();
  d.dragging = dragging_;
  d.eligibleForClick = eligibleForClick_;
  return d;
}

std::function<void()>& EventSystem::BackHandler() {
  static std::function<void()> handler;
  return handler;
}

void EventSystem::SetBackHandler(std::function<void()> handler) { BackHandler() = std::move(handler); }

void EventSystem::Process() {
  // Handlers may push new input; that belongs to the next frame, so walk a copy.
  std::vector<InputEvent> events = Input::Events();
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: PointerDown(e.position); break;
      case InputEvent::Type::PointerMove: PointerMove(e.position); break;
      case InputEvent::Type::PointerUp: PointerUp(e.position); break;
      case InputEvent::Type::Wheel: Wheel(e.position, e.wheel); break;
      case InputEvent::Type::TextInput:
        Execute<ITextInputHandler>(selected_.get(), [&](ITextInputHandler& h) { h.OnTextInput(e.text); });
        break;
      case InputEvent::Type::TextEditing:
        Execute<ITextInputHandler>(selected_.get(), [&](ITextInputHandler& h) { h.OnTextEditing(e.text, e.editCursor); });
        break;
      case InputEvent::Type::KeyDown:
        Execute<ITextInputHandler>(selected_.get(), [&](ITextInputHandler& h) { h.OnKeyDown(e.key); });
        break;
      case InputEvent::Type::KeyUp:
        // Acts on release, whereas KeyDown hands the same key to the selected object: an input
        // field closes on the press and the back handler still runs on the release.
        if ((e.key == kKeyEscape || e.key == kKeyAndroidBack) && BackHandler()) BackHandler()();
        break;
    }
  }
}

void EventSystem::UpdateHover(GameObject* hit) {
  GameObject* old = hover_.get();
  if (old == hit) return;
  // Objects that stay under the pointer (common ancestors) get neither event.
  GameObject* common = nullptr;
  // Finds the nearest shared ancestor. Moving from child B to child C of one panel exits B and
  // enters C, and the panel hears nothing; with no shared ancestor both chains run to their roots.
  for (GameObject* a = old; a && !common; a = a->parent())
    for (GameObject* b = hit; b; b = b->parent())
      if (a == b) { common = a; break; }
  // Stored before the handlers run, so their event data already names the new object.
  hover_ = hit;
  PointerEventData d = Data();
  // Both chains are collected before the first call, because a handler may destroy or reparent
  // objects on the way up. Each list runs from the innermost object outwards.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* a = old; a && a != common; a = a->parent()) exits.emplace_back(a);
  for (GameObject* b = hit; b && b != common; b = b->parent()) enters.emplace_back(b);
  for (auto& o : exits)
    if (o) Execute<IPointerExitHandler>(o.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  for (auto& o : enters)
    if (o) Execute<IPointerEnterHandler>(o.get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::PointerDown(Vector2 at) {
  // A press whose release was lost ends first, so no drag or press stays stuck.
  if (down_) PointerUp(position_);
  delta_ = at - position_;
  position_ = at;
  scroll_ = {0, 0};
  GameObject* hit = ObjectUnderPoint(at);
  currentHit_ = hit;
  UpdateHover(hit);
  // Tracks the hit object through the handlers below; the raw pointer is dropped wherever this no
  // longer refers to a live object.
  Ref<GameObject> hitRef(hit);

  down_ = true;
  dragging_ = false;
  eligibleForClick_ = true;
  pressPosition_ = at;
  press_ = rawPress_ = drag_ = nullptr;

  // A press anywhere but on the selected object's select handler ends its selection.
  if (selected_ && FindHandler<ISelectHandler>(hit) != selected_.get()) SetSelected(nullptr);
  if (!hitRef) hit = nullptr;

  PointerEventData d = Data();
  GameObject* pressObj = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  if (!hitRef) hit = nullptr;
  // An object that only handles clicks still owns the press.
  if (!pressObj) pressObj = FindHandler<IPointerClickHandler>(hit);

  press_ = pressObj;
  rawPress_ = hit;
  // Looked up separately from the press, so a button inside a scroll view takes the press while
  // the scroll view takes the drag.
  drag_ = FindHandler<IDragHandler>(hit);
  if (drag_) {
    PointerEventData dd = Data();
    Execute<IInitializePotentialDragHandler>(drag_.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(dd); });
  }
}

void EventSystem::PointerMove(Vector2 at) {
  delta_ = at - position_;
  position_ = at;
  scroll_ = {0, 0};
  GameObject* hit = ObjectUnderPoint(at);
  currentHit_ = hit;
  UpdateHover(hit);
  if (!down_ || !drag_) return;

  if (!dragging_) {
    Vector2 moved = at - pressPosition_;
    // With the default threshold of 10, a press at (100, 100) moved to (106, 108) has gone exactly
    // 10 and starts the drag.
    if (moved.Length() < dragThreshold) return;
    dragging_ = true;
    // Once a drag starts, no click follows, even if the release is over the same object.
    eligibleForClick_ = false;
    PointerEventData d = Data();
    Execute<IBeginDragHandler>(drag_.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // A drag taken by another object (the scroll view around a button) cancels the press.
    if (press_ && press_.get() != drag_.get()) {
      Ref<GameObject> was = press_;
      // Cleared before the snapshot, so this OnPointerUp sees a null pointerPress, and the later
      // release does not send a second one.
      press_ = rawPress_ = nullptr;
      PointerEventData ud = Data();
      Execute<IPointerUpHandler>(was.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(ud); });
    }
  }
  // Checked again since OnBeginDrag may have ended the drag or destroyed its object. The move that
  // starts a drag also delivers its first OnDrag.
  if (dragging_ && drag_) {
    PointerEventData d = Data();
    Execute<IDragHandler>(drag_.get(), [&](IDragHandler& h) { h.OnDrag(d); });
  }
}

void EventSystem::PointerUp(Vector2 at) {
  // Platforms report motion before the release; a bare release at a new point moves first.
  if (!(at == position_)) PointerMove(at);
  delta_ = {0, 0};
  GameObject* hit = ObjectUnderPoint(at);
  currentHit_ = hit;
  Ref<GameObject> hitRef(hit);

  PointerEventData d = Data();
  Ref<GameObject> press = press_;
  if (press) Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (!hitRef) hit = nullptr;
  // Compares handlers, not hit graphics: pressing a button's label and releasing on its background
  // still clicks, as both lead up to the button.
  GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
  if (press && press.get() == clickHandler && eligibleForClick_) {
    PointerEventData cd = Data();
    Execute<IPointerClickHandler>(press.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(cd); });
  }
  if (drag_ && dragging_) {
    PointerEventData ed = Data();
    // The snapshot already reports the drag as over, while dragging_ itself is cleared only after
    // the handler returns.
    ed.dragging = false;
    Execute<IEndDragHandler>(drag_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(ed); });
  }
  down_ = false;
  dragging_ = false;
  eligibleForClick_ = false;
  press_ = rawPress_ = drag_ = nullptr;
  // A finger leaves the screen: nothing stays hovered (highlight off until the next move).
  UpdateHover(nullptr);
}

void EventSystem::Wheel(Vector2 at, Vector2 amount) {
  delta_ = at - position_;
  position_ = at;
  GameObject* hit = ObjectUnderPoint(at);
  currentHit_ = hit;
  UpdateHover(hit);
  // Set after UpdateHover and cleared at the end, so only OnScroll sees the wheel amount.
  scroll_ = amount;
  PointerEventData d = Data();
  ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
  scroll_ = {0, 0};
}

}  // namespace engine
