// What the game's scenes and screens share: texts with "{0}" arguments, scene
// changes through the transition manager, the game root's sound and data, and
// server calls that a scene's task waits on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "engine/task.h"
#include "frame/scene_base.h"
#include "frame/scene_change_effect.h"
#include "frame/scene_id.h"
#include "net/api_client.h"
#include "util/text_format.h"

class SoundManager;

namespace Molvex {

using Zenfold::FormatText;

// Asks the transition manager for a change; nothing happens without one.
void ChangeScene(Zenfold::SceneId scene, int outEffect = Zenfold::SceneChangeEffect::eNone,
                 int inEffect = Zenfold::SceneChangeEffect::eNone, Zenfold::SendObjectList sendObject = nullptr,
                 bool isDrawLoadingUi = false, bool isUnloadAsset = false);

// The game's message popups. They close only by their own buttons, never by a tap
// on the dimming plate: each leads somewhere (a scene change, a server call) that
// a stray tap must not skip. Nothing is shown when the popup cannot be opened.
// A one-button message; `onOk` runs after the popup has closed.
void ShowMessage(const std::string& text, std::function<void()> onOk = nullptr);
// A question with OK and No; No only closes it.
void AskQuestion(const std::string& text, std::function<void()> onOk);
// A one-button message that the task waits on until OK; at once when it cannot be shown.
engine::Task ShowMessageAndWait(std::string text);

// The game root's sound manager and player data; null without a game root.
SoundManager* GameSound();
Zenfold::UserData* GameUserData();

// Calls an API with a request record and waits (once per frame) until its
// success callback has run. A failed or dropped call never completes: the
// common failure handler tells the player, and the waiting task ends with its
// owner. The completion flag is shared with the callback, which may arrive
// after the waiting task is gone.
template <class Response, class Request>
engine::Task CallApiAndWait(Zenfold::ApiId apiId, Request request, std::function<void(const Response&)> onSuccess) {
  auto done = std::make_shared<bool>(false);
  if (Zenfold::ApiClient* api = Zenfold::ApiClient::Instance()) {
    api->CallApi<Response>(apiId, request, [done, onSuccess = std::move(onSuccess)](const Response& response) {
      *done = true;
      if (onSuccess) onSuccess(response);
    });
  }
  auto finished = [&done] { return *done; };
  co_await engine::WaitUntil(finished);
}

}  // namespace Molvex
