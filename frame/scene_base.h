// Base of every scene controller: a start task, an end task, and LoadEndedScene
// with the list of objects the caller of the change passed.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"

namespace Zenfold {

// The objects handed to a scene; null when the caller passed none.
using SendObjectList = std::shared_ptr<std::vector<std::any>>;

class SceneBase : public engine::Component {
 public:
  // False when created; set by the transition manager right after LoadEndedScene returned.
  bool IsLoaded = false;

  // Called once at the very end of the change into this scene; may itself change scenes.
  virtual void LoadEndedScene(SendObjectList sendObject) = 0;

  // Starts the start task on this controller; end_action runs when it has finished.
  // Returns false when the task could not start (the controller is inactive).
  bool StartScene(std::function<void()> end_action);
  engine::Task InitCroutine(std::function<void()> end_action);
  bool EndScene(std::function<void()> end_action);
  engine::Task EndCroutine(std::function<void()> end_action);

 protected:
  virtual engine::Task InitCroutineCore() = 0;
  virtual engine::Task EndCroutineCore() = 0;
};

}  // namespace Zenfold
