// The scrolling text popup: a long text (the server's notice) in a scroll view.
#pragma once

#include "engine/widgets.h"
#include "ui/ui_popup_base.h"

namespace Zenfold {

class UiPopupTextScroll : public UiPopupBase {
  ENGINE_COMPONENT(UiPopupTextScroll)
 public:
  // Grows the content of the scroll view above `label` to the text (never below
  // the view; the margin around the label stays) and shows it from its top.
  static void FitScrollToText(engine::Text& label);

  engine::Ref<engine::Text> drawingText;

  // A non-empty string becomes the text; anything else keeps the previous one.
  void CastData(const UiObject& data) override;
  void StartUiCommon() override;
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Zenfold
