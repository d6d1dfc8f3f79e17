// The credit screen: a full screen over the home screens listing what the game
// is made with and their licences, scrolling when the list is longer than the
// view. Its button hands over to the credit scene, which returns to the
// equipment scene. The list is the JSON asset named by "creditList".
#pragma once

#include <functional>
#include <string>

#include "engine/text.h"
#include "engine/widgets.h"
#include "ui/ui_base.h"

namespace Molvex {

class UiCredit : public Zenfold::UiBase {
  ENGINE_COMPONENT(UiCredit)
 public:
  engine::Ref<engine::Button> goNext;
  engine::Ref<engine::Text> creditText;
  std::string creditList = "UI/CreditList";
  // Set by the credit scene; a press without it does nothing.
  std::function<void()> GoNextSceneCallback;

  // Shows the list from its top. A list that cannot be read leaves the text
  // empty (with one warning); the button still leads back.
  void StartUiCommon() override;
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
};

}  // namespace Molvex
