/*
 * Asks the player for a line of text and hands it to DecideCallback if its length is allowed, or
 * else the reason to ErrorCallback. The button and the Return key share OnDecide, which does not
 * close the popup itself; that is left to the callbacks.
 */
#include "ui/ui_popup_input_text.h"

#include <string>

#include "engine/template.h"
#include "engine/text.h"

namespace Zenfold {

void UiPopupInputText::Deserialize(const engine::TemplateFields& f) {
  textInputField = f.ComponentOf<engine::InputField>("textInputField");
  decideInputText = f.ComponentOf<engine::Button>("decideInputText");
}

void UiPopupInputText::Awake() {
  UiPopupBase::Awake();
  if (engine::Button* decide = decideInputText.get()) decideListener_ = decide->onClick.AddListener([this] { OnDecide(); });
  // Return in the field decides as the button does.
  if (engine::InputField* field = textInputField.get())
    submitListener_ = field->onSubmit.AddListener([this](const std::string&) { OnDecide(); });
}

void UiPopupInputText::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  if (engine::InputField* field = textInputField.get()) {
    // Clears what was typed the last time this instance was open.
    field->SetText("");
    // The empty field tells the limit before the player types.
    if (auto* hint = dynamic_cast<engine::Text*>(field->placeholder()))
      hint->SetText(std::to_string(MaxTextStringNum) + "文字まで");
  }
}

UiPopupInputText::InputTextErrorStatus UiPopupInputText::Validate(const std::string& text) {
  if (text.empty()) return InputTextErrorStatus::Empty;
  // Length is counted in UTF-16 units, so an emoji outside the basic plane counts as two.
  const int length = engine::Utf16Length(text);
  if (length < MinTextStringNum) return InputTextErrorStatus::NotEnoughText;
  if (length > MaxTextStringNum) return InputTextErrorStatus::OverText;
  // Max doubles as the "no error" result that OnDecide tests for.
  return InputTextErrorStatus::Max;
}

void UiPopupInputText::OnDecide() {
  const std::string text = textInputField ? textInputField->text() : std::string();
  const InputTextErrorStatus status = Validate(text);
  if (status == InputTextErrorStatus::Max) {
    // The callback is copied first, so it may replace DecideCallback while it runs.
    if (auto decide = DecideCallback) decide(text);
  } else if (auto error = ErrorCallback) {
    error(status);
  }
}

}  // namespace Zenfold
