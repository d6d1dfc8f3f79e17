/*
 * Loads the credits asset at each start, turns it into text through CreditList and fits the scroll
 * view to it.
 */
#include "screens/credit/ui_credit.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "screens/credit/credit_list.h"
#include "ui/ui_popup_text_scroll.h"

namespace Molvex {

void UiCredit::Deserialize(const engine::TemplateFields& f) {
  goNext = f.ComponentOf<engine::Button>("goNext");
  creditText = f.ComponentOf<engine::Text>("creditText");
  f.Read("creditList", creditList);
}

void UiCredit::Awake() {
  UiBase::Awake();
  if (auto* button = goNext.get())
    button->onClick.AddListener([this] {
      // Tested at the press, because the scene sets the callback only after the screen has been
      // opened.
      if (GoNextSceneCallback) GoNextSceneCallback();
    });
}

void UiCredit::StartUiCommon() {
  engine::Text* label = creditText.get();
  if (!label) return;
  std::vector<CreditSection> sections;
  std::string why;
  auto asset = engine::Resources::Load<engine::JsonAsset>(creditList);
  // A failed Parse leaves `sections` empty, and so does a missing asset, which skips this step;
  // the label is then cleared instead of keeping older text.
  if (asset && !CreditList::Parse(asset->json(), sections, why))
    engine::LogWarning("credits: ", creditList, ": ", why);
  // The text must be in place before the scroll view is fitted to it below.
  label->SetText(CreditList::Text(sections));

  // Every opening starts at the top of the list.
  Zenfold::UiPopupTextScroll::FitScrollToText(*label);
}

}  // namespace Molvex
