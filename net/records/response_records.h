// Response records and the nested item records the client keeps as its data
// model. Keys are the field names; base fields come first on the wire.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records/json_fields.h"

namespace Zenfold {

// Base of every response. `result` 1 marks an error record (read only from
// failure bodies); `code` is a ServerResponceErrorCode; `message` is shown as is.
struct ResponseBase {
  std::int32_t result = 0;
  std::int32_t code = 0;
  std::string message;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("result", r.result);
    v("code", r.code);
    v("message", r.message);
  }
};

// Common part of an owned weapon or armour piece.
struct EquipResponseDataBase {
  // One material the next enhancement consumes.
  struct ResponseMaterialData {
    std::int32_t materialId = 0;
    std::int32_t materialNum = 0;  // amount needed
    std::string materialName;
    std::string materialResourceId;
    std::string materialDescription;
    std::string resourceId;

    template <class R, class V>
    static void Fields(R& r, V&& v) {
      v("materialId", r.materialId);
      v("materialNum", r.materialNum);
      v("materialName", r.materialName);
      v("materialResourceId", r.materialResourceId);
      v("materialDescription", r.materialDescription);
      v("resourceId", r.resourceId);
    }
  };

  std::string name;
  std::int32_t enhancement = 0;  // enhancements done so far
  std::int32_t enhanceMax = 0;   // 0 or less: cannot be enhanced
  std::int32_t hp = 0;
  std::int32_t attack = 0;
  std::int32_t defense = 0;
  std::int32_t speed = 0;
  std::int32_t attribute = 0;  // CharaAttr
  bool equipped = false;
  std::string resourceId;
  std::vector<ResponseMaterialData> materials;  // for the next enhancement

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("name", r.name);
    v("enhancement", r.enhancement);
    v("enhanceMax", r.enhanceMax);
    v("hp", r.hp);
    v("attack", r.attack);
    v("defense", r.defense);
    v("speed", r.speed);
    v("attribute", r.attribute);
    v("equipped", r.equipped);
    v("resourceId", r.resourceId);
    v("materials", r.materials);
  }
};

struct WeaponResponseData : EquipResponseDataBase {
  std::int32_t weaponId = 0;
  std::int32_t criticalRate = 0;  // percent

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    EquipResponseDataBase::Fields(r, v);
    v("weaponId", r.weaponId);
    v("criticalRate", r.criticalRate);
  }
};

struct ArmorResponseData : EquipResponseDataBase {
  std::int32_t armorId = 0;
  std::int32_t type = 0;  // ArmorType: 1 head, 2 arm, 3 body, 4 leg

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    EquipResponseDataBase::Fields(r, v);
    v("armorId", r.armorId);
    v("type", r.type);
  }
};

struct ItemResponseData {
  std::int32_t itemId = 0;
  std::string name;
  std::int32_t type = 0;  // ItemType; 3 = material
  std::string resourceId;
  std::int32_t num = 0;  // amount owned
  std::string description;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("itemId", r.itemId);
    v("name", r.name);
    v("type", r.type);
    v("resourceId", r.resourceId);
    v("num", r.num);
    v("description", r.description);
  }
};

// One entry of a raid's reward table. `rank` is the first placing the entry
// applies to; the last entry (highest rank) is the participation reward.
struct RewardResponseData {
  std::int32_t itemId = 0;
  std::string name;
  std::int32_t type = 0;  // ItemType
  std::int32_t rank = 0;
  std::int32_t num = 0;
  std::string description;
  std::string resourceId;
  std::int32_t attribute = 0;  // CharaAttr

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("itemId", r.itemId);
    v("name", r.name);
    v("type", r.type);
    v("rank", r.rank);
    v("num", r.num);
    v("description", r.description);
    v("resourceId", r.resourceId);
    v("attribute", r.attribute);
  }
};

struct RaidResponseData {
  std::int32_t raidId = 0;
  std::string name;
  std::int32_t enemyId = 0;
  std::string enemyName;
  std::int32_t enemyAttr = 0;  // CharaAttr
  std::int32_t enemyLevel = 0;
  std::int32_t enemyHp = 0;
  std::string startDateTime;  // "yyyy/MM/dd HH:mm:ss": its text order is its time order
  std::int32_t rank = 0;
  std::string resourceId;  // for the replay: the boss's animation id in decimal
  std::vector<RewardResponseData> rewards;

