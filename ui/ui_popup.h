// The message popup: a message with an optional title, an OK button and an
// optional No button. The one way the game tells or asks the player something.
#pragma once

#include <functional>
#include <string>

#include "engine/text.h"
#include "ui/ui_input.h"
#include "ui/ui_popup_base.h"

namespace Zenfold {

class UiPopup : public UiPopupBase {
  ENGINE_COMPONENT(UiPopup)
 public:
  // Not used by the button handler, which goes by position: 0 is OK, 1 is No.
  enum class ButtonType { No = 0, Ok = 1 };

  std::function<void()> okCallback, noCallback;
  engine::Ref<UiInput> inputButton;
  engine::Ref<engine::GameObject> titleFrameRoot;
  engine::Ref<engine::Text> uiTitleText, uiDetailText;
  engine::Ref<engine::GameObject> okTransform, noTransform;

  // OK and No. An empty title hides the title frame (its label keeps the old text).
  virtual void OpenPopup(std::function<void()> okCallback, std::function<void()> noCallback, const std::string& detailText,
                         const std::string& titleText);
  // OK only.
  virtual void OpenSimplePop(std::function<void()> okCallback, const std::string& detailText, const std::string& titleText);
  // The plate's tap; when it closed the popup, the No callback follows.
  void CloseButton() override;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  void OnButton(int index);
  void PlaceOk(bool alone);
  float okPairedX_ = 0;  // the OK button's authored place beside No
  bool okPlaceKnown_ = false;
};

}  // namespace Zenfold
