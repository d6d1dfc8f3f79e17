// Tweens: a float (or a pair of floats) moved from one value to another over time,
// with easing and a completion callback. A tween belongs to a component and dies
// with it. Tweens advance after Update, on scaled time unless told otherwise.
//
//   auto t = engine::Tween::To(this, 0.f, 1.f, 0.3f, [this](float v) { image->color.a = v; });
//   t.SetEase(engine::Ease::OutQuad).OnComplete([] { ... });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, InBack, OutBack };
float Evaluate(Ease ease, float t);
Ease EaseFromName(const std::string& name, Ease fallback = Ease::Linear);

struct TweenState;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
  TweenHandle& SetEase(Ease e);
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetIgnoreTimeScale(bool ignore);
  TweenHandle& SetLoops(int loops, bool yoyo = false);  // -1: forever
  TweenHandle& OnComplete(std::function<void()> fn);
  // Stops without calling the completion callback.
  void Kill();
  // Jumps to the end value and calls the completion callback.
  void Complete();
  bool IsActive() const;
  float Elapsed() const;

 private:
  std::shared_ptr<TweenState> state_;
};

class Tween {
 public:
  static TweenHandle To(Component* owner, float from, float to, float duration, std::function<void(float)> setter);
  static TweenHandle To(Component* owner, Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter);
  // Kills every tween of a component.
  static void KillAll(const Component* owner);
  static size_t ActiveCount();
  // Frame loop only.
  static void UpdateAll();
  static void Reset();
};

// An authored tween on an effect object: fades the graphics of its object, or
// scales, moves or rotates it. Plays when enabled if autoPlay is set.
class TweenAnimation : public Component {
  ENGINE_COMPONENT(TweenAnimation)
 public:
  enum class Kind { Fade, Scale, Move, Rotate };
  Kind kind = Kind::Fade;
  Vector2 from{0, 0}, to{1, 1};  // Fade and Rotate use x
  float duration = 0.3f;
  float delay = 0;
  Ease ease = Ease::Linear;
  bool autoPlay = false;
  bool ignoreTimeScale = false;
  int loops = 1;      // plays; -1: forever
  bool yoyo = false;  // every second play runs back (a lunge: loops 2, yoyo)

  // Rewinds to the start value and plays; a callback given for the previous play is dropped.
  void Restart();
  // Jumps to the end; the current play's completion callback runs.
  void Complete();
  bool IsPlaying() const { return handle_.IsActive(); }
  // Called once when the current play completes.
  void OnCompleteOnce(std::function<void()> fn) { onCompleteOnce_ = std::move(fn); }
  void Apply(Vector2 v);

  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  TweenHandle handle_;
  std::function<void()> onCompleteOnce_;
};

void RegisterTweenTypes();

}  // namespace engine
