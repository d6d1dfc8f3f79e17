// UI widgets: button, toggle, slider, scroll view and input field. They react to
// the event system (ui_events.h) only; nothing calls their handlers directly.
//
// Authored fields (object templates): every widget reads "interactable",
// "targetGraphic" (object path; the graphic tinted by state) and "colors"
// ({"normal", "highlighted", "pressed", "disabled"} colours, multiplied into the
// target graphic's own colour). Widget-specific fields are listed per class.
#pragma once

#include <string>

#include "engine/render.h"
#include "engine/text.h"
#include "engine/ui_events.h"

namespace engine {

struct ColorBlock {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Interactable state and colour tint shared by the widgets.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // The graphic tinted by state; by default the first graphic on the same object.
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g);
  ColorBlock colors;
  State state() const;
  // Usable now: interactable, active and enabled.
  bool IsInteractable() const;

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void Deserialize(const TemplateFields& f) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Applies the tint of the current state to the target graphic.
  void ApplyTint();

  bool pointerDown_ = false;
  bool pointerInside_ = false;

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  // The graphic's own colour, and the colour this widget last gave it: a change
  // by someone else becomes the new base colour.
  Color baseColor_;
  Color applied_{-1, -1, -1, -1};
};

// Fields: "onClick" is code-only.
class Button : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Button)
 public:
  UiEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
};

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
// Fields: "allowSwitchOff".
class ToggleGroup : public Component {
  ENGINE_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // Turns the others off when `t` comes on.
  void NotifyOn(Toggle* t);
  bool AnyOn() const;
  int CountOn() const;
  Toggle* ActiveToggle() const;
  void Deserialize(const TemplateFields& f) override;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

// Fields: "isOn", "graphic" (object shown while on), "group" (object with a ToggleGroup).
class Toggle : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Toggle)
 public:
  UiEvent<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);              // notifies when it changes
  void SetIsOnWithoutNotify(bool on);
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(const PointerEventData&) override;
  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

// Fields: "minValue", "maxValue", "value", "wholeNumbers", "direction"
// ("LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"), "fillRect" and
// "handleRect" (object paths). The fill spans from the start to the value inside
// its parent; the handle sits at the value inside its parent.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  ENGINE_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  float value() const { return value_; }
  void SetValue(float v);             // clamped (and rounded with wholeNumbers); notifies on change
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  Direction direction = Direction::LeftToRight;
  GameObject* fillRect() const { return fill_.get(); }
  GameObject* handleRect() const { return handle_.get(); }
  void SetFillRect(GameObject* o) { fill_ = o; UpdateVisuals(); }
  void SetHandleRect(GameObject* o) { handle_ = o; UpdateVisuals(); }

  void OnPointerDown(const PointerEventData&) override;
  void OnInitializePotentialDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(Vector2 pointer);
  float ClampValue(float v) const;
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  bool Vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Ref<GameObject> fill_, handle_;
  Vector2 handleGrabOffset_{0, 0};
};

// A scroll view: `content` moves inside `viewport` (the view's own object when
// not set; give the viewport a RectMask to clip). Dragging moves the content,
// releasing keeps its speed and slows down (inertia, decelerationRate per
// second); Elastic lets it be pulled past the edges and springs back, Clamped
// stops at the edges. Positions follow the content's anchoredPosition (y down).
// normalizedPosition: x 0 = left edge shown, 1 = right edge; y 1 = top shown,
// 0 = bottom shown. A content smaller than the view counts as aligned at its pivot.
// Fields: "content", "viewport", "horizontal", "vertical", "movementType"
// ("Unrestricted", "Elastic", "Clamped"), "elasticity", "inertia",
// "decelerationRate", "scrollSensitivity".
class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
  ENGINE_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  GameObject* content() const { return content_.get(); }
  void SetContent(GameObject* o) { content_ = o; }
  GameObject* viewport() const { return viewport_ ? viewport_.get() : gameObject(); }
  void SetViewport(GameObject* o) { viewport_ = o; }
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;          // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of speed kept after one second
  float scrollSensitivity = 60.f;   // design pixels per wheel notch
  UiEvent<Vector2> onValueChanged;  // normalizedPosition, after the content moved

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float v);

  void OnInitializePotentialDrag(const PointerEventData&) override;
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnEndDrag(const PointerEventData&) override;
  void OnScroll(const PointerEventData&) override;
  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds { float min[2]; float max[2]; };
  bool UpdateBounds(Bounds& view, Bounds& content) const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 pos);
  void SetNormalized(float v, int axis);
  float Normalized(int axis);
  Vector2 ParentScale() const;

  Ref<GameObject> content_, viewport_;
  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStart_, contentStart_;
  Vector2 prevPosition_{NAN, NAN};
  Bounds prevView_{}, prevContent_{};
};

// A single-line (or multi-line) text field. A tap focuses it: the platform's
// text input (and IME) turns on, a caret blinks, typed and composed text goes
// in at the caret. The IME's uncommitted composition shows underlined at the
// caret and is not part of `text` until committed. Backspace and Delete remove
// a whole code point; Left/Right/Home/End move the caret; Return ends editing on
// a single-line field; a tap elsewhere ends editing too, keeping a composition
// that was still open as typed text.
// characterLimit counts UTF-16 code units (0: none); input that would pass it
// is cut at a code point boundary. Control characters are dropped (and line
// breaks too on a single-line field). The label shows the text literally, never
// as markup.
// Fields: "textComponent" (object with a Text), "placeholder" (object with a
// Graphic, shown while empty), "text", "characterLimit", "multiLine",
// "readOnly", "caretColor", "caretWidth", "caretBlinkRate" (blinks per second).
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler, public ITextInputHandler {
  ENGINE_COMPONENT(InputField)
 public:
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  // Return in a single-line field: the player sends what he typed (after onEndEdit).
  UiEvent<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  void SetText(std::string text);             // applies the limit; notifies on change
  void SetTextWithoutNotify(std::string text);
  int characterLimit = 0;
  bool multiLine = false;
  bool readOnly = false;
  Color caretColor{0.1f, 0.1f, 0.15f, 1};
  float caretWidth = 3.f;
  float caretBlinkRate = 0.85f;
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);

  bool isFocused() const { return focused_; }
  // Focus from code (as a tap would) and back.
  void ActivateInputField();
  void DeactivateInputField();
  // Caret position in code points of `text`.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int pos);
  const std::string& compositionString() const { return composition_; }

  void OnPointerDown(const PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnTextEditing(const std::string& utf8, int cursor) override;
  void OnKeyDown(int key) override;
  void Deserialize(const TemplateFields& f) override;

  // Drawing of the caret and the composition underline (a child graphic does it).
  bool CaretVisibleNow() const;
  bool CaretRect(Rect& out);
  std::vector<Rect> CompositionUnderline();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Assign(std::string text, bool notify);
  void Insert(const std::string& utf8);
  void Changed(bool notify);
  void RefreshLabel();
  void EnsureCaretGraphic();
  std::string Filter(const std::string& utf8) const;

  std::string text_;
  std::string composition_;
  int compositionCursor_ = 0;
  int caret_ = 0;
  bool focused_ = false;
  double blinkStart_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<GameObject> caretObject_;
};

// Registers the widgets and the text component for templates (idempotent).
void RegisterWidgetTypes();

}  // namespace engine
