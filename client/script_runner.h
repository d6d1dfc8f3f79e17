// Plays a parsed UI script in the running client: one step after another, each
// waiting as long as it needs in frames. When every step has passed the app quits
// with 0; the first failing step prints "step N failed: <why>" and quits with 1.
#pragma once

#include <string>
#include <vector>

#include "client/script.h"
#include "engine/object.h"
#include "engine/task.h"

namespace client {

class ScriptRunner : public engine::Component {
  ENGINE_COMPONENT(ScriptRunner)
 public:
  std::vector<ScriptStep> steps;
  std::string baseDir;  // relative screenshot paths are taken from here

  // Where the target names an object: "<UI_ID name>.<object>", "<UI_ID name>.plate[i]"
  // or "scene.<object>"; <object> may be a path "a/b" (the object named b below the one
  // named a). Null with a reason when it names nothing.
  static engine::GameObject* Resolve(const std::string& target, std::string& why);

 protected:
  void Start() override;

 private:
  engine::Task Run();
};

}  // namespace client
