// The connecting overlay, open while an API call runs.
#pragma once

#include <string>

#include "engine/text.h"
#include "ui/ui_base.h"

namespace Zenfold {

class UiConnecting : public UiBase {
  ENGINE_COMPONENT(UiConnecting)
 public:
  static inline const std::string BaseString = "Connecting...";
  engine::Ref<engine::Text> connectingText;
  // Turns while the overlay is open, so a stalled call does not look like a frozen game.
  engine::Ref<engine::GameObject> connectingSpinner;
  float spinnerDegreesPerSecond = 300.f;

  // BaseString alone for an empty text, else BaseString, a line break and the text in parentheses.
  void AddString(const std::string& addStr);
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Zenfold
