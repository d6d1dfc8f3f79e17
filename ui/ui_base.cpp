#include "ui/ui_base.h"

#include "engine/render.h"
#include "ui/ui_manager.h"

namespace Zenfold {

void UiBase::SetRenderOrder(int order) {
  renderOrder = order;
  if (engine::GameObject* o = gameObject()) {
    auto* canvas = o->GetComponent<engine::Canvas>();
    if (!canvas) canvas = o->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    canvas->SetEnabled(true);
  }
  if (auto* manager = UiManager::Instance()) manager->RebuildUiRenderOrder();
}

void UiBase::StartUI(const UiObject& data) {
  isEndUi = false;
  CastData(data);
  StartUiCommon();
}

void UiBase::EndUI(const UiObject& returnObj) { EndUICallback(returnObj); }

void UiBase::EndUIImmidiate(const UiObject& returnObj) { EndUICallback(returnObj); }

void UiBase::EndUICallback(const UiObject& returnObj) {
  isEndUi = true;
  // Taken out first, so a second end without a new start releases nothing.
  if (auto release = std::exchange(UiRemovePoolCallback, nullptr)) release();
  // A copy: the callback may start this screen again and install a new one.
  if (auto callback = UiEndCallback) callback(returnObj);
  ReleaseObject();
}

void UiBase::ResumeUI() {
  isInterruptUi = false;
  gameObject()->SetActive(true);
}

void UiBase::InterruptUI() {
  isInterruptUi = true;
  gameObject()->SetActive(false);
}

void UiBase::InterruptUIImmidiate() { InterruptUI(); }

void UiBase::OnDestroy() {
  PauseObject::OnDestroy();
  ReleaseObject();
}

}  // namespace Zenfold
