/*
 * Steps a model through a table of animations by arrow key and spawns particle effects from the
 * events in its clips. A key press only changes CurrentID; Update then sees that it differs from
 * AnimID and plays the matching row. While a clip runs, its events go from AnimatioEventSender
 * through the shared Gm to SpawnEffect, which copies a template and records it in EffectTmpList
 * for the next step to clear. DestroyWhenParticlesEnd removes copies that finish sooner, and
 * FlipBookImage turns an animated number into a texture.
 */
#include "screens/dev/showcase_game_manager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/template.h"

namespace Molvex {

const ShowcaseAnimRow* FindShowcaseAnim(std::int32_t id) {
  for (const ShowcaseAnimRow& row : kShowcaseAnims)
    if (row.id == id) return &row;
  return nullptr;
}

// The position in the table is the effect number, and it also indexes EffectPrefabGroup and
// EffectPosGroup: "Jump_AnimEvent" gives 6. Reordering the names would shift both lists and the
// ranges in ShowcaseEffectStaysInWorld.
int ShowcaseEffectOfEvent(std::string_view function) {
  for (size_t i = 0; i < kShowcaseEffectEvents.size(); ++i)
    if (kShowcaseEffectEvents[i] == function) return static_cast<int>(i);
  return -1;
}

bool ShowcaseEffectStaysInWorld(int effect) { return (effect >= 10 && effect <= 12) || (effect >= 20 && effect <= 22); }

// ---------------------------------------------------------------- GameManager

std::string GameManager::CounterText(std::int32_t id) { return std::to_string(id) + "/26"; }

// With last at 23, 22 gives 23 and 23 gives 1; PreviousId takes 1 back to 23.
std::int32_t GameManager::NextId(std::int32_t id, std::int32_t last) { return id + 1 > last ? 1 : id + 1; }

std::int32_t GameManager::PreviousId(std::int32_t id, std::int32_t last) { return id < 2 ? last : id - 1; }

void GameManager::Awake() { Gm = this; }

void GameManager::OnDestroy() {
  // Cleared only while it still points here, so a manager that woke later keeps its place when
  // this one goes.
  if (Gm.get() == this) Gm.reset();
}

void GameManager::Start() {
  if (engine::GameObject* model = gameObject()->Find(modelPath_.empty() ? "model" : modelPath_))
    m_Anim = model->GetComponent<engine::Animator>();
  if (!m_Anim) engine::LogWarning("showcase: no Animator on the child \"model\"");
  if (engine::Text* count = Text_Count.get()) count->SetText(CounterText(CurrentID));
}

void GameManager::SetArrowColor(int arrow, engine::Color color) {
  if (engine::Image* image = UI_Image_Arrow[arrow].get()) image->color = color;
}

void GameManager::Step(int arrow, std::int32_t next) {
  // Old effects go before the new animation starts, so the list then holds only what the new clip
  // spawns.
  ClearEffects();
  SetArrowColor(arrow, kArrowPressed);
  CurrentID = next;
  if (engine::Text* count = Text_Count.get()) count->SetText(CounterText(CurrentID));
}

void GameManager::Update() {
  using engine::Input;
  if (Input::GetKeyDown(engine::kKeyRight)) Step(1, NextId(CurrentID, EffectID));
  else if (Input::GetKeyDown(engine::kKeyLeft)) Step(0, PreviousId(CurrentID, EffectID));
  if (Input::GetKeyUp(engine::kKeyRight) || Input::GetKeyUp(engine::kKeyLeft)) {
    SetArrowColor(0, engine::Color::White());
    SetArrowColor(1, engine::Color::White());
  }
  // AnimID starts at 0, so the first update already plays the default CurrentID of 1 without a key
  // press.
  if (CurrentID == AnimID) return;
  const ShowcaseAnimRow* row = FindShowcaseAnim(CurrentID);
  // A number without a row, such as 27, keeps the previous animation and label, and AnimID stays
  // behind.
  if (!row) return;
  if (engine::Animator* anim = m_Anim.get(); anim && !anim->Play(std::string(row->state)))
    engine::LogWarning("showcase: the model has no animation state ", row->state);
  if (engine::Text* label = Text_Anim.get()) label->SetText(std::string(row->label));
  // Set even when Play failed, so the warning appears once per step and not on every update.
  AnimID = CurrentID;
}

void GameManager::ClearEffects() {
  // Effects that already removed themselves read as null here and are skipped.
  for (auto& effect : EffectTmpList)
    if (engine::GameObject* o = effect.get()) engine::GameObject::Destroy(o);
  EffectTmpList.clear();
}

engine::GameObject* GameManager::SpawnEffect(int effect) {
  if (effect < 0 || effect >= static_cast<int>(EffectPrefabGroup.size()) ||
      effect >= static_cast<int>(EffectPosGroup.size()))
    return nullptr;
  engine::GameObject* anchor = EffectPosGroup[effect].get();
  if (!anchor || EffectPrefabGroup[effect].empty()) return nullptr;
  const bool inWorld = ShowcaseEffectStaysInWorld(effect);
  engine::GameObject* parent = inWorld ? EffectWorldRoot.get() : anchor;
  engine::GameObject* copy = engine::ObjectTemplate::Instantiate(EffectPrefabGroup[effect], parent);
  if (!copy) return nullptr;
  copy->transform().anchoredPosition = {0, 0};
  // Overrides the zero position just set, since the parent here is the world root and not the
  // anchor.
  if (inWorld) copy->transform().SetWorldPosition(anchor->transform().WorldPosition());
  // Added only where the template does not bring its own; without it a copy would stay until the
  // next step.
  if (!copy->GetComponent<DestroyWhenParticlesEnd>()) copy->AddComponent<DestroyWhenParticlesEnd>();
  EffectTmpList.emplace_back(copy);
  // Entries of effects that removed themselves are dropped as new ones come.
  std::erase_if(EffectTmpList, [](const engine::Ref<engine::GameObject>& o) { return !o; });
  return copy;
}

bool GameManager::OnEffectEvent(std::string_view function) {
  const int effect = ShowcaseEffectOfEvent(function);
  if (effect < 0) return false;
  SpawnEffect(effect);
  // True means the name is known, even if SpawnEffect had no template or anchor, so forwarded_
  // counts handled events and not spawned effects.
  return true;
}

void GameManager::Deserialize(const engine::TemplateFields& f) {
  f.Read("EffectID", EffectID);
  f.Read("CurrentID", CurrentID);
  f.Read("model", modelPath_);
  if (f.Has("Text_Anim")) Text_Anim = f.ComponentOf<engine::Text>("Text_Anim");
  if (f.Has("Text_Count")) Text_Count = f.ComponentOf<engine::Text>("Text_Count");
  if (f.Has("UI_Image_Arrow")) {
    std::vector<engine::GameObject*> arrows = f.Objects("UI_Image_Arrow");
    if (arrows.size() != 2) f.Warn("UI_Image_Arrow", "does not name two objects (left, right)");
    for (size_t i = 0; i < arrows.size() && i < 2; ++i)
      UI_Image_Arrow[i] = arrows[i] ? arrows[i]->GetComponent<engine::Image>() : nullptr;
  }
  f.Read("EffectPrefabGroup", EffectPrefabGroup);
  // Null objects are stored too, so the later anchors keep their effect numbers.
  if (f.Has("EffectPosGroup"))
    for (engine::GameObject* o : f.Objects("EffectPosGroup")) EffectPosGroup.emplace_back(o);
  if (EffectPrefabGroup.size() != kShowcaseEffectEvents.size() || EffectPosGroup.size() != kShowcaseEffectEvents.size())
    f.Warn("EffectPrefabGroup", "and EffectPosGroup do not both list 25 effects");
  if (f.Has("EffectWorldRoot")) EffectWorldRoot = f.Object("EffectWorldRoot");
}

// ---------------------------------------------------------------- AnimatioEventSender

void AnimatioEventSender::OnAnimationEvent(std::string_view function, std::string_view) {
  GameManager* gm = GameManager::Gm.get();
  if (gm && gm->OnEffectEvent(function)) ++forwarded_;
}

// ---------------------------------------------------------------- FlipBookImage

void FlipBookImage::ShowFrame(int index) {
  if (frames.empty()) return;
  // Out-of-range frames show the nearest end: index 12 of 8 frames shows frame 7.
  index = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
  if (index == shown_) return;
  shown_ = index;
  engine::RawImage* image = _image.get();
  if (!image) return;
  // The two parts are joined as they are, so spritePath must bring its own trailing slash.
  image->texture = engine::Resources::Load<engine::Texture>(spritePath + frames[index]);
  if (image->texture)
    image->transform().sizeDelta = {static_cast<float>(image->texture->width()),
                                    static_cast<float>(image->texture->height())};
}

// With the small margin 2.9995 shows frame 3, while 2.5 still shows frame 2.
bool FlipBookImage::SetAnimatedFloat(std::string_view property, float value) {
  if (property != "frame") return false;
  // A key's value is held until the next key: the whole part, safe against a
  // sample a hair below it.
  ShowFrame(static_cast<int>(std::floor(value + 1e-3f)));
  return true;
}

void FlipBookImage::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_image")) _image = f.ComponentOf<engine::RawImage>("_image");
  std::string path;
  if (!f.Read("flipBook", path)) return;
  auto asset = engine::Resources::Load<engine::JsonAsset>(path);
  const nlohmann::json* json = asset ? &asset->json() : nullptr;
  if (!json || asset->type() != "FlipBook" || !json->contains("frames") || !(*json)["frames"].is_array()) {
    f.Warn("flipBook", ("names no FlipBook asset with frames: " + path).c_str());
    return;
  }
  spritePath = json->value("spritePath", std::string());
  // Entries that are not strings are left out, which moves the later frames down by one index.
  for (const auto& frame : (*json)["frames"])
    if (frame.is_string()) frames.push_back(frame.get<std::string>());
}

// ---------------------------------------------------------------- DestroyWhenParticlesEnd

void DestroyWhenParticlesEnd::Update() {
  // One living system keeps the object; an object with no particle system at all is destroyed on
  // its first update.
  for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
    if (system->IsAlive(false)) return;
  engine::GameObject::Destroy(gameObject());
}

}  // namespace Molvex
