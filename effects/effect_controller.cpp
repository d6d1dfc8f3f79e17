/*
 * Plays groups of particle systems as one effect and reports when the group has ended.
 * CollectEffects wraps the particle systems in components, and the controller's calls are passed
 * on to all of them or to the first with a given name. PlayEffect marks a component as playing,
 * and only CheckEffectEnd, called from LateUpdate, clears that mark. The controller compares the
 * marks with isPlayingEffectTemp to find the frame of the end, then runs the end action and, if
 * the option asks for it, destroys its object.
 */
#include "effects/effect_controller.h"

#include <algorithm>

#include "engine/particles.h"
#include "engine/template.h"

namespace Zenfold {

using engine::GameObject;
using engine::Vector2;

// ---------------------------------------------------------------- components

const std::string& EffectComponent::EffectName() const {
  // Gives the returned reference something lasting to point at when there is no object.
  static const std::string none;
  return gameObject() ? gameObject()->name() : none;
}

void EffectComponent::PlayEffect() {
  isPlayingEffect = true;
  // Replaces a trail set through SetParentTransform with the authored one, so a trail meant for
  // this play has to be set after PlayEffect.
  componentOption.Init();
  SetEffectSpeedCore(1.f);
  PlayEffectCore();
}

void EffectComponent::SetPosition(Vector2 position) {
  SetPositionCore(position);
  // Update rewrites anchoredPosition from this value, so without storing it the move would be
  // undone in the next frame.
  localPositionTemp = transform().anchoredPosition;
}

void EffectComponent::Update() {
  auto& t = transform();
  if (GameObject* trail = componentOption.TrailTransform()) {
    // The trail's place is taken in world space, but the offset is added in the parent's local
    // space. localPositionTemp is untouched, so the component returns to its held place once the
    // trail is gone.
    t.SetWorldPosition(trail->transform().WorldPosition());
    t.anchoredPosition += componentOption.offsetPos;
  } else {
    // Computed from the held place, not from the current one, so the offset does not add up:
    // (10,0) with offset (0,5) stays at (10,5).
    t.anchoredPosition = localPositionTemp + componentOption.offsetPos;
  }
}

void EffectComponent::Deserialize(const engine::TemplateFields& f) {
  f.Read("offsetPos", componentOption.offsetPos);
  if (f.Has("trailViewTransform")) componentOption.trailViewTransform = f.Object("trailViewTransform");
}

bool EffectParticleComponent::Bind() {
  engine::ParticleSystem* ps = gameObject()->GetComponent<engine::ParticleSystem>();
  effect = ps;
  if (!ps) return false;
  ps->playOnAwake = false;
  return true;
}

void EffectParticleComponent::CheckEffectEnd() {
  engine::ParticleSystem* ps = effect.get();
  // A particle system that no longer exists counts as run out; otherwise the component would play
  // forever and the controller would never see the end.
  if (!isPlayingEffect || (ps && ps->IsAlive(true))) return;
  StopEffectCore();
  isPlayingEffect = false;
}

void EffectParticleComponent::PlayEffectCore() {
  if (auto* ps = effect.get()) ps->Play(true);
}
// isPlayingEffect stays set here, so a stopped component counts as playing until CheckEffectEnd
// finds no particle alive.
void EffectParticleComponent::StopEffectCore() {
  if (auto* ps = effect.get()) ps->Stop(true);
}
// Unlike PlayEffect, this leaves speed, trail and the playing mark as they were.
void EffectParticleComponent::ResumeEffectCore() {
  if (auto* ps = effect.get()) ps->Play(true);
}
void EffectParticleComponent::PauseEffectCore() {
  if (auto* ps = effect.get()) ps->Pause(true);
}
void EffectParticleComponent::SetEffectSpeedCore(float effectSpeed) {
  if (auto* ps = effect.get()) ps->simulationSpeed = effectSpeed;
}
void EffectParticleComponent::SetPositionCore(Vector2 position) { transform().SetWorldPosition(position); }
void EffectParticleComponent::SetScaleCore(Vector2 scale) { transform().localScale = scale; }
void EffectParticleComponent::SetScaleCore(float scale) { transform().localScale = {scale, scale}; }
void EffectParticleComponent::SetRotateCore(float rotate) {
  GameObject* parent = gameObject()->parent();
  // `rotate` is a world angle, so the parent's rotation is taken off: 90 under a parent at 30
  // gives a local 60.
  transform().localRotation = rotate - (parent ? parent->transform().WorldRotation() : 0.f);
}

// ---------------------------------------------------------------- controller

namespace {
// Adds an object before its children, which sets the order in which Find looks for a name.
void Collect(GameObject* o, std::vector<engine::Ref<EffectComponent>>& out) {
  if (o->GetComponent<engine::ParticleSystem>()) {
    auto* c = o->GetComponent<EffectParticleComponent>();
    if (!c) c = o->AddComponent<EffectParticleComponent>();
    c->Bind();
    if (std::none_of(out.begin(), out.end(), [c](const auto& e) { return e.get() == c; })) out.emplace_back(c);
  }
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (GameObject* ch = o->Child(i); !ch->IsDestroyed()) Collect(ch, out);
}
}  // namespace

void EffectController::CollectEffects() {
  // Drops references to destroyed components, so collecting again does not pile up empty entries.
  std::erase_if(effects, [](const auto& e) { return !e; });
  Collect(gameObject(), effects);
}

bool EffectController::IsPlayingEffect() const {
  return std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e && e->IsPlayingEffect(); });
}

