/*
 * Creates, queues and hides the short-lived visuals of a battle and registers their components.
 * PlayTextAnim appends an inactive banner to animControllerList, and PlayUpdate activates the
 * front one and removes it when its reference has gone null. That happens after the clip's
 * OnFinish event has destroyed the object, so the queue moves on without being told. Damage
 * numbers run on their own from the start, while HitEffectController reuses the same objects for
 * each hit, switching them on in Play and off in Update.
 */
#include "battle/replay_effects.h"

#include "engine/log.h"
#include "engine/particles.h"
#include "engine/time.h"

void BaseAnimController::OnFinish() {
  // The callback may start the next piece; this one is gone either way.
  if (auto run = std::move(callback)) run();
  // The callback may have destroyed this object already.
  if (engine::GameObject* self = gameObject(); self && !self->IsDestroyed()) engine::GameObject::Destroy(self);
}

void BaseAnimController::OnAnimationEvent(std::string_view function, std::string_view) {
  if (function == "OnFinish") OnFinish();
}

void BaseAnimController::Deserialize(const engine::TemplateFields& f) {
  animator = f.ComponentOf<engine::Animation>("animator");
  animRoot = f.Object("animRoot");
}

void TextAnimController::SetText(const std::string& text) {
  if (engine::Text* label = textObj.get()) label->SetText(text);
}

void TextAnimController::Deserialize(const engine::TemplateFields& f) {
  BaseAnimController::Deserialize(f);
  textObj = f.ComponentOf<engine::Text>("textObj");
}

void DamageNumberAnimController::PlayDamageNumber(const engine::Transform* targetTransform, int damage, bool) {
  if (targetTransform) transform().SetWorldPosition(targetTransform->WorldPosition());
  if (engine::Text* label = _damageText.get()) label->SetText(std::to_string(damage));
}

void DamageNumberAnimController::Deserialize(const engine::TemplateFields& f) {
  BaseAnimController::Deserialize(f);
  _damageText = f.ComponentOf<engine::Text>("_damageText");
}

void EffectManager::LoadAll() { (void)engine::Resources::Load<engine::ObjectTemplate>(kTextAnimPath); }

void EffectManager::PlayTextAnim(const std::string& text, std::function<void()> callback) {
  engine::GameObject* piece = nullptr;
  if (auto tmpl = engine::Resources::Load<engine::ObjectTemplate>(kTextAnimPath)) piece = tmpl->Instantiate(gameObject());
  auto* banner = piece ? piece->GetComponent<TextAnimController>() : nullptr;
  // A template without a TextAnimController is treated like a missing one, and the object made
  // from it is removed again.
  if (!banner) {
    engine::LogWarning("battle effects: no banner template at ", kTextAnimPath, "; \"", text, "\" is not shown");
    if (piece) engine::GameObject::Destroy(piece);
    if (callback) callback();
    return;
  }
  piece->transform().localScale = {1, 1};
  banner->callback = std::move(callback);
  banner->SetText(text);
  // Activation starts the clip, so the banner stays off until PlayUpdate reaches it; left on, it
  // would run over the one now playing.
  piece->SetActive(false);
  animControllerList.emplace_back(banner);
}

DamageNumberAnimController* EffectManager::PlayDamageNumber(const engine::Transform* targetTransform, int damage,
                                                            bool isCritical) {
  engine::GameObject* parent = root ? root.get() : gameObject();
  engine::GameObject* piece = nullptr;
  if (!damageNumberOrigin.empty()) piece = engine::ObjectTemplate::Instantiate(damageNumberOrigin, parent);
  auto* number = piece ? piece->GetComponent<DamageNumberAnimController>() : nullptr;
  if (!number) {
    engine::LogWarning("battle effects: no damage number template at \"", damageNumberOrigin, "\"");
    if (piece) engine::GameObject::Destroy(piece);
    return nullptr;
  }
  // Placed first as the fallback for a null target; doing it after PlayDamageNumber would undo the
  // move onto the target.
  piece->transform().anchoredPosition = {0, 0};
  piece->transform().localScale = {1, 1};
  number->PlayDamageNumber(targetTransform, damage, isCritical);
  return number;
}

