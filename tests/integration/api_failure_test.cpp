// The headless client's boot scene (built assets) with its API client pointed
// at a closed port, a port that never answers and a server answering errors:
// the common failure handler shows the popup, and its OK either leaves the
// player where he was or goes back through the ignition scene with a fresh UI
// pool. Screenshots of the popups go to <build>/screenshots/.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

#include "data/register.h"
#include "data/resource_manager.h"
#include "engine/app.h"
#include "engine/debug_panel.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/world.h"
#include "frame/register.h"
#include "frame/scene_transition_manager.h"
#include "screens/register.h"
#include "screens/shared_object.h"
#include "net/api_client.h"
#include "net/records/json_fields.h"
#include "net/records.h"
#include "net/register.h"
#include "sound/register.h"
#include "ui/register.h"
#include "ui/ui_id.h"
#include "ui/ui_load_option.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"
#include "support/data_folder.h"
#include "support/headless_app.h"
#include "support/loopback.h"

namespace {

using namespace std::chrono_literals;
using namespace Zenfold;

constexpr const char* kBasePath = "/vtx-api-0.0.1-SNAPSHOT";
constexpr const char* kNetworkTail = "\n\rタイトルに戻ります。";

using testsupport::ClosedPort;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ClientApiFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::HeadlessOptions options;
    options.yield = 200us;  // local servers and the HTTP worker answer while frames run
    ASSERT_TRUE(app.Start(options));
    ASSERT_FALSE(dataDir.path().empty());
    UiEnvData::Reset();
    RegisterFrameComponents();
    Molvex::RegisterGameRootComponents();
    RegisterUiComponents();
    RegisterSoundComponents();
    RegisterDataComponents();
    RegisterNetComponents();
    UiPopupBase::stackPopupUiid.clear();
    SceneTransitionManager::SetSceneChangedListener([this](SceneId id) { scenes.push_back(SceneIdName(id)); });
  }

  void TearDown() override {
    app.Stop();
    if (server) testsupport::StopServing(*server, serverThread);
    server.reset();
    silent.reset();
    SceneTransitionManager::SetSceneChangedListener(nullptr);
    Molvex::SharedObject::SetApiSettings(Molvex::SharedObject::kDefaultApiHost);
    UiEnvData::Reset();
  }
  static bool Settled() {
    auto* transitions = SceneTransitionManager::Instance();
    return transitions && !transitions->isSceneChangeing && transitions->activeSceneId() == SceneId::Title;
  }

  // Loads the boot scene with the API client pointed at `domain` and runs the
  // game flow until the title scene is reached.
  void Boot(const std::string& domain) {
    Molvex::SharedObject::SetApiSettings("", domain);
    engine::World::Get().LoadSceneAsync("Boot");
    ASSERT_TRUE(app.FramesUntil([this] { return !scenes.empty() && scenes.back() == "Title" && Settled(); }))
        << "the game flow never reached the title";
    ASSERT_EQ(scenes, (std::vector<std::string>{"Ignition", "Game", "Title"}));
    api = ApiClient::Instance();
    ASSERT_NE(api, nullptr);
    ASSERT_EQ(api->Domain(), "http://" + domain);
    ASSERT_NE(UiManager::Instance(), nullptr);
    poolSize = UiManager::Instance()->UiPoolSize();
    ASSERT_GT(poolSize, 0);
  }

  std::string LocalDomain(int port) const { return "127.0.0.1:" + std::to_string(port) + kBasePath; }

  void StartServer(int status, std::string body) {
    server = std::make_unique<httplib::Server>();
    server->Post(std::string(kBasePath) + "/user/login", [status, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      if (!body.empty()) res.set_content(body, "application/json");
    });
    serverPort = testsupport::ServeOnLoopback(*server, serverThread);
    ASSERT_GT(serverPort, 0);
  }

  // A login route that answers with `handler`.
  void StartServer(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    server = std::make_unique<httplib::Server>();
    server->Post(std::string(kBasePath) + "/user/login", std::move(handler));
    serverPort = testsupport::ServeOnLoopback(*server, serverThread);
    ASSERT_GT(serverPort, 0);
  }

  // A port that accepts connections into its backlog and never answers.
  int SilentPort() {
    silent.emplace();
    return silent->port();
  }

  // Calls login as the title scene does, without an error callback, and waits for the popup.
  UiPopup* LoginAndWaitForThePopup() {
    LoginApiRequest login;
    login.uniqueId = "device-1";
    login.userId = "100001";
    api->CallApi<LoginApiResponse>(ApiId::login, login, [this](const LoginApiResponse&) { ++successes; });
    EXPECT_TRUE(UiUtility::IsActive(UI_ID::Ui_Connecting)) << "the connecting overlay opens with the call";
    if (!app.FramesUntil([] { return UiUtility::IsActive(UI_ID::Ui_Popup); })) return nullptr;
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Connecting));
    EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Loading)) << "the ignition gauge is closed by the failure";
    return dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup));
  }

  void Screenshot(const std::string& name) {
    app.Screenshot(std::string(RAID_BINARY_DIR) + "/screenshots/" + name + ".png");
  }

  // Every drawn character of the message stays above the OK button, however long it is.
  static void ExpectTextClearOfOk(UiPopup* popup) {
    ASSERT_TRUE(popup->uiDetailText && popup->okTransform);
    engine::Text& text = *popup->uiDetailText;
    const engine::Rect ok = popup->okTransform->transform().WorldRect();
    int drawn = 0;
    for (int i = 0; i < text.CharacterCount(); ++i) {
      if (!text.CharacterAt(i).visible) continue;
      ++drawn;
      const engine::Rect cell = text.CharacterWorldRect(i);
      EXPECT_LE(cell.y + cell.h, ok.y) << "character " << i << " reaches the OK button";
    }
    EXPECT_GT(drawn, 0);
  }

  // A real tap on the OK button through the event system.
  void TapOk(UiPopup* popup) {
    ASSERT_TRUE(popup->okTransform);
    app.Tap(popup->okTransform.get());
  }

  // After OK of an error that returns: every screen closed, the old pool and the
  // atlases gone, and the game back at the title through the ignition scene.
  void ExpectReturnToTitle(engine::Ref<UiPopup> oldPopup) {
    ASSERT_TRUE(app.FramesUntil([this] { return scenes.size() >= 6 && Settled(); })) << "no return through the ignition scene";
    EXPECT_EQ(scenes, (std::vector<std::string>{"Ignition", "Game", "Title", "Ignition", "Game", "Title"}));
    EXPECT_FALSE(oldPopup) << "the pooled screens were destroyed";
    EXPECT_EQ(UiManager::Instance()->UiPoolSize(), poolSize) << "the ignition scene rebuilt the pool";
    EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
    ResourceManager* resources = ResourceManager::Instance();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->weaponAtlas, nullptr);
    EXPECT_EQ(resources->tutorialAtlas, nullptr);
    // The player's data and the API client live on.
    EXPECT_EQ(ApiClient::Instance(), api);
  }

  // Stands in for the atlases the home scene would have loaded.
  static void PretendAtlasesLoaded() {
    ResourceManager* resources = ResourceManager::Instance();
    ASSERT_NE(resources, nullptr);
    resources->weaponAtlas = std::make_shared<engine::SpriteAtlas>();
    resources->tutorialAtlas = std::make_shared<engine::SpriteAtlas>();
  }

  testsupport::HeadlessApp app;
  testsupport::TempDataFolder dataDir{"raid_client_api"};
  std::vector<std::string> scenes;
  ApiClient* api = nullptr;
  int poolSize = 0;
  int successes = 0;
  std::unique_ptr<httplib::Server> server;
  std::thread serverThread;
  int serverPort = 0;
  std::optional<testsupport::SilentListener> silent;
};

