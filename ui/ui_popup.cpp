#include "ui/ui_popup.h"

#include "engine/template.h"
#include "sound/sound_utility.h"

namespace Zenfold {

void UiPopup::Deserialize(const engine::TemplateFields& f) {
  titleFrameRoot = f.Object("titleFrameRoot");
  uiTitleText = f.ComponentOf<engine::Text>("uiTitleText");
  uiDetailText = f.ComponentOf<engine::Text>("uiDetailText");
  okTransform = f.Object("okTransform");
  noTransform = f.Object("noTransform");
}

void UiPopup::Awake() {
  UiPopupBase::Awake();
  inputButton = gameObject()->GetComponentInChildren<UiInput>(true);
  if (UiInput* input = inputButton.get()) input->SetButtonCallback([this](int index) { OnButton(index); });
}

void UiPopup::OpenPopup(std::function<void()> ok, std::function<void()> no, const std::string& detailText,
                        const std::string& titleText) {
  okCallback = std::move(ok);
  noCallback = std::move(no);
  if (engine::Text* detail = uiDetailText.get()) detail->SetText(detailText);
  const bool hasTitle = !titleText.empty();
  if (hasTitle)
    if (engine::Text* title = uiTitleText.get()) title->SetText(titleText);
  if (engine::GameObject* frame = titleFrameRoot.get()) frame->SetActive(hasTitle);
  if (engine::GameObject* o = okTransform.get()) o->SetActive(true);
  if (engine::GameObject* o = noTransform.get()) o->SetActive(true);
  PlaceOk(false);
  if (UiInput* input = inputButton.get()) input->SetInputState(UiInput::INPUT_STATE::BUTTTON_STATE_NORMAL);
}

void UiPopup::OpenSimplePop(std::function<void()> ok, const std::string& detailText, const std::string& titleText) {
  OpenPopup(std::move(ok), nullptr, detailText, titleText);
  if (engine::GameObject* o = noTransform.get()) o->SetActive(false);
  PlaceOk(true);
}

void UiPopup::PlaceOk(bool alone) {
  engine::GameObject* ok = okTransform.get();
  if (!ok) return;
  if (!okPlaceKnown_) {
    okPairedX_ = ok->transform().anchoredPosition.x;
    okPlaceKnown_ = true;
  }
  // A lone OK sits in the middle; beside No it keeps its authored place.
  ok->transform().anchoredPosition.x = alone ? 0.f : okPairedX_;
}

void UiPopup::CloseButton() {
  const bool wasOpen = !IsEndUI();
  UiPopupBase::CloseButton();
  // Only a tap that really closed the popup answers No; a popup that stays
  // open must not act as if the player had declined.
  if (wasOpen && IsEndUI())
    if (auto no = noCallback) no();
}

void UiPopup::OnButton(int index) {
  // The popup closes first, so a callback may open Ui_Popup again and get this
  // same instance with new callbacks: keep the ones that were pressed.
  auto ok = okCallback;
  auto no = noCallback;
  EndUI({});
  if (index == 1) {
    if (no) no();
    SoundUtility::PlayCancelSe();
  } else if (index == 0) {
    if (ok) ok();
    SoundUtility::PlayDecisionSe();
  }
}

}  // namespace Zenfold
