/*
 * Passes the ranking popup's parts and the scene controller to the ComponentRegistry;
 * RegisterScreenComponents calls this behind its run-once guard.
 */
#include "screens/ranking/register_ranking.h"

#include "engine/template.h"
#include "screens/ranking/ranking_scene.h"
#include "screens/ranking/ui_ranking_list.h"

namespace Molvex {

void RegisterRankingScreenComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UiRankingListPlate>();
  ComponentRegistry::Register<UiRankingListCtrl>();
  ComponentRegistry::Register<UiRankingList>();
  ComponentRegistry::Register<RankingScene>();
}

}  // namespace Molvex
