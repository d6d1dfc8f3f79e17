// Animation clips: float curves bound to component properties by name, and
// events fired by function name, played by an Animation component.
// Clip file: {"type": "AnimationClip", "length": 0.6, "wrap": "Once" | "Loop",
//   "curves": [{"path": "", "component": "DissolvePropertyChanger",
//               "property": "ChangeDissolveValue", "keys": [[0, 1], [0.6, 0]]}],
//   "events": [{"time": 0.3, "function": "OnHit", "arg": "..."}]}
// "component": "Transform" binds localScale.x/.y, anchoredPosition.x/.y, localRotation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"
#include "engine/resources.h"

namespace engine {

class AnimationClip : public Asset {
 public:
  struct Key { float time; float value; };
  struct Curve { std::string path, component, property; std::vector<Key> keys; };
  struct Event { float time; std::string function, argument; };
  enum class Wrap { Once, Loop };

  std::string_view Kind() const override { return "AnimationClip"; }
  float length = 0;
  Wrap wrap = Wrap::Once;
  std::vector<Curve> curves;
  std::vector<Event> events;

  static float Sample(const Curve& c, float time);
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& path);
};

class Animation : public Component {
  ENGINE_COMPONENT(Animation)
 public:
  ~Animation() override;
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = false;
  float speed = 1;

  void Play();
  void Stop();
  void Rewind();  // back to time 0, keeps playing if it was
  bool IsPlaying() const { return playing_; }
  float time() const { return time_; }
  // Samples the clip at a time without playing it.
  void SampleAt(float time);

  // Called each time the clip reaches its end (not for looping clips).
  void AddClipEndCallback(std::function<void()> fn) { endCallbacks_.push_back(std::move(fn)); }
  void RemoveClipEndCallbacks() { endCallbacks_.clear(); }

  void Deserialize(const TemplateFields& f) override;
  // Frame loop only.
  static void UpdateAll();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Advance(float dt);
  void FireEvents(float from, float to, bool inclusiveStart);
  float time_ = 0;
  bool playing_ = false;
  bool firstSample_ = false;
  std::vector<std::function<void()>> endCallbacks_;
};

// An animation controller: named states, one clip each, played one at a time
// on this object (events reach the components of this object, as with Animation).
class Animator : public Animation {
  ENGINE_COMPONENT(Animator)
 public:
  // Plays the state's clip from its start; false (and the current clip goes
  // on) for a state that has none.
  bool Play(const std::string& state);
  bool HasState(const std::string& state) const;
  const std::string& currentState() const { return current_; }

  // Template fields: those of Animation, and "states": {"<state>": "<clip path>", ...}.
  void Deserialize(const TemplateFields& f) override;

 private:
  using Animation::Play;
  std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> states_;
  std::string current_;
};

void RegisterAnimationTypes();

}  // namespace engine
