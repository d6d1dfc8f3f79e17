#include "ui/ui_popup_text_scroll.h"

#include <algorithm>
#include <string>

#include "engine/template.h"

namespace Zenfold {

void UiPopupTextScroll::Deserialize(const engine::TemplateFields& f) {
  drawingText = f.ComponentOf<engine::Text>("drawingText");
}

void UiPopupTextScroll::CastData(const UiObject& data) {
  const std::string* text = std::any_cast<std::string>(&data);
  if (text && !text->empty())
    if (engine::Text* label = drawingText.get()) label->SetText(*text);
}

void UiPopupTextScroll::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  // Each opening starts at the top of the text.
  if (engine::Text* label = drawingText.get()) FitScrollToText(*label);
}

void UiPopupTextScroll::FitScrollToText(engine::Text& label) {
  auto* scroll = label.gameObject()->GetComponentInParent<engine::ScrollRect>();
  if (!scroll) return;
  if (engine::GameObject* content = scroll->content()) {
    // The content is anchored to the top of the view; the label fills it with
    // a margin, which stays as it is.
    auto& t = content->transform();
    const float margin = t.Size().y - label.transform().Size().y;
    const float view = scroll->viewport()->transform().Size().y;
    t.sizeDelta.y = std::max(label.PreferredHeight() + margin, view);
  }
  scroll->StopMovement();
  scroll->SetVerticalNormalizedPosition(1.f);
}

}  // namespace Zenfold
