// The kinds of screen. A value's name is the key of its configuration row and
// the last part of its template path; it also names each pooled instance's root.
#pragma once

#include <string>

namespace Zenfold {

enum class UI_ID {
  None = -1,
  Ui_BlackPlate = 0,
  Ui_Connecting = 1,
  Ui_Loading = 2,
  Ui_Popup = 3,
  Ui_PopupImage = 4,
  Ui_PopupInputText = 5,
  Ui_PopupTextScroll = 6,
  Ui_BattleResult = 7,
  Ui_CharaEquip = 8,
  Ui_CharaTop = 9,
  Ui_Credit = 10,
  Ui_Header = 11,
  Ui_ItemDetail = 12,
  Ui_ItemList = 13,
  Ui_Option = 14,
  Ui_RaidDetail = 15,
  Ui_RankingList = 16,
  Ui_SelectBoss = 17,
  Ui_Title = 18,
  Max = 19,
};

inline constexpr int kUiIdCount = static_cast<int>(UI_ID::Max);

// "Ui_Popup" for UI_ID::Ui_Popup, "None", "Max"; the number as text otherwise.
std::string UiIdName(UI_ID id);
// False when no value has that name.
bool UiIdFromName(const std::string& name, UI_ID& out);

}  // namespace Zenfold
