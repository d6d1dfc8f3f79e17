/*
 * Wires a group of buttons to one callback that receives the pressed position. Setup gathers and
 * hooks the buttons once, from Awake or the first SetInputState, and OnPress passes a press on
 * while the state is normal.
 */
#include "ui/ui_input.h"

#include "engine/template.h"

namespace Zenfold {

void UiInput::Setup() {
  // A second pass would add a second listener to each button and report presses twice.
  if (isAlreadySetup) return;
  isAlreadySetup = true;
  if (buttons.empty())
    for (engine::Button* b : gameObject()->GetComponentsInChildren<engine::Button>(true)) buttons.emplace_back(b);
  for (size_t i = 0; i < buttons.size(); ++i) {
    engine::Button* b = buttons[i].get();
    // An empty entry is skipped but keeps its place, so later buttons report their authored
    // positions.
    if (!b) continue;
    int index = static_cast<int>(i);
    b->onClick.AddListener([this, index] { OnPress(index); });
  }
  scrollView = gameObject()->GetComponentInChildren<engine::ScrollRect>(false);
}

void UiInput::OnPress(int index) {
  if (inputState != INPUT_STATE::BUTTTON_STATE_NORMAL || !buttonCallback) return;
  // The callback may replace itself (a popup reopening); call a copy.
  auto callback = buttonCallback;
  callback(index);
}

void UiInput::SetInputState(INPUT_STATE state) {
  Setup();
  inputState = state;
  const bool usable = state == INPUT_STATE::BUTTTON_STATE_NORMAL;
  if (scrollView) scrollView->SetEnabled(usable);
  for (auto& b : buttons)
    if (b) b->SetInteractable(usable);
}

void UiInput::OnDestroy() {
  buttons.clear();
  scrollView = nullptr;
}

void UiInput::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("buttons")) {
    buttons.clear();
    for (engine::GameObject* o : f.Objects("buttons")) {
      engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
      if (o && !b) f.Warn("buttons", ("names an object without a Button: " + o->name()).c_str());
      buttons.emplace_back(b);
    }
  }
}

}  // namespace Zenfold