TEST_F(ClientApiFailureTest, AClosedPortShowsTheNetworkFailureAndOkRestartsFromTheIgnitionScene) {
  Boot(LocalDomain(ClosedPort()));
  PretendAtlasesLoaded();
  UiPopup* popup = LoginAndWaitForThePopup();
  ASSERT_NE(popup, nullptr) << "no failure popup";
  const std::string text = popup->uiDetailText->text();
  EXPECT_EQ(text, std::string("サーバーに接続できませんでした") + kNetworkTail) << "our words, not the transport's";
  ExpectTextClearOfOk(popup);
  EXPECT_FALSE(popup->IsInvokeCloseByBlackPlate);
  Screenshot("api_failure_network");
  engine::Ref<UiPopup> watched(popup);
  TapOk(popup);
  ExpectReturnToTitle(watched);
}

TEST_F(ClientApiFailureTest, AServerThatNeverAnswersShowsTheTimeOutAfterTheTimeOut) {
  Boot(LocalDomain(SilentPort()));
  api->TimeOutTime = 1;
  const auto started = std::chrono::steady_clock::now();
  UiPopup* popup = LoginAndWaitForThePopup();
  ASSERT_NE(popup, nullptr) << "no failure popup";
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms) << "the popup waits for the time-out";
  const std::string text = popup->uiDetailText->text();
  EXPECT_EQ(text.rfind("Request timeout", 0), 0u) << text;
  EXPECT_TRUE(EndsWith(text, kNetworkTail)) << text;
  Screenshot("api_failure_timeout");
  engine::Ref<UiPopup> watched(popup);
  TapOk(popup);
  ExpectReturnToTitle(watched);
}

