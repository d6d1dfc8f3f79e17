// Request records: the JSON bodies the client posts. Every field is written,
// also when a text is empty.
#pragma once

#include <cstdint>
#include <string>

#include "net/records/json_fields.h"

namespace Zenfold {

struct RegisterUserApiRequest {
  std::string uniqueId;  // the device's unique identifier
  std::string userName;  // the chosen display name

  // R is deduced from the argument, so the same list of fields fits a const record as well as a
  // mutable one. The key strings are the JSON names and must stay as they are even if a member is
  // renamed.
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("uniqueId", r.uniqueId);
    v("userName", r.userName);
  }
};

struct LoginApiRequest {
  std::string uniqueId;
  // The same key that RegisterUserApiResponse brings back after registration.
  std::string userId;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("uniqueId", r.uniqueId);
    v("userId", r.userId);
  }
};

struct EquipWeaponApiRequest {
  // Starts at 0 so that a request nobody filled in still has a defined value to write.
  std::int32_t weaponId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("weaponId", r.weaponId); }
};

struct EquipArmorApiRequest {
  std::int32_t armorId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("armorId", r.armorId); }
};

// The body has the same shape as EquipWeaponApiRequest; the ApiId passed with the call, not the
// body, tells the two operations apart.
struct EnhanceWeaponApiRequest {
  std::int32_t weaponId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("weaponId", r.weaponId); }
};

struct EnhanceArmorApiRequest {
  std::int32_t armorId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("armorId", r.armorId); }
};

struct ParticipateRaidApiRequest {
  std::int32_t raidId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("raidId", r.raidId); }
};

struct GetRewardApiRequest {
  // BattleResultScene copies this from the raid it shows and sends 0 when it holds none.
  std::int32_t raidId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("raidId", r.raidId); }
};

struct CancelRaidApiRequest {
  std::int32_t raidId = 0;
  template <class R, class V>
  static void Fields(R& r, V&& v) { v("raidId", r.raidId); }
};

// The list APIs take no body; these exist so every API has a request type.
struct EmptyApiRequest {
  template <class R, class V>
  static void Fields(R&, V&&) {}
};
// Each of these is a distinct type that inherits the empty Fields, so visiting one yields no keys.
// A list API that gains a parameter needs its own Fields here, which then hides the inherited one.
struct GetEquipListApiRequest : EmptyApiRequest {};
struct GetItemListApiRequest : EmptyApiRequest {};
struct GetRaidListApiRequest : EmptyApiRequest {};
struct GetBattleRaidListApiRequest : EmptyApiRequest {};
struct GetEndRaidListApiRequest : EmptyApiRequest {};
struct GetNotificaionTextRequest : EmptyApiRequest {};

// Uses the same two key names as ResponseMaterialData on the response side, so an id and amount
// read there can be written here unchanged.
struct RequestMaterialData {
  std::int32_t materialId = 0;
  std::int32_t materialNum = 0;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("materialId", r.materialId);
    v("materialNum", r.materialNum);
  }
};

}  // namespace Zenfold
