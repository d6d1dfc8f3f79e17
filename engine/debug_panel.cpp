/*
 * Shows a full-screen overlay with a button for each named operation and runs the one that is
 * tapped. Open copies the operations into a new component before Build creates the objects, so the
 * list and its buttons share one index, which ButtonFor, ScrollIntoView and Run rely on. g_open
 * refers to the panel now shown and is what Close, IsOpen and Current read. Install adds a
 * per-frame check that turns key presses into Open or Close.
 */
#include "engine/debug_panel.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/text.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------- DebugOptions

void DebugOptions::Add(std::string name, std::function<void()> run) {
  // Replacing in place keeps names unique, which the lookups depend on because they stop at the
  // first match. Adding A, B and then A again leaves A, B with the newer function in A.
  for (Operation& op : operations_)
    if (op.name == name) {
      op.run = std::move(run);
      return;
    }
  operations_.push_back({std::move(name), std::move(run)});
}

bool DebugOptions::Remove(std::string_view name) {
  return std::erase_if(operations_, [name](const Operation& op) { return op.name == name; }) > 0;
}

const DebugOptions::Operation* DebugOptions::Find(std::string_view name) const {
  // The result points into the vector, so a later Add, Remove or Clear can leave it dangling.
  for (const Operation& op : operations_)
    if (op.name == name) return &op;
  return nullptr;
}

DebugOptions& DebugOptions::Shared() {
  static DebugOptions shared;
  return shared;
}

// ---------------------------------------------------------------- DebugPanel

namespace {

Ref<DebugPanel> g_open;
int g_keySystem = 0;

constexpr float kFrameWidth = 840;
constexpr float kPadding = 40;
constexpr float kHeaderHeight = 90;
constexpr float kButtonHeight = 140;
constexpr float kButtonGap = 24;

// A child laid out from its parent's top-left corner, in design pixels.
GameObject* Place(const char* name, GameObject* parent, Rect r) {
  GameObject* o = GameObject::Create(name, parent);
  Transform& t = o->transform();
  t.anchorMin = t.anchorMax = {0, 0};
  t.pivot = {0, 0};
  t.anchoredPosition = {r.x, r.y};
  t.sizeDelta = {r.w, r.h};
  return o;
}

Text* Label(GameObject* o, const std::string& text, int size, Color color) {
  auto* label = o->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(Text::Alignment::MiddleCenter);
  label->SetOverflow(Text::Overflow::Truncate);
  label->SetRichText(false);  // operation names are shown as they are
  label->color = color;
  label->raycastTarget = false;
  return label;
}

// Only key-down events count, otherwise pressing and releasing a key would toggle the panel twice.
bool IsPanelKey(const InputEvent& e) {
  if (e.type != InputEvent::Type::KeyDown) return false;
  if (e.key == DebugPanel::kKeyF12) return true;
  // A field that takes typing keeps its back-quote.
  return e.key == DebugPanel::kKeyBackquote && !Input::TextInputActive();
}

}  // namespace

GameObject* DebugPanel::Open(const DebugOptions* options) {
  Close();
  const DebugOptions& source = options ? *options : DebugOptions::Shared();
  GameObject* root = GameObject::Create(kObjectName);
  root->transform().StretchToParent();
  root->DontDestroyOnLoad();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kSortingOrder;
  auto* panel = root->AddComponent<DebugPanel>();
  // The copy must be in place before Build, which makes the buttons from operations_ and does not
  // look at the source.
  panel->operations_ = source.operations();
  panel->Build();
  g_open = panel;
  return root;
}

void DebugPanel::Close() {
  if (DebugPanel* panel = g_open.get()) GameObject::Destroy(panel->gameObject());
  g_open.reset();
}

bool DebugPanel::IsOpen() { return g_open.get() != nullptr; }

DebugPanel* DebugPanel::Current() { return g_open.get(); }

void DebugPanel::Install() {
  if (g_keySystem) return;
  // The log switch is read in every frame, not at installation, so changing it affects the keys at
  // once. Each matching event toggles on its own: F12 and back-quote pressed in one frame open the
  // panel and close it again.
  g_keySystem = World::Get().AddBeforeUpdate([] {
    if (!IsDebugLogEnabled()) return;
    for (const InputEvent& e : Input::Events())
      if (IsPanelKey(e)) {
        if (IsOpen()) Close();
        else Open();
      }
  });
}

void DebugPanel::Uninstall() {
  if (!g_keySystem) return;
  World::Get().RemoveSystem(g_keySystem);
  g_keySystem = 0;
}

GameObject* DebugPanel::ButtonFor(std::string_view name) const {
  for (size_t i = 0; i < operations_.size() && i < buttons_.size(); ++i)
    if (operations_[i].name == name) return buttons_[i].get();
  return nullptr;
}