template <class F>
void EffectController::ForAll(F&& f) {
  // Walks by index and reads the size each time, so the loop itself stays valid if f adds entries
  // to effects.
  for (size_t i = 0; i < effects.size(); ++i)
    if (EffectComponent* c = effects[i].get()) f(*c);
}

EffectComponent* EffectController::Find(std::string_view effectName) const {
  for (const auto& e : effects)
    if (e && e->EffectName() == effectName) return e.get();
  return nullptr;
}

void EffectController::PlayAllEffect() {
  ForAll([](EffectComponent& c) { c.PlayEffect(); });
  // A play counts as playing at once: stopped before its first frame, it must
  // still end (and give its instance back) instead of never having begun.
  if (IsPlayingEffect()) isPlayingEffectTemp = true;
}
void EffectController::StopAllEffect() { ForAll([](EffectComponent& c) { c.StopEffectCore(); }); }
void EffectController::PauseAllEffect() { ForAll([](EffectComponent& c) { c.PauseEffectCore(); }); }
void EffectController::ResumeAllEffect() { ForAll([](EffectComponent& c) { c.ResumeEffectCore(); }); }
void EffectController::SetAllEffectSpeed(float s) { ForAll([s](EffectComponent& c) { c.SetEffectSpeedCore(s); }); }
void EffectController::SetAllEffectPosition(Vector2 p) { ForAll([p](EffectComponent& c) { c.SetPosition(p); }); }
void EffectController::SetAllEffectScale(Vector2 s) { ForAll([s](EffectComponent& c) { c.SetScaleCore(s); }); }
void EffectController::SetAllEffectScale(float s) { ForAll([s](EffectComponent& c) { c.SetScaleCore(s); }); }
void EffectController::SetAllEffectRotate(float r) { ForAll([r](EffectComponent& c) { c.SetRotateCore(r); }); }
void EffectController::SetAllEffectTrailTransform(GameObject* trail) {
  ForAll([trail](EffectComponent& c) { c.SetParentTransform(trail); });
}

void EffectController::PlayEffect(std::string_view name) {
  if (auto* c = Find(name)) {
    c->PlayEffect();
    isPlayingEffectTemp = true;
  }
}
void EffectController::StopEffect(std::string_view name) {
  if (auto* c = Find(name)) c->StopEffectCore();
}
void EffectController::PauseEffect(std::string_view name) {
  if (auto* c = Find(name)) c->PauseEffectCore();
}
void EffectController::ResumeEffect(std::string_view name) {
  if (auto* c = Find(name)) c->ResumeEffectCore();
}
void EffectController::SetEffectSpeed(std::string_view name, float s) {
  if (auto* c = Find(name)) c->SetEffectSpeedCore(s);
}
void EffectController::SetEffectTrailTransform(std::string_view name, GameObject* trail) {
  if (auto* c = Find(name)) c->SetParentTransform(trail);
}

void EffectController::LateUpdate() {
  // Must precede the test below, so the end is noticed in the same frame in which the last
  // component stops.
  ForAll([](EffectComponent& c) { c.CheckEffectEnd(); });
  if (isPlayingEffectTemp && !IsPlayingEffect()) {
    // The end action may destroy this controller; the reference shows that before any member is
    // touched again.
    engine::Ref<EffectController> self(this);
    isPlayingEffectTemp = false;
    // Copied: the action may install the next play's action.
    if (auto action = effectEndAction) action();
    if (!self) return;
    if (effectOption.isAutoDestroy) {
      GameObject::Destroy(gameObject());
      return;
    }
  }
  // Also picks up plays begun directly on a component and those the end action has just started.
  isPlayingEffectTemp = IsPlayingEffect();
}

}  // namespace Zenfold
