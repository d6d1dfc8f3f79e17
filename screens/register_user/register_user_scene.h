// The registration scene: asks a new player for a display name in the
// text-input popup, confirms it, registers it with the device's identifier,
// keeps the identity in the preference store, signs in, fetches the player's
// data and goes to the home scene behind a fade to black.
#pragma once

#include <string>

#include "engine/task.h"
#include "frame/scene_base.h"
#include "ui/ui_popup_input_text.h"

namespace Molvex {

class RegisterUserScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(RegisterUserScene)
 public:
  static constexpr const char* kConfirmText = "{0} で良いですか?";
  static constexpr const char* kNotEnoughText = "名前が短すぎるようです\n\r最低{0}文字を入力して下さい";
  static constexpr const char* kOverText = "名前が長すぎるようです\n\r最高{0}文字までとなります";
  static constexpr const char* kEmptyText = "名前を入れて下さい";
  static constexpr const char* kSaveFailedText = "データを保存できないため登録できません";

  // Opens the text-input popup (not closed by a tap beside it) with its
  // decision going to the confirmation and its errors to a message.
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

  // The message for an input error; empty for a status without one.
  static std::string ErrorText(Zenfold::UiPopupInputText::InputTextErrorStatus status);
  // Shows the message of an input error over the still open input popup.
  static void ShowInputError(Zenfold::UiPopupInputText::InputTextErrorStatus status);
  // Asks whether `name` is right; OK registers it, the other button only closes the question.
  void Confirm(const std::string& name);

  // Registers the name, stores both identity keys and saves the store at once
  // (before anything else can fail), signs in, fetches the equipment, the
  // materials and the notice, and goes to the home scene. A failed call leaves
  // it waiting: the common failure handler reports it, and after a refused
  // name the input popup is still there for another one. When the store
  // cannot be written (checked before anything is sent, and again with the
  // identity) the player is told and the scene stays where it is.
  engine::Task CallRegisterApi(std::string registerName);
  static void ShowSaveFailure();

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
