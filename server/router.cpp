#include "server/router.h"

#include <ctime>
#include <optional>
#include <stdexcept>

#include "engine/log.h"
#include "net/records/response_records.h"

namespace raid_server {

using namespace Zenfold;

namespace {

struct HandlerRow {
  ApiId id;
  ApiHandler handler;
  bool needsSession;
  ApiPreparation prepare = nullptr;
  // Writes only to the sessions held in memory, where they are (SessionBook):
  // then it does not go to the writer.
  bool sessionsOnly = false;
};

// getUserData and getRewardBoxList have catalogue ids but no caller and no records.
const HandlerRow kHandlers[] = {
    {ApiId::registeruser, &RegisterUser, false},
    {ApiId::login, &Login, false, &PrepareLogin, true},
    {ApiId::getEquipList, &GetEquipList, true},
    {ApiId::equipWeapon, &EquipWeapon, true},
    {ApiId::equipArmor, &EquipArmor, true},
    {ApiId::enhanceWeapon, &EnhanceWeapon, true},
    {ApiId::enhanceArmor, &EnhanceArmor, true},
    {ApiId::getItemList, &GetItemList, true},
    {ApiId::getRaidList, &GetRaidList, true},
    {ApiId::participateRaid, &ParticipateRaid, true},
    {ApiId::getBattleRaidList, &GetBattleRaidList, true},
    {ApiId::getEndRaidList, &GetEndRaidList, true},
    {ApiId::getReward, &GetReward, true},
    {ApiId::getNotificatonText, &GetNotificationText, true},
    {ApiId::cancelRaid, &CancelRaid, true},
};

}  // namespace

ApiReply ErrorReply(const ApiError& error) {
  ResponseBase body;
  body.result = 1;
  body.code = static_cast<std::int32_t>(error.Code());
  body.message = error.Message();
  ApiReply reply{error.Status(), ToJsonText(body), {}};
  reply.retryAfter = error.RetryAfter();
  return reply;
}

Router::Router(ServerState& state) : state_(state) {
  for (const HandlerRow& row : kHandlers) {
    const ApiMasterData* api = state.data.Master().GetApiData(static_cast<std::int32_t>(row.id));
    if (!api) throw std::runtime_error(std::string("master data has no catalogue row for ") + ApiIdName(row.id));
    std::string method = api->_httpMethod == HttpNethod::GET ? "GET" : "POST";
    // The list APIs (GET) only read; everything else may write.
    const bool added = routes_
                           .emplace(std::string(kBasePath) + api->_apiName,
                                    Route{row.id, row.handler, row.prepare, row.needsSession,
                                          api->_httpMethod == HttpNethod::GET, row.sessionsOnly, std::move(method)})
                           .second;
    if (!added) throw std::runtime_error(std::string("master data gives two APIs the path of ") + ApiIdName(row.id));
  }
}

bool Router::PrepareWrite(ApiRequest& request) const {
  const Route* route = Find(request.method, request.target);
  if (!route || route->readOnly || (route->sessionsOnly && state_.sessions.Enabled())) return false;
  if (route->prepare) {
    try {
      request.prepared = route->prepare(request);
    } catch (const std::exception&) {
      // Nothing prepared: the handler does the work, and answers its failure.
    }
  }
  return true;
}

const Router::Route* Router::Find(const std::string& method, const std::string& target) const {
  // The query (if any) is not part of the route.
  const std::string_view path = std::string_view(target).substr(0, target.find('?'));
  auto it = routes_.find(path);
  return it == routes_.end() || it->second.method != method ? nullptr : &it->second;
}

ApiReply Router::Handle(const ApiRequest& request) {
  return Run(request, Find(request.method, request.target), nullptr);
}

ApiReply Router::Handle(const ApiRequest& request, Connection& db) {
  return Run(request, Find(request.method, request.target), &db);
}

ApiReply Router::Run(const ApiRequest& request, const Route* route, Connection* db) {
  try {
    if (!route) throw errors::NotFound();
    if (state_.config.maintenance) throw errors::Maintenance();
    auto run = [&](Connection& on) {
      ApiCall call{state_, on, request, static_cast<std::int64_t>(std::time(nullptr)), 0, 0, {}, {}};
      ApiReply reply;
      {
        // A read sees the session check and its answer in one snapshot: one
        // transaction's locks instead of two.
        std::optional<ReadTransaction> snapshot;
        if (route->readOnly) {
          if (!db) call.gearStamp = state_.gear.Stamp();
          snapshot.emplace(on);
        }
        if (route->needsSession) Authenticate(call);
        reply.body = route->handler(call);
      }
      TouchSession(call);
      reply.setCookie = std::move(call.setCookie);
      return reply;
    };
    // Inside a batch a call is not run again: a conflict there fails the
    // batch's whole transaction, which only its owner can run again.
    if (db) return run(*db);
    auto lease = state_.db.Acquire();
    // A call whose transaction raced another (PostgreSQL's serialisation
    // failures) runs again from the start, session check included.
    return RunWithRetries([&] { return run(*lease); });
  } catch (const ApiError& error) {
    return ErrorReply(error);
  } catch (const StorageBusy& busy) {
    engine::LogWarning("request ", request.method, " ", request.target, ": ", busy.what());
    return ErrorReply(errors::Busy(kBusyRetryAfter));
  } catch (const std::exception& error) {
    engine::LogError("request ", request.method, " ", request.target, " failed: ", error.what());
    return ErrorReply(errors::Unexpected());
  }
}

}  // namespace raid_server
