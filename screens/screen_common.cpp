#include "screens/screen_common.h"

#include "frame/scene_transition_manager.h"
#include "frame/shared_object.h"

namespace Molvex {

std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const size_t close = format.find('}', i + 1);
      if (close != std::string::npos && close > i + 1 && close - i - 1 <= 3) {
        const std::string digits = format.substr(i + 1, close - i - 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
          const size_t index = std::stoul(digits);
          if (index < args.size()) {
            out += args[index];
            i = close;
            continue;
          }
        }
      }
    }
    out += format[i];
  }
  return out;
}

void ChangeScene(Zenfold::SceneId scene, int outEffect, int inEffect, Zenfold::SendObjectList sendObject,
                 bool isDrawLoadingUi, bool isUnloadAsset) {
  if (auto* transitions = Zenfold::SceneTransitionManager::Instance())
    transitions->ChangeScene(scene, outEffect, inEffect, std::move(sendObject), isDrawLoadingUi, isUnloadAsset);
}

SoundManager* GameSound() {
  SharedObject* root = SharedObject::Instance();
  return root ? root->soundManager.get() : nullptr;
}

Zenfold::UserData* GameUserData() {
  SharedObject* root = SharedObject::Instance();
  return root ? &root->userData : nullptr;
}

}  // namespace Molvex