struct ServerErrorCase {
  const char* name;
  int status;
  std::string body;
  std::string text;
  bool returns;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ServerErrorCase& c, std::ostream* os) { *os << c.name; }

class ClientServerErrorTest : public ClientApiFailureTest, public ::testing::WithParamInterface<ServerErrorCase> {};

TEST_P(ClientServerErrorTest, TheServersMessageIsShownAndOnlyFatalErrorsReturn) {
  const ServerErrorCase& c = GetParam();
  StartServer(c.status, c.body);
  Boot(LocalDomain(serverPort));
  PretendAtlasesLoaded();
  UiPopup* popup = LoginAndWaitForThePopup();
  ASSERT_NE(popup, nullptr) << "no failure popup";
  EXPECT_EQ(popup->uiDetailText->text(), c.text);
  Screenshot(std::string("api_failure_") + c.name);
  engine::Ref<UiPopup> watched(popup);
  TapOk(popup);
  if (c.returns) {
    ExpectReturnToTitle(watched);
    return;
  }
  // The popup closes and the player stays: no scene change, the pool and the atlases kept.
  app.Frames(60);
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
  EXPECT_TRUE(watched) << "the pooled popup was only closed";
  EXPECT_EQ(scenes, (std::vector<std::string>{"Ignition", "Game", "Title"}));
  EXPECT_NE(ResourceManager::Instance()->weaponAtlas, nullptr);
  EXPECT_EQ(UiManager::Instance()->UiPoolSize(), poolSize);
}

// The screens open now, by UI_ID name.
std::vector<std::string> OpenScreens() {
  std::vector<std::string> open;
  for (int id = 0; id < kUiIdCount; ++id)
    if (UiUtility::IsActive(static_cast<UI_ID>(id))) open.push_back(UiIdName(static_cast<UI_ID>(id)));
  return open;
}

// The debug panel's way back takes the fatal error's return without its popup.
TEST_F(ClientApiFailureTest, TheDebugPanelsBackToTitleClosesEveryScreenAndRefillsThePool) {
  Boot(LocalDomain(ClosedPort()));
  PretendAtlasesLoaded();
  UiUtility::StartUI(UI_ID::Ui_Connecting);
  auto* popup = dynamic_cast<UiPopup*>(UiUtility::StartUI(UI_ID::Ui_Popup));
  ASSERT_NE(popup, nullptr);
  popup->OpenSimplePop([] {}, "open while the panel is used", "");
  engine::Ref<UiPopup> watched(popup);
  const std::vector<std::string> before = OpenScreens();
  ASSERT_NE(std::find(before.begin(), before.end(), "Ui_Connecting"), before.end());
  ASSERT_NE(std::find(before.begin(), before.end(), "Ui_Popup"), before.end());

  engine::DebugPanel::Open();
  app.Frame();
  engine::DebugPanel* panel = engine::DebugPanel::Current();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->ButtonFor("BackToTitle"), nullptr);
  app.Tap(panel->ButtonFor("BackToTitle"));
  EXPECT_FALSE(engine::DebugPanel::IsOpen());
  ExpectReturnToTitle(watched);
  // The title's own screen is the game's and not registered here: nothing is open.
  EXPECT_EQ(OpenScreens(), std::vector<std::string>{});
}

