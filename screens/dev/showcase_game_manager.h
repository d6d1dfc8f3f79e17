// The keyboard-driven animation showcase of the engine scene "Showcase": the
// arrow keys step through a character's 26 animations, and each animation's
// clip events spawn the hit and spell effects it calls for.
//
// [Keys] Right: the next animation (1 after the last), Left: the previous one
// (the last below 2); the pressed arrow is tinted grey until either arrow is
// released. Stepping clears the effects spawned for the animation before.
//
// [Effects] A clip event reaches AnimatioEventSender on the character, which
// hands it to the same-named handler of GameManager::Gm. Effect n is a copy of
// template EffectPrefabGroup[n] that removes itself once its particles have run
// out. Explosions (10 to 12) and gun shots (20 to 22) stay where they were
// fired: they stand at the anchor's place in the world, not under the anchor;
// every other effect follows its anchor, as its child at the anchor's centre.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/text.h"

namespace Molvex {

// One row of the showcase: the number the counter shows, the label and the
// animation state it plays.
struct ShowcaseAnimRow {
  std::int32_t id;
  std::string_view label;
  std::string_view state;
};
inline constexpr std::array<ShowcaseAnimRow, 26> kShowcaseAnims{{
    {1, "Idle", "Idle"},
    {2, "Run_Smoke", "Run"},
    {3, "Hit_White_Small", "Hit"},
    {4, "Hit_White_Medium", "Hit M"},
    {5, "Hit_White_Large", "Hit L"},
    {6, "Arrow_Hit", "Hit_Arrow"},
    {7, "Die", "Die"},
    {8, "Jump", "Jump"},
    {9, "Punch", "Punch"},
    {10, "Spell", "Spell"},
    {11, "Casting", "Casting"},
    {12, "Explosion_S", "Throw_Grenade"},
    {13, "Explosion_M", "Throw_Grenade_2"},
    {14, "Magic_Smoke", "Throw_Magic"},
    {15, "Attack_Dagger", "Attack_Dagger"},
    {16, "Attack2_Dagger", "Attack2_Dagger"},
    {17, "Attack_Sword", "Attack_Sword"},
    {18, "Attack2_Sword", "Attack2_Sword"},
    {19, "Attack_Spear", "Attack_Spear"},
    {20, "Attack2_Spear", "Attack2_Spear"},
    {21, "Guard_Hit", "Guard_Hit"},
    {22, "GunShot", "GunShot"},
    {23, "GunShot 1", "GunShot 1"},
    {24, "GunShot 2", "GunShot 2"},
    {25, "Stun", "Stun"},
    {26, "Confusion", "Confusion"},
}};
// The row of a number, or null.
const ShowcaseAnimRow* FindShowcaseAnim(std::int32_t id);

// The 25 event handlers, by effect number.
inline constexpr std::array<std::string_view, 25> kShowcaseEffectEvents{
    "Run_AnimEvent",          "hit_S_AnimEvent",           "hit_M_AnimEvent",
    "hit_L_AnimEvent",        "hit_Arrow_AnimEvent",       "KnockBack_AnimEvent",
    "Jump_AnimEvent",         "Punch_AnimEvent",           "Spell_AnimEvent",
    "MagicCasting_AnimEvent", "Explosion_S_AnimEvent",     "Explosion_L_AnimEvent",
    "Explosion_Magic_AnimEvent", "Sword_Cut_Small_AnimEvent", "Sword_Thrust_Small_AnimEvent",
    "Sword_Cut_Medium_AnimEvent", "Sword_Thrust_Medium_AnimEvent", "Sword_Cut_L_AnimEvent",
    "Sword_Thrust_L_AnimEvent", "Guard_hit_AnimEvent",     "Gun_Shoot_AnimEvent",
    "Gun_Shoot1_AnimEvent",   "Gun_Shoot2_AnimEvent",      "Stun_AnimEvent",
    "Confusion_AnimEvent",
};
// The effect number of a handler name, or -1.
int ShowcaseEffectOfEvent(std::string_view function);
// Explosions and gun shots stay in the world where they were fired.
bool ShowcaseEffectStaysInWorld(int effect);

class GameManager : public engine::Component {
  ENGINE_COMPONENT(GameManager)
 public:
  static inline engine::Ref<GameManager> Gm;
  static constexpr engine::Color kArrowPressed{180 / 255.f, 180 / 255.f, 180 / 255.f, 1};

