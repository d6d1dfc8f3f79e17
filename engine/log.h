// Logging for the whole program.
//
// Debug lines (Log) are for developers and are switched off in release builds
// (SetDebugLogEnabled(false)); warnings and errors describe bad data, bad files
// and network faults and always reach stderr as one line each.
// The arguments are streamed one after another: LogWarning("template ", path, ": ", why).
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

void SetDebugLogEnabled(bool enabled);
bool IsDebugLogEnabled();

// Writes one line "[level] text" to stderr.
void WriteLog(LogLevel level, std::string_view text);

template <class... Args>
std::string Concat(Args&&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

template <class... Args>
void Log(Args&&... args) {
  if (IsDebugLogEnabled()) WriteLog(LogLevel::Debug, Concat(std::forward<Args>(args)...));
}

template <class... Args>
void LogWarning(Args&&... args) {
  WriteLog(LogLevel::Warning, Concat(std::forward<Args>(args)...));
}

template <class... Args>
void LogError(Args&&... args) {
  WriteLog(LogLevel::Error, Concat(std::forward<Args>(args)...));
}

}  // namespace engine
