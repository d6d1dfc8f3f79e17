// Hands the pointer events of its UI element to callbacks: a click, the
// pointer coming over the element and leaving it. The callbacks can be
// switched off together.
#pragma once

#include <functional>

#include "engine/ui_events.h"

namespace Zenfold {

class InputHandler : public engine::Component,
                     public engine::IPointerClickHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
  ENGINE_COMPONENT(InputHandler)
 public:
  bool isEnableCallback = true;
  std::function<void()> ClickCallback;
  std::function<void()> EnterCallback;
  std::function<void()> ExitCallback;

  void OnPointerClick(const engine::PointerEventData&) override { Call(ClickCallback); }
  void OnPointerEnter(const engine::PointerEventData&) override { Call(EnterCallback); }
  void OnPointerExit(const engine::PointerEventData&) override { Call(ExitCallback); }

  // Authored field: "isEnableCallback".
  void Deserialize(const engine::TemplateFields& f) override;

 private:
  // A copy runs, so a callback may replace itself.
  void Call(const std::function<void()>& callback) const {
    if (!isEnableCallback || !callback) return;
    auto run = callback;
    run();
  }
};

}  // namespace Zenfold
