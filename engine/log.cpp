/*
 * Writes tagged lines to stderr under a mutex, and keeps the atomic debug switch that Log checks
 * before it builds its text; WriteLog itself does not consult it.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
#ifdef NDEBUG
std::atomic<bool> g_debugLog{false};
#else
std::atomic<bool> g_debugLog{true};
#endif
std::mutex g_logMutex;  // the HTTP worker logs too; keep lines whole
}  // namespace

void SetDebugLogEnabled(bool enabled) { g_debugLog = enabled; }
bool IsDebugLogEnabled() { return g_debugLog; }

void WriteLog(LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Debug ? "debug" : level == LogLevel::Warning ? "warning" : "error";
  std::lock_guard lock(g_logMutex);
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

}  // namespace engine
