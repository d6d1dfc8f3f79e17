/*
 * Boots the game and turns failed API calls into a message for the player. Awake provides the
 * shared data and managers through Service and runs Initialize; Start then sets up the API client,
 * applies the volumes and picks the first scene. The client's hooks show and close the connecting
 * overlay around a call and pass failures to OnCommonFailed. That takes its texts from
 * BuildFailureMessage and, where the error demands it, ends in ReturnToTitle.
 */
#include "screens/shared_object.h"

#include "core/service.h"
#include "data/resource_manager.h"
#include "data/save_key.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/world.h"
#include "frame/scene_change_effect.h"
#include "frame/scene_transition_manager.h"
#include "net/api_client.h"
#include "net/records/error_codes.h"
#include "screens/debug_operations.h"
#include "sound/sound_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"
#include "util/text_format.h"

namespace Molvex {

using namespace Zenfold;

namespace {

// The search resumes where the last part was cut, so a match formed across the cut is left:
// removing "ab" from "aabb" gives "ab". An empty part must return early, because it would be found
// at the same place forever.
std::string WithoutAll(std::string text, const std::string& part) {
  if (part.empty()) return text;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

void CloseIfOpen(UI_ID id) {
  if (UiBase* ui = UiUtility::GetUI(id)) UiUtility::EndUI(ui);
}

}  // namespace

// Both settings are replaced on each call, so leaving out `domain` clears one set earlier.
void SharedObject::SetApiSettings(std::string host, std::string domain) {
  apiHost_ = host.empty() ? kDefaultApiHost : std::move(host);
  apiDomain_ = std::move(domain);
}

std::string SharedObject::ApiDomainSetting() { return apiDomain_.empty() ? apiHost_ + kApiPortAndPath : apiDomain_; }

void SharedObject::Deserialize(const engine::TemplateFields& f) {
  // A field the template does not have leaves its handle untouched. For the sound manager, Awake
  // then falls back to the component on this object.
  if (f.Has("paramManager")) paramManager = f.ComponentOf<ParamManager>("paramManager");
  if (f.Has("soundManager")) soundManager = f.ComponentOf<SoundManager>("soundManager");
  if (f.Has("tutorialManager")) tutorialManager = f.ComponentOf<TutorialManager>("tutorialManager");
  if (f.Has("mainCamera")) mainCamera = f.Object("mainCamera");
}

void SharedObject::Awake() {
  SingletonComponent::Awake();
  // A duplicate root stops here, before it could provide its own data as a service or register the
  // debug operations.
  if (IsDestroyed()) return;
  engine::Time::SetTargetFrameRate(60);
#ifdef NDEBUG
  engine::SetDebugLogEnabled(false);
#endif
  gameObject()->DontDestroyOnLoad();
  if (!soundManager) soundManager = gameObject()->GetComponent<SoundManager>();
  // The framework reaches these through the root while it lives.
  Service<UserData>::Provide(this, [this] { return &userData; });
  Service<ParamManager>::Provide(this, [this] { return paramManager.get(); });
  Service<SoundManager>::Provide(this, [this] { return gameObject()->GetComponent<SoundManager>(); });
  DebugOperations::Register();
  registeredDebugOperations_ = true;
  Initialize();
}

void SharedObject::OnDestroy() {
  // A duplicate that removed itself leaves the live root's operations alone.
  if (registeredDebugOperations_) DebugOperations::Unregister();
  Service<UserData>::Withdraw(this);
  Service<ParamManager>::Withdraw(this);
  Service<SoundManager>::Withdraw(this);
  SingletonComponent::OnDestroy();
}

void SharedObject::Initialize() {
  // Master data and sound are handled independently: without a ParamManager, sound still starts.
  if (ParamManager* params = paramManager.get()) params->Load();
  if (SoundManager* sound = soundManager.get()) {
    sound->Initialize();
    for (const char* list : {"Home", "Battle", "System"}) sound->LoadSoundList(list);
  }
}

void SharedObject::ApplyStoredVolumes() {
  SoundManager* sound = soundManager.get();
  if (!sound) return;
  sound->SetVolumeBgm(engine::PlayerPrefs::GetFloat(SaveKey::BgmPlayKey, 0.5f));
  sound->SetVolumeSe(engine::PlayerPrefs::GetFloat(SaveKey::SePlayKey, 0.5f));
}

void SharedObject::Start() {
  // Every creation hook of the boot scene has run by now.
  ApiClient* api = ApiClient::Instance();
  if (api) api->SetDomain(ApiDomainSetting());
  else engine::LogError("boot scene: no ApiClient; no server call can be made");

  // Initialize has run in Awake, so the volumes reach a sound manager that is already initialised.
  ApplyStoredVolumes();

  // The hooks are in place before the first scene change, so calls made by the scenes that follow
  // are covered.
  if (api) {
    // The root is looked up at the time of the failure instead of being captured, so a failure
    // reported after it is gone is ignored.
    api->OnCommonFailedCallback = [](const HttpErrorStruct& error) {
      if (SharedObject* root = Instance()) root->OnCommonFailed(error);
    };
    api->OnStartCallApi = [](const ApiMasterData&) { UiUtility::StartUI(UI_ID::Ui_Connecting); };
    // The overlay may already be closed here, since OnCommonFailed closes it too; CloseIfOpen then
    // does nothing.
    api->OnEndCallApi = [](const ApiMasterData&) { CloseIfOpen(UI_ID::Ui_Connecting); };
  }

  if (!startEngineScene_.empty()) {
    engine::World::Get().LoadSceneAsync(startEngineScene_);
    return;
  }
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ChangeScene(SceneId::Ignition);
  else engine::LogError("boot scene: no SceneTransitionManager; the game cannot start");
}

// The server error flag is tested first and wins if both flags are set. It is also the only case
// that can leave the player on the current screen, depending on IsTurnOnTitle; HTTP and network
// errors always go back to the title. A plain HTTP error with code 500 puts "(500)" into the
// player's text, while its ErrorStr goes only to the log.
SharedObject::FailureMessage SharedObject::BuildFailureMessage(const HttpErrorStruct& error, const std::string& domain) {
  // A name made of the domain followed by "/login" is logged as "/login"; with an empty domain it
  // stays whole.
  const std::string apiName = error.ApiName.empty() ? std::string() : WithoutAll(error.ApiName, domain);
  FailureMessage out;
  const std::string code = std::to_string(error.ResponseCode);
  if (error.IsServerError) {
    out.returnToTitle = IsTurnOnTitle(error.ResponseCode);
    // The server's text is passed as an argument, so it never serves as the format string itself.
    out.text = FormatText("{0}", {out.returnToTitle ? error.ErrorStr + kReturnTitleText : error.ErrorStr});
    out.detail = FormatText("{0}: server error {1}", {apiName, code});
  } else if (error.IsHttpError) {
    out.returnToTitle = true;
    out.text = FormatText(kHttpErrorFormat, {code});
    out.detail = FormatText("{0}: {1}", {apiName, error.ErrorStr});
  } else {
    out.returnToTitle = true;
    out.text = FormatText(kNetworkErrorFormat, {error.ErrorStr});
    out.detail = FormatText("{0}: {1}", {apiName, error.ErrorStr});
  }
  return out;
}

void SharedObject::OnCommonFailed(const HttpErrorStruct& error) {
  ApiClient* api = ApiClient::Instance();
  const FailureMessage message = BuildFailureMessage(error, api ? api->Domain() : std::string());
  engine::LogWarning("API failure ", message.detail);

  // Both overlays are closed before the popup is tried, so they are gone even when it cannot be
  // opened.
  CloseIfOpen(UI_ID::Ui_Connecting);
  CloseIfOpen(UI_ID::Ui_Loading);

  auto* popup = dynamic_cast<UiPopup*>(UiUtility::StartUI(UI_ID::Ui_Popup));
  if (!popup) {
    // Without the popup the player cannot confirm; go back at once rather
    // than leave the game waiting on a call that failed.
    engine::LogError("API failure with no message popup to show it: ", message.text);
    if (message.returnToTitle) ReturnToTitle();
    return;
  }
  popup->IsInvokeCloseByBlackPlate = false;
  // Copied out because `message` is a local that no longer exists when the player presses OK.
  const bool back = message.returnToTitle;
  popup->OpenSimplePop(
      [back] {
        if (back) ReturnToTitle();
      },
      message.text, "");
}

void SharedObject::ReturnToTitle() {
  // The order matters: active screens end first, then the UI pool is disposed, and only then the
  // resources those screens may have been showing. The scene change comes last.
  for (int id = 0; id < kUiIdCount; ++id)
    if (UiUtility::IsActive(static_cast<UI_ID>(id))) UiUtility::EndUI(static_cast<UI_ID>(id));
  if (UiManager* ui = UiManager::Instance()) ui->DisposeAllUi();
  if (ResourceManager* resources = ResourceManager::Instance()) resources->DisposeResource();
  if (auto* transitions = SceneTransitionManager::Instance())
    transitions->ChangeScene(SceneId::Ignition, SceneChangeEffect::eNone, SceneChangeEffect::eNone, nullptr,
                             /*isDrawLoadingUi=*/true, /*isUnloadAsset=*/true);
}

}  // namespace Molvex
