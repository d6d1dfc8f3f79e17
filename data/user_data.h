// The signed-in player's state as the server last reported it. One instance
// lives in the game root object for the whole run; the lists are replaced
// wholesale from server responses (the list objects themselves stay, so a
// holder of a reference sees the new content).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/chara_battle_param.h"
#include "net/records/response_records.h"

namespace Zenfold {

class UserData {
 public:
  std::vector<WeaponResponseData> weaponUserDatas;      // every weapon owned
  std::vector<ArmorResponseData> armorUserDatas;        // every armour piece owned
  std::vector<ItemResponseData> materialUserDatas;      // owned materials only (type Material)
  std::vector<RaidResponseData> raidListData;           // open raids, by startDateTime text
  std::vector<RaidResponseData> participatingRaidData;  // joined raids, waiting or running
  std::vector<GetEndRaidListApiResponse::EndRaidResponseData> endRaidListData;  // ended, not collected

  const std::string& NotificaionText() const { return notificaionText_; }
  void SetNotificaionText(std::string text) { notificaionText_ = std::move(text); }
  const std::string& UserName() const { return userName_; }
  void SetUserName(std::string name) { userName_ = std::move(name); }

  // The game root's instance; null while no game root exists.
  static UserData* Current();

  // A new, empty record; the per-character model is not used, so `id` is ignored.
  CharaBattleParam GetCharaBattleParam(std::int32_t id) const;

 private:
  std::string notificaionText_;
  std::string userName_;
};

// Records of a per-character model that the game does not use; they carry no
// behaviour (CharaUserData is in data/chara_battle_param.h).
struct ItemUserData : ItemResponseData {};
struct RaidUserData : ItemResponseData {};

}  // namespace Zenfold
