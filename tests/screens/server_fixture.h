// The real raid_server on a free loopback port with a temporary database, and a
// headless client core (game root with master data, API client, UI manager with
// its pools, atlases) pointed at it. A player is registered and signed in, and
// the items are loaded, before each test. Every API the client sends is recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "framework_components.h"
#include "data/resource_manager.h"
#include "engine/input.h"
#include "engine/template.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/scene_change_effect.h"
#include "frame/scene_transition_manager.h"
#include "screens/shared_object.h"
#include "net/api_client.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "ui/ui_load_option.h"
#include "ui/ui_manager.h"
#include "ui/ui_utility.h"

#include "support/data_folder.h"
#include "support/headless_app.h"
#include "support/server_process.h"

namespace screentest {

using namespace std::chrono_literals;

// Owns the tasks a test runs outside any screen.
class TaskHost : public engine::Component {
  ENGINE_COMPONENT(TaskHost)
};

// Records each time its effect object is played (activated).
class EffectProbe : public engine::Component {
  ENGINE_COMPONENT(EffectProbe)
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void OnEnable() override {
    if (log) log->push_back(gameObject()->name());
  }
};

// The boot scene's transition manager, with effects that only record that they
// were played and a loading overlay that records its opening and closing into
// `events`. Register EffectProbe first; undo the overlay hooks with
// SceneTransitionManager::SetLoadingOverlay(nullptr, nullptr).
inline Zenfold::SceneTransitionManager* CreateRecordingTransitions(std::vector<std::string>& events) {
  using namespace Zenfold;
  auto* manager = engine::GameObject::Create("SceneTransitionManager");
  manager->transform().StretchToParent();
  auto* effects = manager->AddComponent<SceneChangeEffect>();
  for (const char* name : {"ToBlack0", "ToBlack1", "eScaleIn", "eScaleOut", "eDissolveIn", "eDissolveOut"}) {
    auto* effect = engine::GameObject::Create(name, manager);
    effect->SetActive(false);
    effect->AddComponent<EffectProbe>()->log = &events;
    effects->_SceneEffectPrefabs.emplace_back(effect);
  }
  auto* transitions = manager->AddComponent<SceneTransitionManager>();
  SceneTransitionManager::SetLoadingOverlay(
      [&events] {
        events.push_back("overlay open");
        UiUtility::StartUI(UI_ID::Ui_Loading);
      },
      [&events] {
        events.push_back("overlay close");
        UiUtility::EndUI(UI_ID::Ui_Loading);
      });
  return transitions;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::HeadlessOptions options;
    options.yield = 200us;  // the server and the HTTP worker answer while frames run
    ASSERT_TRUE(app.Start(options));
    ASSERT_FALSE(data_.path().empty());
    ASSERT_NO_THROW(server_.emplace(ServerArgs()));
    Zenfold::UiEnvData::Reset();
    RegisterFrameworkComponents();
    RegisterScreens();
    Zenfold::UiPopupBase::stackPopupUiid.clear();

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
    ASSERT_TRUE(app.FramesUntil([&] { return pooled && rm->attrAtlas; })) << "pools or atlases not ready";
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
    app.Stop();
    server_.reset();
    Molvex::SharedObject::SetApiSettings(Molvex::SharedObject::kDefaultApiHost);
    Zenfold::UiEnvData::Reset();
    Zenfold::UiPopupBase::stackPopupUiid.clear();
  }

  virtual void RegisterScreens() = 0;
  // More raid_server options (a short raid schedule, a rules file).
  virtual std::vector<std::string> ServerArgs() const { return {}; }
  // SIGTERM: later calls fail as with a server that is gone.
  bool StopServer() { return server_ && server_->Stop(); }

  // Runs a task on a helper component until it ends.
  bool RunTask(engine::Task task) {
    auto* host = engine::GameObject::Create("TaskHost")->AddComponent<TaskHost>();
    engine::TaskId id = host->StartTask(std::move(task));
    bool ok = app.FramesUntil([id] { return !engine::Component::IsTaskRunning(id); });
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
    return app.FramesUntil([&] { return done; });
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

  void Screenshot(const std::string& name) {
    app.Frames(3);
    app.Screenshot(std::string(RAID_BINARY_DIR) + "/screens/" + name + ".png");
  }

  testsupport::HeadlessApp app;
  Molvex::SharedObject* root = nullptr;
  Zenfold::ApiClient* api = nullptr;
  std::vector<std::string> calls;

 private:
  testsupport::TempDataFolder data_{"raid_screens"};
  std::optional<testsupport::ServerProcess> server_;
};

}  // namespace screentest
