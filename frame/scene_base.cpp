/*
 * Wraps each scene's own start and end tasks so that a callback follows their completion.
 */
#include "frame/scene_base.h"

namespace Zenfold {

// A zero from StartTask means end_action will never run, so callers must not wait.
bool SceneBase::StartScene(std::function<void()> end_action) { return StartTask(InitCroutine(std::move(end_action))) != 0; }

engine::Task SceneBase::InitCroutine(std::function<void()> end_action) {
  co_await InitCroutineCore();
  if (end_action) end_action();
}

bool SceneBase::EndScene(std::function<void()> end_action) { return StartTask(EndCroutine(std::move(end_action))) != 0; }

engine::Task SceneBase::EndCroutine(std::function<void()> end_action) {
  co_await EndCroutineCore();
  if (end_action) end_action();
}

}  // namespace Zenfold
