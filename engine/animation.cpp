/*
 * Plays keyframe clips on game objects. Play enters an animation in the shared list behind
 * Playing, and UpdateAll walks that list and calls Advance, which moves the time, writes the curve
 * values, fires the events passed and, at the end of a Once clip, runs the end callbacks. Events
 * and callbacks may stop or destroy the animation, so Advance checks itself through a Ref
 * afterwards. Animator adds named states on top, each one a clip that it plays through the same
 * path.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"

namespace engine {

namespace {
// Holds raw pointers without ownership, so an Animation must leave it before its memory goes; the
// destructor sees to that.
std::vector<Animation*>& Playing() {
  static std::vector<Animation*> v;
  return v;
}

bool SetTransformFloat(Transform& t, std::string_view p, float v) {
  if (p == "localScale.x") t.localScale.x = v;
  else if (p == "localScale.y") t.localScale.y = v;
  else if (p == "localScale") t.localScale = {v, v};
  else if (p == "anchoredPosition.x") t.anchoredPosition.x = v;
  else if (p == "anchoredPosition.y") t.anchoredPosition.y = v;
  else if (p == "localRotation") t.localRotation = v;
  else return false;
  return true;
}
}  // namespace

float AnimationClip::Sample(const Curve& c, float time) {
  if (c.keys.empty()) return 0;
  if (time <= c.keys.front().time) return c.keys.front().value;
  if (time >= c.keys.back().time) return c.keys.back().value;
  // Needs sorted keys. The two returns above guarantee a key on either side: keys (0, 0) and (2,
  // 10) at time 0.5 give k = 0.25 and the value 2.5.
  auto hi = std::upper_bound(c.keys.begin(), c.keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float k = span > 0 ? (time - lo->time) / span : 1.f;
  return lo->value + (hi->value - lo->value) * k;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& path) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = j.value("length", 0.f);
  clip->wrap = j.value("wrap", std::string("Once")) == "Loop" ? Wrap::Loop : Wrap::Once;
  if (auto cs = j.find("curves"); cs != j.end() && cs->is_array())
    for (auto& c : *cs) {
      if (!c.is_object()) continue;
      Curve curve{c.value("path", ""), c.value("component", ""), c.value("property", ""), {}};
      if (auto ks = c.find("keys"); ks != c.end() && ks->is_array())
        for (auto& k : *ks)
          if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
            curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
      std::sort(curve.keys.begin(), curve.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
      if (curve.keys.empty()) LogWarning("animation clip ", path, ": curve ", curve.property, " has no keys");
      clip->curves.push_back(std::move(curve));
    }
  if (auto es = j.find("events"); es != j.end() && es->is_array())
    for (auto& e : *es)
      if (e.is_object() && e.contains("function"))
        clip->events.push_back({e.value("time", 0.f), e.value("function", ""), e.value("arg", "")});
  std::sort(clip->events.begin(), clip->events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  return clip;
}

void Animation::Deserialize(const TemplateFields& f) {
  std::string ref;
  if (f.Read("clip", ref) && !ref.empty()) {
    clip = Resources::Load<AnimationClip>(ref);
    if (!clip) f.Warn("clip", ("names no animation clip: " + ref).c_str());
  }
  f.Read("playAutomatically", playAutomatically);
  f.Read("speed", speed);
}

void Animation::Play() {
  if (!clip) return;
  time_ = 0;
  firstSample_ = true;
  // A second Play restarts from 0 but must not enter the list twice, or UpdateAll would advance it
  // twice per call.
  if (!playing_) Playing().push_back(this);
  playing_ = true;
}

void Animation::Stop() {
  if (!playing_) return;
  playing_ = false;
  std::erase(Playing(), this);
}

void Animation::Rewind() {
  time_ = 0;
  // Lets an event at time 0 fire again, which a plain reset of time_ would not.
  firstSample_ = true;
}

Animation::~Animation() { std::erase(Playing(), this); }

void Animation::OnEnable() {
  if (playAutomatically) Play();
}
void Animation::OnDisable() { Stop(); }
void Animation::OnDestroy() { Stop(); }

void Animation::SampleAt(float t) {
  if (!clip) return;
  for (auto& c : clip->curves) {
    GameObject* target = c.path.empty() ? gameObject() : gameObject()->Find(c.path);
    if (!target) continue;
    float v = AnimationClip::Sample(c, t);
    if (c.component == "Transform") {
      SetTransformFloat(target->transform(), c.property, v);
      continue;
    }
    if (Component* comp = target->GetComponentByName(c.component)) comp->SetAnimatedFloat(c.property, v);
  }
}

// Covers the events in (from, to], or [from, to] with inclusiveStart, so neighbouring steps do not
// fire one twice.
void Animation::FireEvents(float from, float to, bool inclusiveStart) {
  Ref<Animation> self(this);
  for (auto& e : clip->events) {
    bool after = inclusiveStart ? e.time >= from : e.time > from;
    if (!after || e.time > to) continue;
    // Indexed and measured anew on each round because a handler may change the component list or
    // destroy this object.
    for (size_t i = 0; self && i < gameObject()->components().size(); ++i)
      gameObject()->components()[i]->OnAnimationEvent(e.function, e.argument);
    if (!self || !playing_) return;
  }
}

void Animation::Advance(float dt) {
  Ref<Animation> self(this);
  float prev = time_;
  bool inclusive = firstSample_;
  firstSample_ = false;
  // The first step stays at time 0, so the opening pose is shown and events at 0 can fire.
  if (!inclusive) time_ += dt * speed;
  // With length 1, going from 0.9 to 1.1 fires (0.9, 1], wraps to 0.1 and then fires [0, 0.1].
  if (clip->wrap == AnimationClip::Wrap::Loop && clip->length > 0 && time_ > clip->length) {
    FireEvents(prev, clip->length, inclusive);
    if (!self || !playing_) return;
    time_ = std::fmod(time_, clip->length);
    prev = 0;
    inclusive = true;
  }
  // A Once clip that overshoots, say 1.1 of 1, still ends on its exact last pose.
  float sampleTime = std::min(time_, clip->length);
  SampleAt(sampleTime);
  FireEvents(prev, sampleTime, inclusive);
  if (!self || !playing_) return;
  if (clip->wrap == AnimationClip::Wrap::Once && time_ >= clip->length) {
    // Stopped before the callbacks run, so that a Play from one of them lasts.
    Stop();
    auto callbacks = endCallbacks_;  // a callback may register or clear callbacks
    for (auto& fn : callbacks) {
      if (!self) return;
      fn();
    }
  }
}

void Animation::UpdateAll() {
  // Works on a copy, since Advance may change the list. The copy can hold pointers to destroyed
  // objects, so the live list is asked before a is dereferenced; animations started meanwhile wait
  // for the next call.
  auto playing = Playing();
  for (Animation* a : playing) {
    if (std::find(Playing().begin(), Playing().end(), a) == Playing().end()) continue;  // stopped meanwhile
    if (!a->IsActiveAndEnabled() || !a->clip) continue;
    a->Advance(Time::deltaTime());
  }
}

bool Animator::HasState(const std::string& state) const {
  // Also true for a state whose clip failed to load, for which Play returns false.
  return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s.first == state; });
}

bool Animator::Play(const std::string& state) {
  for (auto& [name, stateClip] : states_)
    if (name == state && stateClip) {
      clip = stateClip;
      current_ = name;
      Animation::Play();
      return true;
    }
  return false;
}

void Animator::Deserialize(const TemplateFields& f) {
  Animation::Deserialize(f);
  const nlohmann::json* raw = f.Raw("states");
  if (!raw) return;
  if (!raw->is_object()) {
    f.Warn("states", "is not an object of state names and clip paths");
    return;
  }
  for (auto it = raw->begin(); it != raw->end(); ++it) {
    if (!it.value().is_string()) {
      f.Warn("states", ("state " + it.key() + " names no clip path").c_str());
      continue;
    }
    auto stateClip = Resources::Load<AnimationClip>(it.value().get<std::string>());
    if (!stateClip) f.Warn("states", ("names no animation clip: " + it.value().get<std::string>()).c_str());
    states_.emplace_back(it.key(), std::move(stateClip));
  }
}

void RegisterAnimationTypes() {
  ComponentRegistry::Register<Animation>();
  ComponentRegistry::Register<Animator>();
  // Gives Resources the way to build a clip from JSON, which the clip loads in both Deserialize
  // methods rely on.
  Resources::RegisterJsonType("AnimationClip", [](nlohmann::json j, const std::string& path) -> std::shared_ptr<Asset> {
    return AnimationClip::FromJson(j, path);
  });
}

}  // namespace engine