  // A new list of `rewards` ordered by `rank`, equal ranks keeping their order.
  std::vector<RewardResponseData> SortedRewards() const;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("raidId", r.raidId);
    v("name", r.name);
    v("enemyId", r.enemyId);
    v("enemyName", r.enemyName);
    v("enemyAttr", r.enemyAttr);
    v("enemyLevel", r.enemyLevel);
    v("enemyHp", r.enemyHp);
    v("startDateTime", r.startDateTime);
    v("rank", r.rank);
    v("resourceId", r.resourceId);
    v("rewards", r.rewards);
  }
};

struct RegisterUserApiResponse : ResponseBase {
  std::string userId;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("userId", r.userId);
  }
};

struct LoginApiResponse : ResponseBase {
  std::string userName;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("userName", r.userName);
  }
};

struct GetEquipListApiResponse : ResponseBase {
  std::vector<WeaponResponseData> weapons;
  std::vector<ArmorResponseData> armors;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("weapons", r.weapons);
    v("armors", r.armors);
  }
};

struct EquipWeaponApiResponse : ResponseBase {};
struct EquipArmorApiResponse : ResponseBase {};
struct ParticipateRaidApiResponse : ResponseBase {};
struct CancelRaidResponce : ResponseBase {};

struct EnhanceWeaponApiResponse : ResponseBase {
  bool isSuccess = false;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("isSuccess", r.isSuccess);
  }
};

struct EnhanceArmorApiResponse : ResponseBase {
  bool isSuccess = false;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("isSuccess", r.isSuccess);
  }
};

struct GetItemListApiResponse : ResponseBase {
  std::vector<ItemResponseData> items;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("items", r.items);
  }
};

// Raids open for entry.
struct GetRaidListApiResponse : ResponseBase {
  std::vector<RaidResponseData> raids;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("raids", r.raids);
  }
};

// Raids the player has joined that have not ended.
struct GetBattleRaidListApiResponse : ResponseBase {
  std::vector<RaidResponseData> raids;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("raids", r.raids);
  }
};

// Ended raids of the player, not yet collected, each with its battle.
struct GetEndRaidListApiResponse : ResponseBase {
  // One step of a battle: who acts (`type`, a CommandType), the damage dealt
  // (`param`) and the kind of hit (`action`, an ActionType).
  struct RaidHistoryResponseData {
    std::int32_t type = 0;
    std::int32_t param = 0;
    std::int32_t action = 0;

    template <class R, class V>
    static void Fields(R& r, V&& v) {
      v("type", r.type);
      v("param", r.param);
      v("action", r.action);
    }
  };
  struct BattleHistoryResponseData : RaidHistoryResponseData {};

  struct EndRaidResponseData : RaidResponseData {
    bool isSuccess = false;
    std::int32_t hp = 0;  // the player's HP at the start of the battle
    WeaponResponseData weapon;
    std::vector<ArmorResponseData> armors;
    std::vector<RaidHistoryResponseData> history;  // the battle, in order

    template <class R, class V>
    static void Fields(R& r, V&& v) {
      RaidResponseData::Fields(r, v);
      v("isSuccess", r.isSuccess);
      v("hp", r.hp);
      v("weapon", r.weapon);
      v("armors", r.armors);
      v("history", r.history);
    }
  };

  std::vector<EndRaidResponseData> raids;
  std::vector<WeaponResponseData> weapon;
  std::vector<ArmorResponseData> armors;
  std::vector<BattleHistoryResponseData> history;
  std::vector<RewardResponseData> rewards;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("raids", r.raids);
    v("weapon", r.weapon);
    v("armors", r.armors);
    v("history", r.history);
    v("rewards", r.rewards);
  }
};

struct GetRewardApiResponse : ResponseBase {
  // An owned piece of equipment that arrived as materials instead.
  struct RewardItemtoMaterialConvertData {
    std::string beforeConvertMaterialName;
    std::string afterConvertMaterialName;
    std::int32_t converMaterialNum = 0;

    template <class R, class V>
    static void Fields(R& r, V&& v) {
      v("beforeConvertMaterialName", r.beforeConvertMaterialName);
      v("afterConvertMaterialName", r.afterConvertMaterialName);
      v("converMaterialNum", r.converMaterialNum);
    }
  };

  std::vector<RewardResponseData> rewardItems;
  std::vector<RewardItemtoMaterialConvertData> convertItems;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("rewardItems", r.rewardItems);
    v("convertItems", r.convertItems);
  }
};

struct GetNotificaionTextResponse : ResponseBase {
  std::string notificationText;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    ResponseBase::Fields(r, v);
    v("notificationText", r.notificationText);
  }
};

}  // namespace Zenfold
