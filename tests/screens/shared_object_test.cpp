// The game root's failure texts, its stored volumes, the API settings it
// hands to the API client at start-up and the services it provides.
#include "screens/shared_object.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/service.h"
#include "data/param_manager.h"
#include "data/resource_manager.h"
#include "data/save_key.h"
#include "engine/debug_panel.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "net/api_client.h"
#include "screens/debug_operations.h"
#include "sound/sound_manager.h"
#include "support/data_folder.h"

namespace Molvex {
namespace {

using Zenfold::HttpErrorStruct;

// The address the API client gets when neither host nor domain is configured. The failure tests
// put it in front of each path and also pass it to BuildFailureMessage as the part to cut, so
// kDomain + "/equip/list" is logged as "/equip/list".
const std::string kDomain = "http://127.0.0.1:38080/vtx-api-0.0.1-SNAPSHOT";

// A call that got no HTTP answer: IsHttpError, IsServerError and ResponseCode keep their defaults.
// ApiName holds the whole URL, because cutting the domain is part of what the cases check.
HttpErrorStruct NetworkError(std::string text, std::string url, bool timeout = false) {
  HttpErrorStruct e;
  e.IsNetworkError = true;
  e.IsTimeOutError = timeout;
  e.ErrorStr = std::move(text);
  e.ApiName = std::move(url);
  return e;
}

// An HTTP answer with a failing status and no error code from the game server. ErrorStr takes the
// status line, which the expected results keep for the log and leave out of the player's text.
HttpErrorStruct HttpError(long status, std::string text, std::string url, std::string body = {}) {
  HttpErrorStruct e;
  e.IsHttpError = true;
  e.ResponseCode = status;
  e.ErrorStr = std::move(text);
  e.ApiName = std::move(url);
  e.DownloadHanlder = std::move(body);
  return e;
}

// An error the game server reports itself. IsHttpError stays true from HttpError, so code that
// reads the flags has to test IsServerError first. ResponseCode must be set after the helper call,
// because it replaces the 500 put there: 2001 is expected in the log as "server error 2001".
HttpErrorStruct ServerError(std::int64_t code, std::string message, std::string url) {
  HttpErrorStruct e = HttpError(500, std::move(message), std::move(url));
  e.IsServerError = true;
  e.ResponseCode = code;
  return e;
}

// In the table, network errors and plain HTTP errors return to the title, while for server errors
// the code decides: 999004 and 1002 return, 2001, 1001 and 0 stay. The title line ends the text
// exactly in the cases where returnToTitle is true, so the two must change together.
TEST(FailureMessageTest, TextsAndWhetherOkReturnsToTheTitle) {
  // The player reads short sentences; what failed where goes to the log.
  const std::string back = "\n\rタイトルに戻ります。";
  // Stands in for the status line in the player's text, with the status added in brackets: a 404
  // reads as this sentence followed by "(404)" and the title line.
  const std::string serverFailed = "サーバーでエラーが発生しました";
  struct Case {
    const char* name;
    HttpErrorStruct error;
    std::string text;
    std::string detail;
    bool returnToTitle;
  } cases[] = {
      {"time-out during login",
       NetworkError("Request timeout: サーバーから応答がありませんでした", kDomain + "/user/login", true),
       "Request timeout: サーバーから応答がありませんでした" + back,
       "/user/login: Request timeout: サーバーから応答がありませんでした", true},
      {"connection refused", NetworkError("サーバーに接続できませんでした", kDomain + "/equip/list"),
       "サーバーに接続できませんでした" + back, "/equip/list: サーバーに接続できませんでした", true},
      {"name taken: the server's message only, stay", ServerError(2001, "その名前は既に使われています", kDomain + "/user/register"),
       "その名前は既に使われています", "/user/register: server error 2001", false},
      {"maintenance: message and the title line", ServerError(999004, "ただいまメンテナンス中です", kDomain + "/user/login"),
       "ただいまメンテナンス中です" + back, "/user/login: server error 999004", true},
      {"session error returns", ServerError(1002, "セッションが切れました", kDomain + "/equip/list"),
       "セッションが切れました" + back, "/equip/list: server error 1002", true},
      {"validation error stays", ServerError(1001, "入力が正しくありません", kDomain + "/equip/weapon"),
       "入力が正しくありません", "/equip/weapon: server error 1001", false},
      {"a code the client does not know stays", ServerError(0, "?", kDomain + "/x"), "?", "/x: server error 0", false},
      {"404 with a plain body: the status for the player, the line for the log",
       HttpError(404, "HTTP/1.1 404 Not Found", kDomain + "/raid/list", "no such page"),
       serverFailed + "(404)" + back, "/raid/list: HTTP/1.1 404 Not Found", true},
      {"500 with an empty body", HttpError(500, "HTTP/1.1 500 Internal Server Error", kDomain + "/raid/end-list"),
       serverFailed + "(500)" + back, "/raid/end-list: HTTP/1.1 500 Internal Server Error", true},
      {"no URL: an empty API name", NetworkError("boom", ""), "boom" + back, ": boom", true},
      {"every occurrence of the domain is cut", NetworkError("x", kDomain + "/a" + kDomain + "/b"), "x" + back,
       "/a/b: x", true},
      {"a URL on another domain stays whole", NetworkError("x", "http://other:1/p"), "x" + back,
       "http://other:1/p: x", true},
      {"placeholders in the texts are not expanded again", HttpError(418, "{1}{2}", kDomain + "/{0}"),
       serverFailed + "(418)" + back, "/{0}: {1}{2}", true},
  };
  // BuildFailureMessage is static and gets the domain as an argument, so these cases need neither
  // a booted root nor an API client.
  for (const Case& c : cases) {
    SharedObject::FailureMessage m = SharedObject::BuildFailureMessage(c.error, kDomain);
    EXPECT_EQ(m.text, c.text) << c.name;
    EXPECT_EQ(m.detail, c.detail) << c.name;
    EXPECT_EQ(m.returnToTitle, c.returnToTitle) << c.name;
  }
}

// Boots a real root in the engine's shared world, with its files in a temporary data folder. Each
// test calls Boot itself, because some need preferences or API settings in place before the root
// starts.
class SharedObjectTest : public ::testing::Test {
 protected:
  // After a fatal failure in SetUp googletest skips the test body, so preferences are not deleted
  // or saved when the temporary folder has no path.
  void SetUp() override { ASSERT_FALSE(dataDir.path().empty()); }
  // The world and the API settings outlive a test, so both are put back for the next one. The
  // world is cleared while dataDir still exists, since members are destroyed after TearDown.
  void TearDown() override {
    engine::World::Get().Clear();
    SharedObject::SetApiSettings(SharedObject::kDefaultApiHost);
  }
  // The boot scene's root and API client; the root starts in the first frame.
  SharedObject* Boot() {
    engine::GameObject* object = engine::GameObject::Create("SharedObject");
    // Nothing assigns root->soundManager here; the root has to pick this component up from its own
    // object.
    object->AddComponent<SoundManager>();
    auto* root = object->AddComponent<SharedObject>();
    api = engine::GameObject::Create("ApiClient")->AddComponent<Zenfold::ApiClient>();
    // The step comes after the API client is created, so the client is there when the root starts
    // and hands it the domain and the hooks.
    engine::World::Get().Step(1.f / 60.f);
    return root;
  }
  testsupport::TempDataFolder dataDir{"raid_shared_object"};
  // Set anew by each Boot; do not use it once the world has been cleared.
  Zenfold::ApiClient* api = nullptr;
};

// A stored 0 and a missing key must stay apart: 0 means switched off and is applied as it is,
// while a missing key gives 0.5.
TEST_F(SharedObjectTest, StoredVolumesAreAppliedWithHalfForMissingKeys) {
  struct Case {
    const char* name;
    // An empty optional leaves the key out of the preferences instead of storing a value.
    std::optional<float> bgm, se;
    float bgmVolume, seVolume;
  } cases[] = {
      {"first run", std::nullopt, std::nullopt, 0.5f, 0.5f},
      {"both off", 0.0f, 0.0f, 0.0f, 0.0f},
      {"music off", 0.0f, 0.5f, 0.0f, 0.5f},
      {"effects off, music missing", std::nullopt, 0.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one preference store. Without this, the last case would still find the 0
    // that "music off" stored for the music, where it expects 0.5 for a missing key.
    engine::PlayerPrefs::DeleteAll();
    if (c.bgm) engine::PlayerPrefs::SetFloat(Zenfold::SaveKey::BgmPlayKey, *c.bgm);
    if (c.se) engine::PlayerPrefs::SetFloat(Zenfold::SaveKey::SePlayKey, *c.se);
    SharedObject* root = Boot();
    SoundManager* sound = root->soundManager.get();
    ASSERT_NE(sound, nullptr) << "the manager on the root's object is taken when none is authored";
    // The sizes are asserted first because bgmSound[0] is indexed below, and because the loop over
    // an empty seSound would pass without checking a single volume.
    ASSERT_EQ(sound->seSound.size(), 16u);
    ASSERT_EQ(sound->bgmSound.size(), 1u);
    EXPECT_FLOAT_EQ(sound->bgmSound[0].source->volume(), c.bgmVolume);
    for (auto& node : sound->seSound) EXPECT_FLOAT_EQ(node.source->volume(), c.seVolume);
    // The old root has to go before the next Boot, since a second root removes itself while
    // another one lives.
    engine::World::Get().Clear();
  }
}

// A given domain wins over the host and is used with its own port and path. A host alone gets port
// 38080 and the standard path, and with both empty the host is 127.0.0.1.
TEST_F(SharedObjectTest, TheApiClientGetsTheConfiguredDomainAndTheHooks) {
  struct Case {
    std::string host, domain, expected;
  } cases[] = {
      {"", "", "http://127.0.0.1:38080/vtx-api-0.0.1-SNAPSHOT"},
      {"game.example", "", "http://game.example:38080/vtx-api-0.0.1-SNAPSHOT"},
      {"ignored", "127.0.0.1:45001/vtx-api-0.0.1-SNAPSHOT", "http://127.0.0.1:45001/vtx-api-0.0.1-SNAPSHOT"},
  };
  for (const Case& c : cases) {
    // Must come before Boot, because the root passes the address on during the first frame.
    SharedObject::SetApiSettings(c.host, c.domain);
    Boot();
    EXPECT_EQ(api->Domain(), c.expected);
    EXPECT_TRUE(api->OnStartCallApi && api->OnEndCallApi && api->OnCommonFailedCallback);
    engine::World::Get().Clear();
  }
}

TEST_F(SharedObjectTest, TheFrameworkReachesTheRootsServicesOnlyWhileTheRootLives) {
  SharedObject* root = Boot();
  auto* params = root->gameObject()->AddComponent<Zenfold::ParamManager>();
  // Assigned after the root has started, so the lookup below also covers a manager that arrives
  // late.
  root->paramManager = params;
  // The current user data is a member of the root itself, so a pointer kept after the root's end
  // would dangle. That is why null is expected further down.
  EXPECT_EQ(Zenfold::UserData::Current(), &root->userData);
  EXPECT_EQ(Zenfold::Service<Zenfold::ParamManager>::Get(), params);
  EXPECT_EQ(Zenfold::Service<SoundManager>::Get(), root->gameObject()->GetComponent<SoundManager>());

  engine::GameObject::Destroy(root->gameObject());
  // The lookups are checked one frame after Destroy, so the test does not depend on the object
  // going away inside that call.
  engine::World::Get().Step(1.f / 60.f);
  EXPECT_EQ(Zenfold::UserData::Current(), nullptr);
  EXPECT_EQ(Zenfold::Service<Zenfold::ParamManager>::Get(), nullptr);
  EXPECT_EQ(Zenfold::Service<SoundManager>::Get(), nullptr);
}

TEST_F(SharedObjectTest, WithoutAMessagePopupAFatalErrorGoesBackAtOnce) {
  SharedObject* root = Boot();
  auto* resources = engine::GameObject::Create("ResourceManager")->AddComponent<Zenfold::ResourceManager>();
  // An atlas that is merely non-null serves as the marker here: the return to the title drops it,
  // which makes the return visible without any scene or popup.
  resources->weaponAtlas = std::make_shared<engine::SpriteAtlas>();

  // The error that stays has to come first, while the atlas is still set; after a return there
  // would be nothing left to show that it was kept.
  root->OnCommonFailed(ServerError(2001, "その名前は既に使われています", kDomain + "/user/register"));
  EXPECT_NE(resources->weaponAtlas, nullptr) << "an error that stays leaves everything as it was";

  root->OnCommonFailed(NetworkError("サーバーに接続できませんでした", kDomain + "/user/login"));
  EXPECT_EQ(resources->weaponAtlas, nullptr) << "nobody can confirm: the return to the title runs at once";
}

// Keeps the order of the shared list, so comparing the result also catches a changed order or an
// operation listed twice.
std::vector<std::string> DebugOperationNames() {
  std::vector<std::string> names;
  for (const auto& op : engine::DebugOptions::Shared().operations()) names.push_back(op.name);
  return names;
}

// The options list is shared by the whole process, so the root has to take its entries out when it
// goes. The duplicate must not do the same on its way out, or the live root would lose its
// operations.
TEST_F(SharedObjectTest, TheRootListsItsDebugOperationsWhileItLives) {
  SharedObject* root = Boot();
  const std::vector<std::string> both{"DeleteLocalSaveData", "BackToTitle"};
  EXPECT_EQ(DebugOperationNames(), both);

  // A second root removes itself at once and leaves the live root's operations.
  engine::GameObject::Create("Duplicate")->AddComponent<SharedObject>();
  engine::World::Get().Step(1.f / 60.f);
  EXPECT_EQ(SharedObject::Instance(), root);
  EXPECT_EQ(DebugOperationNames(), both);

  engine::GameObject::Destroy(root->gameObject());
  engine::World::Get().Step(1.f / 60.f);
  EXPECT_TRUE(DebugOperationNames().empty());
}

TEST_F(SharedObjectTest, DeleteLocalSaveDataLeavesNoKeyInMemoryOrOnDisk) {
  Boot();
  engine::PlayerPrefs::SetString(Zenfold::SaveKey::UuId, "device-1");
  engine::PlayerPrefs::SetString(Zenfold::SaveKey::UserId, "100001");
  engine::PlayerPrefs::SetFloat(Zenfold::SaveKey::SePlayKey, 0.0f);
  engine::PlayerPrefs::SetFloat(Zenfold::SaveKey::BgmPlayKey, 0.5f);
  // A key that does not come from SaveKey: the operation has to clear the whole store, not a fixed
  // list of known keys.
  engine::PlayerPrefs::SetInt("tutorial", 1);
  // Puts the keys on disk first, so the empty file at the end proves that the operation rewrote
  // it.
  ASSERT_TRUE(engine::PlayerPrefs::Save());

  const engine::DebugOptions::Operation* op = engine::DebugOptions::Shared().Find("DeleteLocalSaveData");
  ASSERT_NE(op, nullptr);
  op->run();
  for (const char* key : {"uuid", "userId", "SePlayFlag", "BgmPlayFlag", "tutorial"})
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
  // Written at once, not only at a clean exit.
  const std::optional<std::string> file = engine::ReadTextFile(engine::PersistentDataPath() + "/prefs.json");
  // The file must still exist and hold an empty object; removing it would fail here. Parsing runs
  // with exceptions off, so broken JSON gives a discarded value that differs from {} and fails the
  // comparison instead of throwing.
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(nlohmann::json::parse(*file, nullptr, false), nlohmann::json::object());
}

}  // namespace
}  // namespace Molvex
