// The base of every screen, popup and overlay. Screens are pooled scene objects:
// the UI manager activates one at each start and deactivates it at its end, so a
// screen's set-up belongs in StartUiCommon, not in its creation hook.
//
// [Lifecycle] Start: the manager activates the object (the creation hook runs
// the first time), then StartUI(data) clears isEndUi, calls CastData(data) and
// StartUiCommon(). End: EndUI / EndUIImmidiate reach EndUICallback, which sets
// isEndUi, runs the release step (back to the pool), the end callback, and last
// ReleaseObject. An override of EndUICallback runs the inherited one first.
#pragma once

#include <any>
#include <functional>

#include "core/pause.h"
#include "ui/ui_id.h"

namespace Zenfold {

// What openers hand to screens and screens hand back: any value. A screen that
// takes data declares its own record and keeps the object only if it is one.
using UiObject = std::any;

class UiBase : public PauseObject {
 public:
  UiBase() { pauseLevel = ALL_PAUSE; }

  UI_ID UiId() const { return uiId; }
  void SetUiId(UI_ID id) { uiId = id; }

  // Called with the return object when the screen ends. Set by the opener after
  // the start; it stays on the pooled instance until replaced.
  std::function<void(const UiObject&)> UiEndCallback;
  // The release step the manager installs at each start; it runs at most once.
  std::function<void()> UiRemovePoolCallback;

  int RenderOrder() const { return renderOrder; }
  // Draws the screen in a layer of that order (a Canvas on its root) and has the
  // manager re-sort the pooled screens at once.
  void SetRenderOrder(int order);

  virtual void CastData(const UiObject& /*data*/) {}
  virtual void StartUiCommon() {}
  virtual void EndUI(const UiObject& returnObj = {});
  virtual void EndUIImmidiate(const UiObject& returnObj = {});
  virtual void EndUICallback(const UiObject& returnObj);
  virtual void ResumeUI();
  virtual void InterruptUI();
  virtual void InterruptUIImmidiate();
  // Drops references the screen holds; called at each end and on destruction.
  virtual void ReleaseObject() {}

  void StartUI(const UiObject& data);
  bool IsEndUI() const { return isEndUi; }
  bool IsInterruptionUI() const { return isInterruptUi; }

 protected:
  void OnDestroy() override;

  UI_ID uiId = UI_ID::None;
  bool isEndUi = true;
  bool isInterruptUi = false;
  int renderOrder = 0;
};

// Reads cast data: the record if `data` holds a shared_ptr<T>, else null.
template <class T>
std::shared_ptr<T> CastAs(const UiObject& data) {
  if (auto* p = std::any_cast<std::shared_ptr<T>>(&data)) return *p;
  return nullptr;
}

}  // namespace Zenfold
