/*
 * Runs the title: music first, then the title screen, whose button starts CheckUserData as a task
 * of this scene. That task either leaves for registration or awaits login and four data calls one
 * by one before it changes the scene. EndCroutineCore closes the title screen on the way out.
 */
#include "screens/title/title_scene.h"

#include "data/save_key.h"
#include "engine/platform.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "screens/screen_common.h"
#include "screens/title/ui_title.h"
#include "sound/sound_manager.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task TitleScene::InitCroutineCore() {
  if (SoundManager* sound = GameSound()) sound->PlayTitleBGM();
  co_await engine::NextFrame();
}

engine::Task TitleScene::EndCroutineCore() {
  co_await engine::NextFrame();
  if (UiBase* title = UiUtility::GetUI(UI_ID::Ui_Title)) UiUtility::EndUI(title);
}

void TitleScene::LoadEndedScene(SendObjectList) {
  if (auto* title = dynamic_cast<UiTitle*>(UiUtility::StartUI(UI_ID::Ui_Title))) {
    // The pooled screen outlives this scene; the handle empties when it is gone.
    engine::Ref<TitleScene> self(this);
    title->GoNextSceneCallback = [self] {
      if (TitleScene* scene = self.get()) scene->StartTask(scene->CheckUserData());
    };
  }
  // Closed only after the title screen was started, and also when that screen could not be opened.
  if (UiBase* loading = UiUtility::GetUI(UI_ID::Ui_Loading)) UiUtility::EndUI(loading);
}

engine::Task TitleScene::CheckUserData() {
  // Login sends both values, so one stored key without the other is not enough to sign in.
  if (!engine::PlayerPrefs::HasKey(SaveKey::UserId) || !engine::PlayerPrefs::HasKey(SaveKey::UuId)) {
    ChangeScene(SceneId::RegisterUser);
    co_return;
  }

  LoginApiRequest request;
  request.uniqueId = engine::PlayerPrefs::GetString(SaveKey::UuId);
  request.userId = engine::PlayerPrefs::GetString(SaveKey::UserId);
  // The name is stored from the response callback, because the response itself is not available
  // after the await. Without player data it is dropped.
  engine::Task login = CallApiAndWait<LoginApiResponse>(ApiId::login, request, [](const LoginApiResponse& response) {
    if (UserData* data = GameUserData()) data->SetUserName(response.userName);
  });
  co_await login;

  engine::Task items = ApiUtility::CallApiUpdateItem();
  co_await items;
  engine::Task joined = ApiUtility::CallApiUpdateBattleingRaid();
  co_await joined;
  engine::Task ended = ApiUtility::CallApiUpdateEndRaid();
  co_await ended;
  engine::Task notice = ApiUtility::CallApiGetNotificaionText();
  co_await notice;

  ChangeScene(SceneId::CharaTop, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, nullptr,
              /*isDrawLoadingUi=*/true, /*isUnloadAsset=*/false);
}

}  // namespace Molvex