  std::int32_t EffectID = 23;  // the highest number the arrows reach
  std::int32_t CurrentID = 1;
  std::int32_t AnimID = 0;     // the number last played
  engine::Ref<engine::Animator> m_Anim;
  engine::Ref<engine::Text> Text_Anim, Text_Count;
  std::array<engine::Ref<engine::Image>, 2> UI_Image_Arrow;  // 0 left, 1 right
  std::vector<std::string> EffectPrefabGroup;                // template paths, by effect number
  std::vector<engine::Ref<engine::GameObject>> EffectPosGroup;
  engine::Ref<engine::GameObject> EffectWorldRoot;  // where effects that stay in the world go
  std::vector<engine::Ref<engine::GameObject>> EffectTmpList;

  // The "<n>/26" counter text.
  static std::string CounterText(std::int32_t id);
  // The number after / before `id` with the arrows, wrapping at 1 and `last`.
  static std::int32_t NextId(std::int32_t id, std::int32_t last);
  static std::int32_t PreviousId(std::int32_t id, std::int32_t last);

  // Spawns effect n (0..24); null for a number without a template or anchor.
  engine::GameObject* SpawnEffect(int effect);
  // The handler of a clip event: the effect of that name; false for another name.
  bool OnEffectEvent(std::string_view function);
  // Destroys the spawned effects and empties the list.
  void ClearEffects();

  // Authored fields: "EffectID", "CurrentID", "model" (object path; its Animator),
  // "Text_Anim", "Text_Count", "UI_Image_Arrow" (two object paths),
  // "EffectPrefabGroup" (25 template paths), "EffectPosGroup" (25 object paths),
  // "EffectWorldRoot" (object path).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Step(int arrow, std::int32_t next);
  void SetArrowColor(int arrow, engine::Color color);
  std::string modelPath_;
};

// On the character: forwards each clip event to the showcase's handler of that name.
class AnimatioEventSender : public engine::Component {
  ENGINE_COMPONENT(AnimatioEventSender)
 public:
  void OnAnimationEvent(std::string_view function, std::string_view argument) override;
  int forwarded() const { return forwarded_; }

 private:
  int forwarded_ = 0;
};

// A flip-book on a raw image: the animated float "frame" picks the frame
// (whole numbers; a clip holds each value until its next key). The frames are
// the texture names of a "FlipBook" asset:
//   {"type": "FlipBook", "spritePath": "Chara/Showcase/", "frames": ["Idle_00", ...]}
// A texture is loaded the first time its frame shows.
class FlipBookImage : public engine::Component {
  ENGINE_COMPONENT(FlipBookImage)
 public:
  engine::Ref<engine::RawImage> _image;
  std::string spritePath;
  std::vector<std::string> frames;

  void ShowFrame(int index);
  int shownFrame() const { return shown_; }
  bool SetAnimatedFloat(std::string_view property, float value) override;
  // Authored fields: "_image" (object path), "flipBook" (asset path).
  void Deserialize(const engine::TemplateFields& f) override;

 private:
  int shown_ = -1;
};

// Removes its object once every particle system on and below it has stopped
// and run out of particles (checked from the frame after it starts).
class DestroyWhenParticlesEnd : public engine::Component {
  ENGINE_COMPONENT(DestroyWhenParticlesEnd)
 protected:
  void Update() override;
};

}  // namespace Molvex