// Peak resident memory of this process so far, in KiB (0 where it cannot be read).
long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct HostileCase {
  const char* name;
  std::function<void(const httplib::Request&, httplib::Response&)> answer;
  const char* textStart;  // what the popup's text starts with
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class ClientHostileAnswerTest : public ClientApiFailureTest, public ::testing::WithParamInterface<HostileCase> {};

// A broken or hostile server must not hold the player: its answer ends in the
// failure popup, and OK goes back to the title like any transport failure.
TEST_P(ClientHostileAnswerTest, EndsInTheFailurePopup) {
  const HostileCase& c = GetParam();
  StartServer(c.answer);
  Boot(LocalDomain(serverPort));
  const long memoryBefore = PeakResidentKib();
  const auto started = std::chrono::steady_clock::now();
  UiPopup* popup = LoginAndWaitForThePopup();
  ASSERT_NE(popup, nullptr) << "no failure popup";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // Figures for people, not a check: the machine decides them.
  std::cout << "[hostile " << c.name << "] popup after " << took.count() << " ms, peak memory +"
            << (PeakResidentKib() - memoryBefore) / 1024 << " MiB\n";
  const std::string text = popup->uiDetailText->text();
  EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text.substr(0, 200);
  EXPECT_EQ(successes, 0);
  engine::Ref<UiPopup> watched(popup);
  TapOk(popup);
  ExpectReturnToTitle(watched);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClientHostileAnswerTest,
    ::testing::Values(
        // 50 MB of "[" with no length announced: cut off at the transport's limit.
        HostileCase{"oversized",
                    [](const httplib::Request&, httplib::Response& res) {
                      res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                        if (offset >= (50u << 20)) {
                          sink.done();
                          return true;
                        }
                        static const std::string piece(64 << 10, '[');
                        return sink.write(piece.data(), piece.size());
                      });
                    },
                    "サーバーの応答が大きすぎます"},
        // The same with its length announced: refused before the body is read.
        HostileCase{"oversized_announced",
                    [](const httplib::Request&, httplib::Response& res) {
                      res.set_content_provider(50u << 20, "application/json",
                                               [](size_t, size_t length, httplib::DataSink& sink) {
                                                 static const std::string piece(64 << 10, '[');
                                                 return sink.write(piece.data(), std::min(length, piece.size()));
                                               });
                    },
                    "サーバーの応答が大きすぎます"},
        // Within the size limit, but nested a million levels deep.
        HostileCase{"deep",
                    [](const httplib::Request&, httplib::Response& res) {
                      res.set_content(R"({"result":0,"userName":)" + std::string(1 << 20, '['), "application/json");
                    },
                    "サーバーの応答を読み取れませんでした"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(ClientApiFailureTest, AMessageTooLongForThePopupEndsAboveItsOkButton) {
  Boot(LocalDomain(ClosedPort()));
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "サーバーに接続できませんでした\n\r";
  HttpErrorStruct error;
  error.IsNetworkError = true;
  error.ErrorStr = lines;
  Molvex::SharedObject* root = Molvex::SharedObject::Instance();
  ASSERT_NE(root, nullptr);
  root->OnCommonFailed(error);
  app.Frames(2);
  auto* popup = dynamic_cast<UiPopup*>(UiUtility::GetUI(UI_ID::Ui_Popup));
  ASSERT_NE(popup, nullptr);
  ExpectTextClearOfOk(popup);
  Screenshot("api_failure_long_message");
}

// A megabyte-long name in a success answer is taken, but only as much of it as a record keeps.
TEST_F(ClientApiFailureTest, ALongStringInASuccessAnswerIsCutToWhatARecordKeeps) {
  StartServer([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"result":0,"code":0,"message":"","userName":")" + std::string(1 << 20, 'n') + "\"}",
                    "application/json");
  });
  Boot(LocalDomain(serverPort));
  LoginApiRequest login;
  login.uniqueId = "device-1";
  login.userId = "100001";
  std::optional<std::string> name;
  api->CallApi<LoginApiResponse>(ApiId::login, login, [&](const LoginApiResponse& r) { name = r.userName; });
  ASSERT_TRUE(app.FramesUntil([&] { return name.has_value(); }));
  EXPECT_EQ(*name, std::string(kMaxStringBytes, 'n'));
  EXPECT_FALSE(UiUtility::IsActive(UI_ID::Ui_Popup));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ClientServerErrorTest,
    ::testing::Values(
        ServerErrorCase{"name_taken_2001", 409, R"({"result":1,"code":2001,"message":"その名前は既に使われています"})",
                        "その名前は既に使われています", false},
        ServerErrorCase{"maintenance_999004", 503, R"({"result":1,"code":999004,"message":"ただいまメンテナンス中です"})",
                        "ただいまメンテナンス中です\n\rタイトルに戻ります。", true},
        ServerErrorCase{"http_404", 404, "no such page",
                        "サーバーでエラーが発生しました(404)\n\rタイトルに戻ります。", true}),
    [](const ::testing::TestParamInfo<ServerErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