void EffectManager::Update() {
  if (istest) {
    istest = false;
    PlayTextAnim("test", nullptr);
  }
  PlayUpdate();
}

// With banners A and B queued, one frame activates A and the following ones leave the queue alone.
// Once A is destroyed its reference is null, so the entry is erased and B activated.
void EffectManager::PlayUpdate() {
  if (animControllerList.empty()) return;
  if (BaseAnimController* first = animControllerList.front().get()) {
    if (!first->gameObject()->activeSelf()) first->gameObject()->SetActive(true);
    return;
  }
  // The playing banner finished: the next one starts in this same frame.
  animControllerList.erase(animControllerList.begin());
  if (animControllerList.empty()) return;
  if (BaseAnimController* next = animControllerList.front().get()) next->gameObject()->SetActive(true);
}

void EffectManager::Deserialize(const engine::TemplateFields& f) {
  root = f.Object("root");
  f.Read("damageNumberOrigin", damageNumberOrigin);
  f.Read("istest", istest);
}

void HitEffectController::Play() {
  // The place is taken once per hit; the burst does not move with the point afterwards.
  if (engine::GameObject* point = _followPoint.get())
    transform().SetWorldPosition(point->transform().WorldPosition());
  // Each hit restarts the time: hits at 0.0 and 0.3 seconds with a 0.5 second burst keep the flash
  // on until 0.8.
  playedAt_ = engine::Time::time();
  ++playCount_;
  if (engine::GameObject* flash = _flash.get()) {
    flash->SetActive(true);
    if (auto* clip = flash->GetComponent<engine::Animation>()) {
      // A flash still active from the last hit would not start over by SetActive alone.
      clip->Rewind();
      clip->Play();
    }
  }
  if (engine::GameObject* particle = _particle.get()) {
    particle->SetActive(true);
    if (auto* burst = particle->GetComponent<engine::ParticleSystem>()) burst->Play();
  }
}

bool HitEffectController::IsPlaying() const {
  return playedAt_ >= 0 && engine::Time::time() - playedAt_ < _burstTime;
}

void HitEffectController::Update() {
  if (_play) {
    _play = false;
    Play();
  }
  engine::GameObject* particle = _particle.get();
  auto* burst = particle ? particle->GetComponent<engine::ParticleSystem>() : nullptr;
  if (playedAt_ >= 0 && !IsPlaying()) {
    // -1 marks the burst as ended, so this block runs once per burst.
    playedAt_ = -1;
    if (engine::GameObject* flash = _flash.get()) flash->SetActive(false);
    // Sparks already flying finish their flight; the object goes once none is left.
    if (burst) burst->Stop();
  }
  // Checked on later frames too, since sparks may outlive the burst. A `_particle` without a
  // particle system goes off as soon as the burst ends.
  if (playedAt_ < 0 && particle && particle->activeSelf() && !(burst && burst->IsAlive())) particle->SetActive(false);
}

void HitEffectController::Deserialize(const engine::TemplateFields& f) {
  _particle = f.Object("_particle");
  _flash = f.Object("_flash");
  _followPoint = f.Object("_followPoint");
  f.Read("_burstTime", _burstTime);
  f.Read("_play", _play);
}

void DestroyEffect::Start() { StartTask(DestroyLater()); }

engine::Task DestroyEffect::DestroyLater() {
  // The coroutine is suspended here, so the wait does not hold up Start.
  co_await engine::WaitSeconds(time);
  engine::GameObject::Destroy(gameObject());
}

void RegisterBattleEffectComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<BaseAnimController>();
  ComponentRegistry::Register<TextAnimController>();
  ComponentRegistry::Register<DamageNumberAnimController>();
  ComponentRegistry::Register<EffectManager>();
  ComponentRegistry::Register<HitEffectController>();
  ComponentRegistry::Register<DestroyEffect>();
}
