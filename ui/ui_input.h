// A group of buttons reported as one callback with the pressed button's position,
// switched usable or unusable as a whole (the message popup's OK and No).
#pragma once

#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/widgets.h"

namespace Zenfold {

class UiInput : public engine::Component {
  ENGINE_COMPONENT(UiInput)
 public:
  enum class INPUT_STATE { BUTTTON_STATE_NORMAL = 0, BUTTTON_STATE_DISABLE = 1, BUTTTON_STATE_DISABLE_VIEW = 2 };

  // Receives the position of the pressed button in `buttons`.
  std::function<void(int)> buttonCallback;
  // The group, authored ("buttons": object paths); when left empty, every button
  // among the children (inactive ones included, in hierarchy order) at set-up.
  std::vector<engine::Ref<engine::Button>> buttons;
  // The first active scroll view among the children, found at set-up; may be absent.
  engine::Ref<engine::ScrollRect> scrollView;
  INPUT_STATE inputState = INPUT_STATE::BUTTTON_STATE_NORMAL;
  bool isAlreadySetup = false;

  void SetButtonCallback(std::function<void(int)> callback) { buttonCallback = std::move(callback); }
  void clearCallback() { buttonCallback = nullptr; }
  // Buttons and the scroll view are usable exactly in the normal state.
  void SetInputState(INPUT_STATE state);
  int GetButtonCount() const { return static_cast<int>(buttons.size()); }

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override { Setup(); }
  void OnDestroy() override;

 private:
  void Setup();
  void OnPress(int index);
};

}  // namespace Zenfold
