/*
 * Binds the plate's two text widgets from the template and writes both strings unchanged; a widget
 * that does not resolve is skipped, so either may be missing.
 */
#include "screens/ranking/ui_ranking_list_plate.h"

#include "engine/template.h"

namespace Molvex {

void UiRankingListPlate::Deserialize(const engine::TemplateFields& f) {
  charaNameAndRankText = f.ComponentOf<engine::Text>("charaNameAndRankText");
  ptText = f.ComponentOf<engine::Text>("ptText");
}

void UiRankingListPlate::SetupRankingPlate(const std::string& charaNameAndRankStr, const std::string& ptTextStr) {
  if (auto* t = charaNameAndRankText.get()) t->SetText(charaNameAndRankStr);
  if (auto* t = ptText.get()) t->SetText(ptTextStr);
}

}  // namespace Molvex
