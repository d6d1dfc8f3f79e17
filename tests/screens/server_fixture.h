// The real raid_server on a free loopback port with a temporary database, and a
// headless client core (game root with master data, API client, UI manager with
// its pools, atlases) pointed at it. A player is registered and signed in, and
// the items are loaded, before each test. Every API the client sends is recorded.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/register.h"
#include "data/resource_manager.h"
#include "engine/app.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/platform.h"
#include "engine/template.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/register.h"
#include "screens/shared_object.h"
#include "net/api_client.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "net/register.h"
#include "sound/register.h"
#include "ui/register.h"
#include "ui/ui_load_option.h"
#include "ui/ui_manager.h"
#include "ui/ui_utility.h"
#include <optional>

#include "process.h"

namespace screentest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Owns the tasks a test runs outside any screen.
class TaskHost : public engine::Component {
  ENGINE_COMPONENT(TaskHost)
};

class ServerTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    app = new engine::App;
    engine::AppOptions options;
    options.headless = true;
    options.audio = false;
    ASSERT_TRUE(app->Init(options));
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
  }

 protected:
  void SetUp() override {
    ASSERT_NE(app, nullptr);
    std::string pattern = (fs::temp_directory_path() / "raid_screens_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_NO_THROW(server_.emplace(std::string(RAID_BINARY_DIR) + "/server/raid_server", (dir_ / "server.db").string(),
                                    (dir_ / "server.log").string()));
    engine::MainThreadQueue::Clear();
    engine::SetPersistentDataPath(dir_.string());
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    Zenfold::UiEnvData::Reset();
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    RegisterSoundComponents();
    Zenfold::RegisterDataComponents();
    Zenfold::RegisterNetComponents();
    RegisterScreens();
    Zenfold::UiPopupBase::stackPopupUiid.clear();
    engine::Input::Reset();

    Molvex::SharedObject::SetApiSettings("", server_->ApiDomain());
    auto* backdrop = engine::GameObject::Create("Backdrop");
    backdrop->transform().StretchToParent();
    backdrop->AddComponent<engine::RawImage>()->texture = engine::Resources::Load<engine::Texture>("UI/Bg/Home");
    auto* rootObject = engine::GameObject::Create("SharedObject");
    rootObject->AddComponent<Zenfold::ParamManager>();
    root = rootObject->AddComponent<Molvex::SharedObject>();
    root->paramManager = rootObject->GetComponent<Zenfold::ParamManager>();
    root->Initialize();
    api = engine::GameObject::Create("ApiClient")->AddComponent<Zenfold::ApiClient>();
    auto* rm = engine::GameObject::Create("ResourceManager")->AddComponent<Zenfold::ResourceManager>();
    engine::GameObject::Create("PauseObjectManager")->AddComponent<Zenfold::PauseObjectManager>();
    engine::ObjectTemplate::Instantiate("UI/UiManager");
    ASSERT_NE(Zenfold::UiManager::Instance(), nullptr);
    bool pooled = false;
    Zenfold::UiManager::Instance()->CreateUiPool([&pooled] { pooled = true; });
    rm->StartTask(rm->LoadingResource());
    ASSERT_TRUE(FramesUntil([&] { return pooled && rm->attrAtlas; })) << "pools or atlases not ready";
    ASSERT_EQ(api->Domain(), "http://" + server_->ApiDomain());
    // Record every call, keeping the game root's connecting overlay.
    auto start = api->OnStartCallApi;
    api->OnStartCallApi = [this, start](const Zenfold::ApiMasterData& row) {
      calls.push_back(Zenfold::ApiIdName(static_cast<Zenfold::ApiId>(row._id)));
      if (start) start(row);
    };
    api->OnCommonFailedCallback = [this](const Zenfold::HttpErrorStruct& e) {
      ADD_FAILURE() << "API failure " << e.ApiName << " " << e.ResponseCode << " " << e.ErrorStr;
    };

    SignIn();
    calls.clear();
  }

  void TearDown() override {
    engine::World::Get().Clear();
    engine::HttpShutdown();
    server_.reset();
    Molvex::SharedObject::SetApiSettings(Molvex::SharedObject::kDefaultApiHost);
    engine::MainThreadQueue::Clear();
    engine::Input::Reset();
    engine::Resources::Reset();
    Zenfold::UiEnvData::Reset();
    Zenfold::UiPopupBase::stackPopupUiid.clear();
    engine::SetPersistentDataPath("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  virtual void RegisterScreens() = 0;

  static void Frame() {
    app->Iterate();
    std::this_thread::sleep_for(200us);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static bool FramesUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frame();
    }
    return true;
  }
  // Runs a task on a helper component until it ends.
  bool RunTask(engine::Task task) {
    auto* host = engine::GameObject::Create("TaskHost")->AddComponent<TaskHost>();
    engine::TaskId id = host->StartTask(std::move(task));
    bool ok = FramesUntil([id] { return !engine::Component::IsTaskRunning(id); });
    engine::GameObject::Destroy(host->gameObject());
    return ok;
  }
  template <class Response, class Request>
  bool Call(Zenfold::ApiId id, const Request& request, Response& out) {
    bool done = false;
    api->CallApi<Response>(id, request, [&](const Response& r) {
      out = r;
      done = true;
    });
    return FramesUntil([&] { return done; });
  }

  void SignIn() {
    Zenfold::RegisterUserApiRequest reg;
    reg.uniqueId = "device-items";
    reg.userName = "ゆうしゃ";
    Zenfold::RegisterUserApiResponse registered;
    ASSERT_TRUE(Call(Zenfold::ApiId::registeruser, reg, registered));
    Zenfold::LoginApiRequest login;
    login.uniqueId = reg.uniqueId;
    login.userId = registered.userId;
    Zenfold::LoginApiResponse loggedIn;
    ASSERT_TRUE(Call(Zenfold::ApiId::login, login, loggedIn));
    root->userData.SetUserName(loggedIn.userName);
    ASSERT_TRUE(RunTask(Zenfold::ApiUtility::CallApiUpdateItem()));
    ASSERT_FALSE(root->userData.weaponUserDatas.empty());
  }

  // A real tap through the event system: press, then release in the next frame.
  static void Tap(engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    engine::Vector2 at = o->transform().WorldRect().Center();
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, at));
    Frame();
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, at));
    Frame();
  }
  static void Hold(engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    engine::Vector2 at = o->transform().WorldRect().Center();
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, at));
    Frames(40);
    engine::Input::Push(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, at));
    Frame();
  }
  static void Screenshot(const std::string& name) {
    Frames(3);
    fs::create_directories(std::string(RAID_BINARY_DIR) + "/screens");
    EXPECT_TRUE(app->SaveScreenshot(std::string(RAID_BINARY_DIR) + "/screens/" + name + ".png"));
  }

  // The server goes away for good: later calls find nothing listening.
  void StopServer() { server_.reset(); }

  static inline engine::App* app = nullptr;
  Molvex::SharedObject* root = nullptr;
  Zenfold::ApiClient* api = nullptr;
  std::vector<std::string> calls;

 private:
  fs::path dir_;
  std::optional<raid_e2e::Server> server_;
};

}  // namespace screentest
