#include "screens/register_user/register_user_scene.h"

#include <memory>

#include "data/save_key.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "screens/screen_common.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;
using InputError = UiPopupInputText::InputTextErrorStatus;

engine::Task RegisterUserScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task RegisterUserScene::EndCroutineCore() {
  co_await engine::NextFrame();
  if (UiBase* title = UiUtility::GetUI(UI_ID::Ui_Title)) UiUtility::EndUI(title);
}

void RegisterUserScene::LoadEndedScene(SendObjectList) {
  auto* input = dynamic_cast<UiPopupInputText*>(UiUtility::StartUI(UI_ID::Ui_PopupInputText));
  if (!input) {
    engine::LogError("registration: the name input popup cannot be opened");
    return;
  }
  input->IsInvokeCloseByBlackPlate = false;
  // The pooled popup outlives this scene; the handle empties when it is gone.
  engine::Ref<RegisterUserScene> self(this);
  input->DecideCallback = [self](const std::string& name) {
    if (RegisterUserScene* scene = self.get()) scene->Confirm(name);
  };
  input->ErrorCallback = [](InputError status) { ShowInputError(status); };
}

std::string RegisterUserScene::ErrorText(InputError status) {
  switch (status) {
    case InputError::NotEnoughText:
      return FormatText(kNotEnoughText, {std::to_string(UiPopupInputText::MinTextStringNum)});
    case InputError::OverText:
      return FormatText(kOverText, {std::to_string(UiPopupInputText::MaxTextStringNum)});
    case InputError::Empty:
      return kEmptyText;
    default:
      return {};
  }
}

void RegisterUserScene::ShowInputError(InputError status) { ShowMessage(ErrorText(status)); }

void RegisterUserScene::Confirm(const std::string& name) {
  engine::Ref<RegisterUserScene> self(this);
  AskQuestion(FormatText(kConfirmText, {name}), [self, name] {
    if (RegisterUserScene* scene = self.get()) scene->StartTask(scene->CallRegisterApi(name));
  });
}

void RegisterUserScene::ShowSaveFailure() { ShowMessage(kSaveFailedText); }

engine::Task RegisterUserScene::CallRegisterApi(std::string registerName) {
  // An identity the server knows but this device cannot keep would be lost at
  // the next start, and the player with it: the store must be writable first.
  if (!engine::PlayerPrefs::Save()) {
    engine::LogError("registration: the preference store cannot be written; nothing is sent");
    ShowSaveFailure();
    co_return;
  }
  RegisterUserApiRequest registration;
  registration.uniqueId = engine::DeviceUniqueIdentifier();
  registration.userName = registerName;
  const std::string uniqueId = registration.uniqueId;
  auto saved = std::make_shared<bool>(false);
  engine::Task registered = CallApiAndWait<RegisterUserApiResponse>(
      ApiId::registeruser, registration, [uniqueId, saved](const RegisterUserApiResponse& response) {
        // The identity is kept the moment the server has accepted it, so that
        // a failure from here on still finds the player registered.
        engine::PlayerPrefs::SetString(SaveKey::UuId, uniqueId);
        engine::PlayerPrefs::SetString(SaveKey::UserId, response.userId);
        *saved = engine::PlayerPrefs::Save();
      });
  co_await registered;
  if (!*saved) {
    engine::LogError("registration: the server accepted the player but the identity could not be saved");
    ShowSaveFailure();
    co_return;
  }

  LoginApiRequest login;
  login.uniqueId = engine::PlayerPrefs::GetString(SaveKey::UuId);
  login.userId = engine::PlayerPrefs::GetString(SaveKey::UserId);
  engine::Task signedIn = CallApiAndWait<LoginApiResponse>(ApiId::login, login, [](const LoginApiResponse& response) {
    if (UserData* data = GameUserData()) data->SetUserName(response.userName);
  });
  co_await signedIn;

  // A new player has joined no raid and has none ended: those lists are not fetched.
  engine::Task items = ApiUtility::CallApiUpdateItem();
  co_await items;
  engine::Task notice = ApiUtility::CallApiGetNotificaionText();
  co_await notice;

  if (UiBase* input = UiUtility::GetUI(UI_ID::Ui_PopupInputText)) UiUtility::EndUI(input);
  ChangeScene(SceneId::CharaTop, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, nullptr,
              /*isDrawLoadingUi=*/true, /*isUnloadAsset=*/false);
}

}  // namespace Molvex
