// One plate of the ranking: a character's name with its rank, and its points.
#pragma once

#include <string>

#include "engine/text.h"
#include "ui/ui_list_plate_base.h"

namespace Molvex {

class UiRankingListPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(UiRankingListPlate)
 public:
  engine::Ref<engine::Text> charaNameAndRankText, ptText;

  void SetupRankingPlate(const std::string& charaNameAndRankStr, const std::string& ptTextStr);
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Molvex
