// Registration, login, sessions and the notice.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include "engine/log.h"
#include "net/records/request_records.h"
#include "net/records/response_records.h"
#include "server/api_call.h"
#include "server/crypto.h"
#include "server/inventory.h"
#include "server/name_rules.h"
#include "server/router.h"
#include "server/storage/accounts_store.h"
#include "server/storage/items_store.h"
#include "server/storage/limits_store.h"

namespace raid_server {

using namespace Zenfold;

namespace {

constexpr std::int64_t kSessionLifetime = 7 * 24 * 3600;   // idle time after which a session ends
constexpr std::int64_t kSessionMaxAge = 30 * 24 * 3600;    // a session ends this long after its login, used or not
constexpr std::int64_t kLastSeenResolution = 60;          // touch a session at most once a minute
constexpr std::size_t kMaxIdLength = 256;

std::int64_t NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Value of the JSESSIONID pair in a Cookie header ("a=1; JSESSIONID=xyz").
std::string_view SessionCookie(std::string_view cookie) {
  std::string_view rest = cookie;
  while (!rest.empty()) {
    std::size_t end = rest.find(';');
    std::string_view pair = rest.substr(0, end);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    constexpr std::string_view kName = "JSESSIONID=";
    if (pair.substr(0, kName.size()) == kName) return pair.substr(kName.size());
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

// A session token: "<player id>.<login number>.<secret>", the secret 64
// lowercase hex digits. Only the secret's hash is stored.
struct SessionToken {
  std::int64_t playerId = 0;
  std::int64_t loginSeq = 0;
  std::string_view secret;
};

constexpr std::size_t kSecretBytes = 32;

std::string MakeSessionToken(std::int64_t playerId, std::int64_t loginSeq, std::string_view secret) {
  return std::to_string(playerId) + "." + std::to_string(loginSeq) + "." + std::string(secret);
}

// A positive decimal number of at most 18 digits (no sign, no leading zero).
std::optional<std::int64_t> TokenNumber(std::string_view text) {
  if (text.empty() || text.size() > 18 || text.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<SessionToken> ParseSessionToken(std::string_view text) {
  const std::size_t first = text.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto player = TokenNumber(text.substr(0, first));
  auto seq = TokenNumber(text.substr(first + 1, second - first - 1));
  std::string_view secret = text.substr(second + 1);
  if (!player || !seq || secret.size() != 2 * kSecretBytes) return std::nullopt;
  for (char c : secret) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return SessionToken{*player, *seq, secret};
}

// Decodes one application/x-www-form-urlencoded value.
std::string FormDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size()) {
      auto hex = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) throw errors::Invalid();
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '%') {
      throw errors::Invalid();
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The login identity from a JSON body or, for form posts, from the form fields.
LoginApiRequest LoginIdentity(const ApiRequest& request) {
  if (request.contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
    LoginApiRequest login;
    std::string_view rest = request.body;
    while (!rest.empty()) {
      std::size_t end = rest.find('&');
      std::string_view pair = rest.substr(0, end);
      std::size_t eq = pair.find('=');
      std::string key = FormDecode(pair.substr(0, eq));
      std::string value = eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1));
      if (key == "uniqueId") login.uniqueId = value;
      if (key == "userId") login.userId = value;
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    return login;
  }
  return ParseBody<LoginApiRequest>(request);
}

bool IdLengthsFit(const LoginApiRequest& identity) {
  return !identity.userId.empty() && identity.userId.size() <= kMaxIdLength && identity.uniqueId.size() <= kMaxIdLength;
}

// What a login works out before its transaction: the identity, the key its
// player is stored by, and (`withSecret`) the random secret of the session it
// may open, with its hash.
struct LoginWork {
  LoginApiRequest identity;
  std::string userKeyHash;  // empty when the ids do not fit
  std::string secret;
  std::string tokenHash;
};

LoginWork MakeLoginWork(const ApiRequest& request, bool withSecret) {
  LoginWork work{LoginIdentity(request), {}, {}, {}};
  if (IdLengthsFit(work.identity)) work.userKeyHash = Sha256Hex(work.identity.userId);
  if (withSecret) {
    work.secret = RandomHex(kSecretBytes);
    work.tokenHash = Sha256Hex(work.secret);
  }
  return work;
}

}  // namespace

std::string RegisterUser(ApiCall& call) {
  auto request = call.Body<RegisterUserApiRequest>();
  if (request.uniqueId.empty() || request.uniqueId.size() > kMaxIdLength) {
    throw errors::Invalid("端末の識別子が正しくありません。");
  }
  std::optional<std::string> name = CanonicalUserName(request.userName);
  if (!name) throw errors::Invalid("名前は1文字以上6文字以内で入力してください。");
  const std::string nameKey = UserNameKey(*name);
  const GameData& data = call.data();
  std::string userId = RandomHex(16);  // 128 bits; the player's secret together with the device id

  // Row locks, not SERIALIZABLE: parallel sign-ups read the same small
  // players table, and PostgreSQL's serialisation checks failed nearly every
  // one of them against the others. A name taken meanwhile is refused by its
  // UNIQUE index instead.
  WriteTransaction tx(call.db, Isolation::RowLocks);
  // Checked under the write lock, so a burst of parallel calls cannot all pass before one counts.
  AccountGuards& guards = call.server.guards;
  const std::string device = "device:" + request.uniqueId;
  if (int wait = std::max(guards.registrationsPerDevice.RetryAfter(call.db, device, call.now),
                          guards.registrationsPerAddress.RetryAfter(call.db, call.request.address, call.now))) {
    throw errors::TooMany(wait);
  }
  if (accounts_store::NameTaken(call.db, *name, nameKey)) throw errors::NameTaken();
  // A device that signs up again starts over: whoever was logged in on it is logged out.
  if (call.server.sessions.Enabled()) {
    // Sessions held in memory, and tokens whose sessions were never stored,
    // end too: every login number up to now is ended for good.
    std::int64_t from = NowMicros();
    for (const accounts_store::DeviceLogin& player : accounts_store::DeviceLogins(call.db, request.uniqueId)) {
      from = std::max({from, player.newestLogin + 1, call.server.sessions.Changing(call.db, player.id) + 1});
    }
    accounts_store::EndDeviceSessionsBefore(call.db, request.uniqueId, from);
  }
  accounts_store::DropDeviceSessions(call.db, request.uniqueId);
  std::int64_t playerId = 0;
  try {
    playerId = accounts_store::AddPlayer(call.db, Sha256Hex(userId), request.uniqueId, *name, call.now, nameKey);
  } catch (const StorageDuplicate&) {
    throw errors::NameTaken();  // signed up by another call since the check
  }
  const StarterKit& kit = data.Starter();
  GearCache& gear = call.server.gear;
  for (const StarterItem& w : kit.weapons) GrantGear(call.db, gear, data, Gear::Weapon, playerId, w.itemId, w.equipped);
  for (const StarterItem& a : kit.armors) GrantGear(call.db, gear, data, Gear::Armor, playerId, a.itemId, a.equipped);
  for (const StarterItem& m : kit.materials) items_store::AddMaterial(call.db, playerId, m.itemId, m.num);
  tx.Commit();
  guards.registrationsPerDevice.Add(call.server.db, device, call.now);
  guards.registrationsPerAddress.Add(call.server.db, call.request.address, call.now);

  RegisterUserApiResponse response;
  response.userId = userId;
  return ToJsonText(response);
}

std::any PrepareLogin(const ApiRequest& request) { return MakeLoginWork(request, true); }

namespace {

// The secret of a session token the server signs: its key over the player and login number.
std::string SignedSecret(const ServerState& server, std::int64_t playerId, std::int64_t loginSeq) {
  return HmacSha256Hex(server.sessionKey, std::to_string(playerId) + "." + std::to_string(loginSeq));
}

std::string SessionCookieValue(std::int64_t playerId, std::int64_t loginSeq, std::string_view secret) {
  return "JSESSIONID=" + MakeSessionToken(playerId, loginSeq, secret) + "; Path=/; HttpOnly; SameSite=Strict";
}

SessionBook::Loader LoaderOf(Connection& db, std::int64_t playerId) {
  return [&db, playerId] { return accounts_store::FindPlayerSessions(db, playerId); };
}

// The player a login names, from memory or from the database.
std::optional<accounts_store::PlayerRow> LoginPlayer(ApiCall& call, const std::string& userKeyHash) {
  std::optional<accounts_store::PlayerRow> player = call.server.players.Find(userKeyHash);
  if (player) return player;
  player = accounts_store::FindPlayer(call.db, userKeyHash);
  if (!player) return player;
  // A row read inside a write may be the batch's own sign-up, which may still roll back.
  if (call.db.InTransaction()) {
    call.server.players.KeepOnCommit(call.db, userKeyHash, *player);
  } else {
    call.server.players.Keep(userKeyHash, *player);
  }
  return player;
}

}  // namespace

std::string Login(ApiCall& call) {
  // Where the sessions are held in memory (SessionBook) the login runs on the
  // I/O thread and writes nothing before its answer; its secret is signed
  // once its login number is known.
  SessionBook& book = call.server.sessions;
  std::optional<LoginWork> made;
  const auto* prepared = std::any_cast<LoginWork>(&call.request.prepared);
  const LoginWork& work = prepared ? *prepared : made.emplace(MakeLoginWork(call.request, !book.Enabled()));
  const LoginApiRequest& request = work.identity;
  AccountGuards& guards = call.server.guards;
  const std::string& address = call.request.address;
  // An account is known by its device id; the user id is its secret.
  const std::string account = "account:" + request.uniqueId;
  // The checks and the count of a failure happen under the lock: the write
  // transaction's, or in memory the limiter's own. Logins of one player from
  // many connections queue on its row rather than fail and rerun.
  std::optional<WriteTransaction> tx;
  if (!book.Enabled()) tx.emplace(call.db, Isolation::RowLocks);
  if (int wait = std::max(guards.loginFailuresPerAddress.RetryAfter(call.db, address, call.now),
                          guards.loginFailuresPerAccount.RetryAfter(call.db, account, call.now))) {
    throw errors::TooMany(wait);
  }
  auto fail = [&]() -> ApiError {
    int wait = guards.loginFailuresPerAddress.AddUnlessFull(call.server.db, address, call.now);
    // No account has an over-long device id: keeping it as a key would let
    // each failed request park up to a whole body in the limiter.
    if (request.uniqueId.size() <= kMaxIdLength) {
      wait = std::max(wait, guards.loginFailuresPerAccount.AddUnlessFull(call.server.db, account, call.now));
    }
    // Another call's failure filled the limit since the check: this one is refused as it would have been.
    if (wait) return errors::TooMany(wait);
    return errors::Session();
  };
  if (!IdLengthsFit(request)) throw fail();
  std::optional<accounts_store::PlayerRow> player = LoginPlayer(call, work.userKeyHash);
  // The same answer for an unknown user and a wrong device: nothing to probe.
  if (!player || player->uniqueId != request.uniqueId) throw fail();
  guards.loginFailuresPerAccount.Clear(call.db, account);
  const std::int64_t playerId = player->id;
  LoginApiResponse response;
  response.userName = player->name;

  if (book.Enabled()) {
    std::string secret;
    std::optional<SessionBook::Session> session = book.AddLogin(
        playerId, call.now, NowMicros(),
        [&](std::int64_t seq) {
          secret = SignedSecret(call.server, playerId, seq);
          return Sha256Hex(secret);
        },
        LoaderOf(call.db, playerId));
    if (!session) throw errors::Busy(kBusyRetryAfter);  // the device signed up again meanwhile, each time
    call.setCookie = SessionCookieValue(playerId, session->loginSeq, secret);
    return ToJsonText(response);
  }
  accounts_store::LockPlayer(call.db, playerId);  // before its sessions are read
  const std::int64_t seq = accounts_store::NextLoginSeq(call.db, playerId);
  accounts_store::AddSession(call.db, playerId, seq, work.tokenHash, call.now, call.server.config.sessionsPerPlayer);
  tx->Commit();
  call.setCookie = SessionCookieValue(playerId, seq, work.secret);
  return ToJsonText(response);
}

void Authenticate(ApiCall& call) {
  const std::string_view cookie = SessionCookie(call.request.cookie);
  const std::optional<SessionToken> token = ParseSessionToken(cookie);
  if (!token) throw errors::Session();
  const std::string tokenHash = Sha256Hex(token->secret);
  SessionBook& book = call.server.sessions;
  std::optional<accounts_store::SessionRow> session;
  if (book.Enabled()) {
    auto found = book.Check(
        token->playerId, token->loginSeq, tokenHash,
        [&] { return SameSecret(token->secret, SignedSecret(call.server, token->playerId, token->loginSeq)); },
        LoaderOf(call.db, token->playerId));
    if (found) session = accounts_store::SessionRow{found->lastSeen, found->createdAt};
  } else {
    session = accounts_store::FindSession(call.db, token->playerId, token->loginSeq, tokenHash);
  }
  if (!session) throw errors::Session();
  // The same limits for a session held in memory as for a stored one: one
  // that aged out meanwhile is refused here, whether or not expiry removed it yet.
  if (call.now - session->lastSeen > kSessionLifetime) throw errors::Session();
  if (call.now - session->createdAt > kSessionMaxAge) throw errors::Session();
  if (call.now - session->lastSeen >= kLastSeenResolution) call.staleLoginSeq = token->loginSeq;
  call.playerId = token->playerId;
}

void TouchSession(ApiCall& call) {
  if (call.staleLoginSeq == 0) return;
  if (call.server.sessions.Enabled()) {
    call.server.sessions.Touch(call.playerId, call.staleLoginSeq, call.now);
    return;
  }
  auto touch = [player = call.playerId, seq = call.staleLoginSeq, now = call.now](Connection& db) {
    accounts_store::TouchSession(db, player, seq, now);
  };
  // Through the writer, a commit of its own would sync the disk on this
  // thread, with every other call of the thread waiting.
  if (call.server.later) {
    call.server.later->Post(std::move(touch));
    return;
  }
  try {
    WriteTransaction tx(call.db, std::chrono::milliseconds(0));
    touch(call.db);
    tx.Commit();
  } catch (const StorageBusy&) {
  }
}

void SaveSessions(SessionBook& book, Connection& db) {
  SessionBook::Unsaved sessions = book.TakeUnsaved();
  if (sessions.empty()) return;
  for (const auto& [playerId, session] : sessions) accounts_store::SaveSession(db, playerId, session);
  db.WhenTransactionEnds([&book, sessions = std::move(sessions)](bool committed) {
    if (!committed) book.KeepUnsaved(sessions);
  });
}

int FillNameKeys(Connection& db) {
  WriteTransaction tx(db, std::chrono::seconds(10));  // start-up: nothing else waits on it
  int filled = 0;
  for (const accounts_store::NameRow& row : accounts_store::PlayersWithoutNameKey(db)) {
    std::string key = UserNameKey(row.name);
    // An older pair of look-alike names keeps both players; the second stays without a
    // key, and its name still blocks new look-alikes through the first.
    if (accounts_store::NameTaken(db, "", key)) {
      engine::LogWarning("player ", row.id, ": name looks like another player's; left without a name key");
      continue;
    }
    accounts_store::SetNameKey(db, row.id, key);
    ++filled;
  }
  tx.Commit();
  return filled;
}

int DropSessionsBeyondCap(Connection& db, int sessionsPerPlayer) {
  WriteTransaction tx(db, std::chrono::seconds(10));  // start-up: nothing else waits on it
  const int removed = accounts_store::DropSessionsBeyond(db, sessionsPerPlayer);
  tx.Commit();
  return removed;
}

int ExpireSessions(Connection& db, std::int64_t now) {
  WriteTransaction tx(db);
  int removed = accounts_store::DropSessionsSeenBefore(db, now - kSessionLifetime);
  removed += accounts_store::DropSessionsCreatedBefore(db, now - kSessionMaxAge);
  tx.Commit();
  return removed;
}

int ExpireLimitEvents(Connection& db, std::int64_t now) {
  if (!LimitsCountedInDatabase(db.Kind())) return 0;  // counted in memory
  WriteTransaction tx(db);
  const int removed = limits_store::DropEventsUpTo(db, now - kLongestLimitWindow);
  tx.Commit();
  return removed;
}

std::string GetNotificationText(ApiCall& call) {
  GetNotificaionTextResponse response;
  response.notificationText = call.server.notice;
  return ToJsonText(response);
}

}  // namespace raid_server