bool DebugPanel::ScrollIntoView(std::string_view name) {
  for (size_t i = 0; i < operations_.size(); ++i) {
    if (operations_[i].name != name) continue;
    // How far the list can travel. Zero or less means there is nothing to scroll, and the division
    // below needs a positive span.
    const float span = listHeight_ - viewHeight_;
    if (span <= 0 || !scroll_) return true;  // the whole list is in view
    const float top = static_cast<float>(i) * (kButtonHeight + kButtonGap);
    // Aims the button's centre at the middle of the view, held between the two ends. With 20
    // operations the list is 20 * 140 + 19 * 24 = 3256 high; a view of 1000 leaves a span of 2256.
    // Index 10 starts at 1640, so the offset is 1640 + 70 - 500 = 1210 and the position about
    // 0.46. Index 0 gives -430, clamped to 0, which is position 1.
    const float offset = std::clamp(top + kButtonHeight / 2 - viewHeight_ / 2, 0.f, span);
    scroll_->StopMovement();
    scroll_->SetVerticalNormalizedPosition(1.f - offset / span);  // 1 is the top of the list
    return true;
  }
  return false;
}

void DebugPanel::Build() {
  GameObject* root = gameObject();

  // The plate takes every touch that misses the frame: nothing below reacts.
  GameObject* dim = GameObject::Create("Dim", root);
  dim->transform().StretchToParent();
  dim->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
  dim->AddComponent<Button>()->onClick.AddListener([self = Ref<DebugPanel>(this)] {
    if (self) GameObject::Destroy(self->gameObject());
  });

  const float count = static_cast<float>(operations_.size());
  // There is one gap less than there are buttons: three operations need 3 * 140 + 2 * 24 = 468.
  // With none the formula would give -24, so one row is reserved for the placeholder text.
  const float listHeight = operations_.empty() ? kButtonHeight : count * kButtonHeight + (count - 1) * kButtonGap;
  const float height = std::min(kPadding + kHeaderHeight + listHeight + kPadding, kDesignHeight - 2 * kPadding);
  GameObject* frame = GameObject::Create("Frame", root);
  Transform& ft = frame->transform();
  ft.sizeDelta = {kFrameWidth, height};
  frame->AddComponent<Image>()->color = {0.11f, 0.12f, 0.17f, 0.97f};

  const float inner = kFrameWidth - 2 * kPadding;
  Label(Place("Header", frame, {kPadding, kPadding, inner, kHeaderHeight}), "DEBUG", 44, {1, 0.82f, 0.3f, 1});

  // A list longer than the frame scrolls by drag and wheel and stops at both
  // ends. The clear plate behind the buttons takes drags that start between them.
  const float viewHeight = height - kPadding - kHeaderHeight - kPadding;
  GameObject* view = Place("Operations", frame, {kPadding, kPadding + kHeaderHeight, inner, viewHeight});
  view->AddComponent<Image>()->color = {0, 0, 0, 0};
  view->AddComponent<RectMask>();
  GameObject* list = Place("List", view, {0, 0, inner, listHeight});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->SetContent(list);
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll_ = Ref<ScrollRect>(scroll);
  viewHeight_ = viewHeight;
  listHeight_ = listHeight;

  if (operations_.empty())
    Label(Place("Empty", list, {0, 0, inner, kButtonHeight}), "(no operations)", 40, {0.7f, 0.7f, 0.75f, 1});

  for (size_t i = 0; i < operations_.size(); ++i) {
    const float y = static_cast<float>(i) * (kButtonHeight + kButtonGap);
    GameObject* b = Place(operations_[i].name.c_str(), list, {0, y, inner, kButtonHeight});
    b->AddComponent<Image>()->color = {0.27f, 0.34f, 0.5f, 1};
    b->AddComponent<Button>()->onClick.AddListener([self = Ref<DebugPanel>(this), i] {
      if (self) self->Run(i);
    });
    Label(Place("Label", b, {0, 0, inner, kButtonHeight}), operations_[i].name, 46, Color::White());
    buttons_.emplace_back(b);
  }
}

void DebugPanel::Run(size_t index) {
  // The operation runs from a copy: it may open another panel, which replaces this one.
  std::function<void()> run = operations_[index].run;
  // Fetched before the call because the operation may close this panel; the check afterwards keeps
  // it from being destroyed twice.
  GameObject* own = gameObject();
  if (run) run();
  if (!own->IsDestroyed()) GameObject::Destroy(own);
  // If the operation opened another panel, g_open already refers to that one and must be left
  // alone.
  if (g_open.get() == this) g_open.reset();
}

}  // namespace engine
