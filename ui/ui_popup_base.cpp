#include "ui/ui_popup_base.h"

#include <algorithm>

#include "engine/render.h"
#include "engine/widgets.h"
#include "ui/ui_manager.h"
#include "ui/ui_utility.h"

namespace Zenfold {

using engine::GameObject;

namespace {
// Reparents `o` under `parent` so that it covers the same screen rectangle.
void SetParentKeepingWorldRect(GameObject* o, GameObject* parent) {
  auto& t = o->transform();
  const engine::Rect world = t.WorldRect();
  o->SetParent(parent);
  const engine::Rect pr = parent->transform().WorldRect();
  const engine::Vector2 ps = parent->transform().LossyScale();
  const engine::Vector2 ls = t.localScale;
  const float sx = ps.x * ls.x, sy = ps.y * ls.y;
  t.anchorMin = t.anchorMax = {0, 0};
  t.sizeDelta = {sx != 0 ? world.w / sx : 0, sy != 0 ? world.h / sy : 0};
  // The pivot's world position inside the parent rectangle, in parent units.
  const engine::Vector2 pivotWorld{world.x + world.w * t.pivot.x, world.y + world.h * t.pivot.y};
  t.anchoredPosition = {ps.x != 0 ? (pivotWorld.x - pr.x) / ps.x : 0, ps.y != 0 ? (pivotWorld.y - pr.y) / ps.y : 0};
}

UiPopupBase* OpenPopupOf(UI_ID id) { return dynamic_cast<UiPopupBase*>(UiUtility::GetUI(id)); }
}  // namespace

void UiPopupBase::AttachPlate(UiBase* plate, UiPopupBase* popup) {
  GameObject* plateObject = plate->gameObject();
  SetParentKeepingWorldRect(plateObject, popup->gameObject());
  // First child: drawn over whatever the popup covers and under its own content.
  plateObject->SetAsFirstSibling();
  // Inside the popup it draws in the popup's layer, not in a layer of its own.
  if (auto* canvas = plateObject->GetComponent<engine::Canvas>()) canvas->SetEnabled(false);
  if (auto* button = plateObject->GetComponent<engine::Button>()) {
    button->onClick.RemoveAllListeners();
    engine::Ref<UiPopupBase> target(popup);
    button->onClick.AddListener([target] {
      if (UiPopupBase* p = target.get()) p->CloseButton();
    });
  }
}

void UiPopupBase::StartUiCommon() {
  stackPopupUiid.push_back(uiId);
  UiBase* plate = UiUtility::IsActive(UI_ID::Ui_BlackPlate) ? UiUtility::GetUI(UI_ID::Ui_BlackPlate)
                                                            : UiUtility::StartUI(UI_ID::Ui_BlackPlate);
  if (!plate) return;  // no plate: the popup opens without dimming and tap-to-close
  AttachPlate(plate, this);
}

void UiPopupBase::Back() {
  if (stackPopupUiid.empty() || !UiUtility::IsActive(UI_ID::Ui_BlackPlate)) return;
  UiBase* plate = UiUtility::GetUI(UI_ID::Ui_BlackPlate);
  if (auto* button = plate ? plate->gameObject()->GetComponent<engine::Button>() : nullptr) button->onClick.Invoke();
}

void UiPopupBase::CloseButton() {
  if (!IsPause() && IsInvokeCloseByBlackPlate) EndUI(closeReturnObject);
}

void UiPopupBase::EndUICallback(const UiObject& returnObj) {
  const bool wasOpen = !isEndUi;
  UiBase::EndUICallback(returnObj);
  // A second end of a closed popup must not pop someone else's entry.
  if (!wasOpen || stackPopupUiid.empty()) return;
  stackPopupUiid.pop_back();

  UiBase* plate = UiUtility::GetUI(UI_ID::Ui_BlackPlate);
  if (stackPopupUiid.empty()) {
    if (plate) {
      GameObject* plateObject = plate->gameObject();
      plate->EndUI();
      // Back under its root, so that it never goes down with this popup's object.
      UiManager* manager = UiManager::Instance();
      if (manager && plateObject->parent() == gameObject())
        SetParentKeepingWorldRect(plateObject, manager->RootFor(UI_ID::Ui_BlackPlate));
    }
    return;
  }
  if (UiPopupBase* newest = OpenPopupOf(stackPopupUiid.back()); newest && plate) AttachPlate(plate, newest);
}

void UiPopupBase::OnDestroy() {
  // A popup destroyed while open counts as closed for the stack.
  if (!isEndUi) {
    auto it = std::find(stackPopupUiid.rbegin(), stackPopupUiid.rend(), uiId);
    if (it != stackPopupUiid.rend()) stackPopupUiid.erase(std::next(it).base());
  }
  UiBase::OnDestroy();
}

}  // namespace Zenfold
