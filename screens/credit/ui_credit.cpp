#include "screens/credit/ui_credit.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "screens/credit/credit_list.h"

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
      if (GoNextSceneCallback) GoNextSceneCallback();
    });
}

void UiCredit::StartUiCommon() {
  engine::Text* label = creditText.get();
  if (!label) return;
  std::vector<CreditSection> sections;
  std::string why;
  auto asset = engine::Resources::Load<engine::JsonAsset>(creditList);
  if (asset && !CreditList::Parse(asset->json(), sections, why))
    engine::LogWarning("credits: ", creditList, ": ", why);
  label->SetText(CreditList::Text(sections));

  // The content grows with the text (keeping its margin), and every opening starts at the top.
  if (auto* scroll = label->gameObject()->GetComponentInParent<engine::ScrollRect>()) {
    if (engine::GameObject* content = scroll->content()) {
      auto& t = content->transform();
      const float margin = t.Size().y - label->transform().Size().y;
      const float view = scroll->viewport()->transform().Size().y;
      t.sizeDelta.y = std::max(label->PreferredHeight() + margin, view);
    }
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1.f);
  }
}

}  // namespace Molvex
