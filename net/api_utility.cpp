#include "net/api_utility.h"

#include <algorithm>
#include <memory>

#include "data/master/master_enums.h"
#include "data/user_data.h"
#include "net/api_client.h"
#include "net/records/response_records.h"
#include "ui/ui_utility.h"

namespace Zenfold {

namespace {

template <class T>
void Replace(std::vector<T>& list, const std::vector<T>& received) {
  list.clear();
  list.insert(list.end(), received.begin(), received.end());
}

template <class T>
using Store = void (*)(const T& response, UserData& data);

// Calls one API without a record and waits (once per frame) until its success
// callback has stored the data. The flag is shared: the callback may outlive
// a task whose owner was destroyed while the call was in flight.
template <class T>
engine::Task CallAndStore(ApiId api, Store<T> store) {
  auto done = std::make_shared<bool>(false);
  if (ApiClient* client = ApiClient::Instance()) {
    client->CallApi<T>(api, [done, store](const T& response) {
      if (UserData* data = UserData::Current()) store(response, *data);
      *done = true;
    });
  }
  auto arrived = [&done] { return *done; };
  co_await engine::WaitUntil(arrived);
}

void StoreEquipment(const GetEquipListApiResponse& response, UserData& data) {
  Replace(data.weaponUserDatas, response.weapons);
  Replace(data.armorUserDatas, response.armors);
}

void StoreMaterials(const GetItemListApiResponse& response, UserData& data) {
  data.materialUserDatas.clear();
  for (const ItemResponseData& item : response.items)
    if (item.type == static_cast<std::int32_t>(ItemType::Material)) data.materialUserDatas.push_back(item);
}

void StoreOpenRaids(const GetRaidListApiResponse& response, UserData& data) {
  Replace(data.raidListData, response.raids);
  std::stable_sort(data.raidListData.begin(), data.raidListData.end(),
                   [](const RaidResponseData& a, const RaidResponseData& b) { return a.startDateTime < b.startDateTime; });
}

void StoreJoinedRaids(const GetBattleRaidListApiResponse& response, UserData& data) {
  Replace(data.participatingRaidData, response.raids);
}

void StoreEndedRaids(const GetEndRaidListApiResponse& response, UserData& data) {
  Replace(data.endRaidListData, response.raids);
  if (auto* menu = dynamic_cast<EndRaidMarkView*>(UiUtility::GetUI(UI_ID::Ui_CharaTop)))
    menu->SetEnableEndRaidImage(!response.raids.empty());
}

void StoreNotice(const GetNotificaionTextResponse& response, UserData& data) {
  data.SetNotificaionText(response.notificationText);
}

}  // namespace

// Each call is named before it is awaited (no temporaries inside co_await).
engine::Task ApiUtility::CallApiUpdateItem() {
  engine::Task equipment = CallAndStore<GetEquipListApiResponse>(ApiId::getEquipList, StoreEquipment);
  co_await equipment;
  engine::Task items = CallAndStore<GetItemListApiResponse>(ApiId::getItemList, StoreMaterials);
  co_await items;
  // After both lists: a slot's plate counts the owned materials its next level needs.
  if (auto* slots = dynamic_cast<EquipSlotsView*>(UiUtility::GetUI(UI_ID::Ui_CharaEquip))) slots->SetupEquipPlate();
}

engine::Task ApiUtility::CallApiUpdateRaid() {
  engine::Task call = CallAndStore<GetRaidListApiResponse>(ApiId::getRaidList, StoreOpenRaids);
  co_await call;
}

engine::Task ApiUtility::CallApiUpdateBattleingRaid() {
  engine::Task call = CallAndStore<GetBattleRaidListApiResponse>(ApiId::getBattleRaidList, StoreJoinedRaids);
  co_await call;
}

engine::Task ApiUtility::CallApiUpdateEndRaid() {
  engine::Task call = CallAndStore<GetEndRaidListApiResponse>(ApiId::getEndRaidList, StoreEndedRaids);
  co_await call;
}

engine::Task ApiUtility::CallApiGetNotificaionText() {
  engine::Task call = CallAndStore<GetNotificaionTextResponse>(ApiId::getNotificatonText, StoreNotice);
  co_await call;
}

}  // namespace Zenfold
