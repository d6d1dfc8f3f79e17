// The framework's thin logging front over engine/log.h. A message may be any
// value that streams as text; the context, when given, names the scene object
// the message is about. Debug lines obey the engine's debug logging switch,
// which release builds turn off; warnings and errors always reach the log.
#pragma once

#include <string>
#include <string_view>

#include "engine/log.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Zenfold {

class ZFDebug {
 public:
  static constexpr const char* kErrorFormat = "<color=\"red\">{0}</color>";

  template <class T>
  static void Log(const T& message, const engine::GameObject* context = nullptr) {
    if (engine::IsDebugLogEnabled()) engine::WriteLog(engine::LogLevel::Debug, Line(engine::Concat(message), context));
  }
  template <class T>
  static void LogWarning(const T& message, const engine::GameObject* context = nullptr) {
    engine::WriteLog(engine::LogLevel::Warning, Line(engine::Concat(message), context));
  }
  template <class T>
  static void LogError(const T& message, const engine::GameObject* context = nullptr) {
    engine::WriteLog(engine::LogLevel::Error, Line(engine::Concat(message), context));
  }

  // Appends `error` in red to what `label` shows (kErrorFormat); nothing without a label.
  static void AppendErrorText(engine::Text* label, std::string_view error);

  // The logged line: the message, then the context object's path in the scene.
  static std::string Line(std::string message, const engine::GameObject* context);
};

}  // namespace Zenfold
