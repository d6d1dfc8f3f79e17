/*
 * Keeps a shared list of running tweens and steps them once per UpdateAll call, passing an eased
 * value between two end points to a setter. Tween::To builds a TweenState, applies the start value
 * and adds it to the list; the returned handle shares that state, so settings made through it take
 * effect on the next step. A tween ends by reaching its last loop, by being killed or by losing
 * its owner, and is then dropped from the list. TweenAnimation puts a component on top of this,
 * holding one handle at a time.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "engine/template.h"
#include "engine/time.h"

namespace engine {

struct TweenState {
  Component* owner = nullptr;
  std::weak_ptr<AliveToken> ownerAlive;
  // Tells a tween that never had an owner from one whose owner is gone, since ownerAlive is
  // expired in both cases.
  bool hasOwner = false;
  Vector2 from, to;
  // `elapsed` counts from the start of the delay, so progress within a play is elapsed - delay.
  float duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::Linear;
  bool ignoreTimeScale = false;
  int loops = 1;
  bool yoyo = false;
  int loopIndex = 0;
  std::function<void(Vector2)> setter;
  std::function<void()> onComplete;
  bool active = true;
};

namespace {
std::vector<std::shared_ptr<TweenState>>& Live() {
  static std::vector<std::shared_ptr<TweenState>> v;
  return v;
}

bool OwnerGone(const TweenState& s) { return s.hasOwner && s.ownerAlive.expired(); }

void ApplyAt(TweenState& s, float t) {
  float k = Evaluate(s.ease, std::clamp(t, 0.f, 1.f));
  // Odd loops of a yoyo run backwards: with Linear, t = 0.25 gives k = 0.25 in loop 0 and 0.75 in
  // loop 1.
  if (s.yoyo && (s.loopIndex % 2 == 1)) k = 1 - k;
  if (s.setter) s.setter(Vector2::Lerp(s.from, s.to, k));
}

void Finish(const std::shared_ptr<TweenState>& s) {
  // Cleared before the setter and the callback run, so a Complete() made from inside either of
  // them does nothing.
  s->active = false;
  ApplyAt(*s, 1.f);
  // Moved to a local first, so the callback can set a new onComplete on the same state without
  // replacing the function being run.
  auto fn = std::move(s->onComplete);
  s->onComplete = nullptr;
  if (fn) fn();
}

std::shared_ptr<TweenState> Make(Component* owner, Vector2 from, Vector2 to, float duration) {
  auto s = std::make_shared<TweenState>();
  s->owner = owner;
  if (owner) {
    s->hasOwner = true;
    s->ownerAlive = owner->AliveHandle();
  }
  s->from = from;
  s->to = to;
  // A negative duration becomes 0, which UpdateAll treats as finished on the first step past the
  // delay.
  s->duration = std::max(0.f, duration);
  return s;
}
}  // namespace

float Evaluate(Ease e, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The second half mirrors the first: t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    // Dips below 0 before rising, about -0.088 at t = 0.5, so setters must accept values outside
    // from..to; OutBack overshoots 1 in the same way.
    case Ease::InBack: { const float c = 1.70158f; return (c + 1) * t * t * t - c * t * t; }
    case Ease::OutBack: { const float c = 1.70158f; float u = t - 1; return 1 + (c + 1) * u * u * u + c * u * u; }
  }
  return t;
}

Ease EaseFromName(const std::string& n, Ease fallback) {
  static const std::pair<const char*, Ease> names[] = {
      {"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
      {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
      {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}};
  for (auto& [name, e] : names)
    if (n == name) return e;
  return fallback;
}

TweenHandle& TweenHandle::SetEase(Ease e) { if (state_) state_->ease = e; return *this; }
TweenHandle& TweenHandle::SetDelay(float d) { if (state_) state_->delay = std::max(0.f, d); return *this; }
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool i) { if (state_) state_->ignoreTimeScale = i; return *this; }
TweenHandle& TweenHandle::SetLoops(int loops, bool yoyo) {
  // Zero loops counts as one play; a negative count repeats until the tween is killed or its owner
  // goes.
  if (state_) { state_->loops = loops == 0 ? 1 : loops; state_->yoyo = yoyo; }
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) { if (state_) state_->onComplete = std::move(fn); return *this; }
void TweenHandle::Kill() { if (state_) state_->active = false; }
void TweenHandle::Complete() {
  if (state_ && state_->active && !OwnerGone(*state_)) {
    // Picks the loop the tween would have ended in: two yoyo loops give index 1, which runs back,
    // so the final value is `from`. An endless yoyo uses index 0 and ends at `to`.
    state_->loopIndex = state_->yoyo && state_->loops > 0 ? state_->loops - 1 : 0;
    Finish(state_);
  }
}
bool TweenHandle::IsActive() const { return state_ && state_->active && !OwnerGone(*state_); }
float TweenHandle::Elapsed() const { return state_ ? state_->elapsed : 0.f; }

TweenHandle Tween::To(Component* owner, float from, float to, float duration, std::function<void(float)> setter) {
  // The float travels in x of a Vector2, so both overloads share one state type.
  return To(owner, Vector2{from, 0}, Vector2{to, 0}, duration,
            [setter = std::move(setter)](Vector2 v) { if (setter) setter(v.x); });
}

TweenHandle Tween::To(Component* owner, Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter) {
  auto s = Make(owner, from, to, duration);
  s->setter = std::move(setter);
  // The setter runs once before To returns, even when a delay is set on the handle afterwards.
  ApplyAt(*s, 0.f);
  Live().push_back(s);
  return TweenHandle(s);
}

// Compares addresses only; a null owner matches the tweens made without one. The entries stay in
// the list until UpdateAll erases them.
void Tween::KillAll(const Component* owner) {
  for (auto& s : Live())
    if (s->owner == owner) s->active = false;
}

size_t Tween::ActiveCount() {
  return std::count_if(Live().begin(), Live().end(), [](auto& s) { return s->active && !OwnerGone(*s); });
}

void Tween::UpdateAll() {
  // Callbacks may start tweens: walk a copy.
  auto live = Live();
  // The copy also keeps each state alive while its callbacks run. A tween killed by an earlier
  // callback of this pass is skipped when its turn comes, and one started here gets its first step
  // in the next call.
  for (auto& s : live) {
    if (!s->active || OwnerGone(*s)) { s->active = false; continue; }
    float dt = s->ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    s->elapsed += dt;
    float t = s->elapsed - s->delay;
    if (t < 0) continue;
    if (s->duration <= 0 || t >= s->duration) {
      // With loops = 3, the ends of loops 0 and 1 continue and the end of loop 2 finishes.
      bool more = s->loops < 0 || s->loopIndex + 1 < s->loops;
      if (more) {
        ++s->loopIndex;
        // Carries the overshoot into the next loop: delay 0.5, duration 1 and elapsed 1.7 give t =
        // 1.2, so elapsed becomes 0.7. Keeping the delay in the sum means it is waited for only
        // once.
        s->elapsed = s->delay + (s->duration > 0 ? std::fmod(t, s->duration) : 0);
        ApplyAt(*s, s->duration > 0 ? (s->elapsed - s->delay) / s->duration : 0);
      } else {
        Finish(s);
      }
    } else {
      ApplyAt(*s, t / s->duration);
    }
  }
  std::erase_if(Live(), [](auto& s) { return !s->active; });
}

void Tween::Reset() { Live().clear(); }

// ---------------------------------------------------------------- TweenAnimation

void TweenAnimation::Apply(Vector2 v) {
  switch (kind) {
    case Kind::Fade:
      for (auto& c : gameObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->color.a = v.x;
      break;
    case Kind::Scale: transform().localScale = v; break;
    case Kind::Move: transform().anchoredPosition = v; break;
    case Kind::Rotate: transform().localRotation = v.x; break;
  }
}

void TweenAnimation::Restart() {
  // Kill comes first so that the old tween stops writing to the same fields. The one-time callback
  // is cleared too, so OnCompleteOnce has to be called after Restart.
  handle_.Kill();
  onCompleteOnce_ = nullptr;
  handle_ = Tween::To(this, from, to, duration, [this](Vector2 v) { Apply(v); });
  handle_.SetEase(ease).SetDelay(delay).SetIgnoreTimeScale(ignoreTimeScale).SetLoops(loops, yoyo).OnComplete([this] {
    // Emptied before the call, so the callback may Restart this animation and register another
    // callback.
    auto fn = std::move(onCompleteOnce_);
    onCompleteOnce_ = nullptr;
    if (fn) fn();
  });
}

void TweenAnimation::Complete() { handle_.Complete(); }

void TweenAnimation::OnEnable() {
  if (autoPlay) Restart();
}

void TweenAnimation::OnDisable() { handle_.Kill(); }

void TweenAnimation::Deserialize(const TemplateFields& f) {
  std::string k;
  if (f.Read("kind", k)) {
    if (k == "Fade") kind = Kind::Fade;
    else if (k == "Scale") kind = Kind::Scale;
    else if (k == "Move") kind = Kind::Move;
    else if (k == "Rotate") kind = Kind::Rotate;
    else f.Warn("kind", "is not Fade, Scale, Move or Rotate");
  }
  // A single number stands for both components.
  for (auto [key, out] : {std::pair{"from", &from}, std::pair{"to", &to}}) {
    // Reads the raw value first to accept the short form: "to": 2 becomes {2, 2}, a uniform scale
    // for instance.
    const auto* raw = f.Raw(key);
    if (raw && raw->is_number()) *out = {raw->get<float>(), raw->get<float>()};
    else f.Read(key, *out);
  }
  f.Read("duration", duration);
  f.Read("delay", delay);
  std::string e;
  if (f.Read("ease", e)) ease = EaseFromName(e);
  f.Read("autoPlay", autoPlay);
  f.Read("ignoreTimeScale", ignoreTimeScale);
  f.Read("loops", loops);
  f.Read("yoyo", yoyo);
}

void RegisterTweenTypes() {
  ComponentRegistry::Register<TweenAnimation>();
}

}  // namespace engine
