// A component that writes each hook it receives into a shared log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/template.h"

namespace enginetest {

// A static inside an inline function is one object for the whole program, so all source files
// share this log. It is not emptied by itself; tests clear it first.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  std::string tag = "r";
  std::function<void()> onUpdate;
  // Fields are read before the hooks run, so even the Awake entry carries the tag from the
  // template.
  void Deserialize(const engine::TemplateFields& f) override { f.Read("tag", tag); }

 protected:
  void Awake() override { Log().push_back(tag + ".Awake"); }
  void OnEnable() override { Log().push_back(tag + ".OnEnable"); }
  void Start() override { Log().push_back(tag + ".Start"); }
  void Update() override {
    Log().push_back(tag + ".Update");
    // Runs after the entry is written, so whatever the callback logs comes behind it.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Log().push_back(tag + ".LateUpdate"); }
  void OnDisable() override { Log().push_back(tag + ".OnDisable"); }
  void OnDestroy() override { Log().push_back(tag + ".OnDestroy"); }
};

inline void Step(int frames = 1) {
  for (int i = 0; i < frames; ++i) engine::World::Get().Step(1.f / 60.f);
}

}  // namespace enginetest
