// The text-input popup: a name of MinTextStringNum to MaxTextStringNum UTF-16
// code units. It stays open after a decision; the opener closes it once the
// text has been accepted. Return in the field decides as the button does; the
// empty field shows the limit ("6文字まで").
#pragma once

#include <functional>
#include <string>

#include "engine/widgets.h"
#include "ui/ui_popup_base.h"

namespace Zenfold {

class UiPopupInputText : public UiPopupBase {
  ENGINE_COMPONENT(UiPopupInputText)
 public:
  enum class InputTextErrorStatus { NotEnoughText = 0, OverText = 1, Empty = 2, Max = 3 };
  static inline int MinTextStringNum = 1;
  static inline int MaxTextStringNum = 6;

  engine::Ref<engine::InputField> textInputField;
  engine::Ref<engine::Button> decideInputText;
  std::function<void(InputTextErrorStatus)> ErrorCallback;
  std::function<void(const std::string&)> DecideCallback;

  // The decision rule: the error for `text`, or Max when it is accepted.
  static InputTextErrorStatus Validate(const std::string& text);

  void StartUiCommon() override;
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  void OnDecide();
  int decideListener_ = 0;
  int submitListener_ = 0;
};

}  // namespace Zenfold
