// Particle systems: an emitter on a scene object that spawns short-lived
// sprites or plain quads (hit bursts, sparks, trails) and draws them as one
// graphic of its object.
//
// [Time] A system advances in its Update by the engine's scaled delta times its
// own simulationSpeed, so the global time scale freezes (0) or speeds it up. It
// stands still while paused or while its object is inactive.
//
// [Emission] Within one play the emitter clock runs from 0 to `duration`; each
// burst fires once when the clock passes its time (a burst at the duration
// itself fires as the clock reaches it; again every loop when looping), and
// `rateOverTime` spawns evenly in between. A system that does not
// loop stops emitting at the end of its duration; its live particles run out.
//
// [Order] In each step live particles age and move first, then new ones are
// born at the emitter with age 0. A particle dies in the step in which its age
// reaches its lifetime.
//
// [Space] World: a particle keeps the world position it was born at and moves
// on its own. Local: particles are kept relative to the emitter and follow the
// object. The object's world rotation turns the emission cone in both; its
// scale changes neither positions nor sizes.
//
// [Memory] The pool holds `maxParticles` particles, made at the first birth;
// births beyond it are dropped. Nothing is allocated per particle after that.
// A changed maxParticles takes effect at the next birth into an empty pool.
//
// [Drawing] The system is a Graphic: it draws in its object's place in the
// canvas order (engine/render.h), one DrawSprite (or FillRect without a sprite)
// per live particle, centred on it, tinted by color x startColor x the colour
// over life, rotated by its rotation. It is not a raycast target by default.
//
// Template fields (a range is a number or [min, max], picked per particle):
//   "maxParticles" int (100), "duration" seconds (1), "looping" bool (false),
//   "playOnAwake" bool (true: plays, alone, each time the object is enabled),
//   "startLifetime" range seconds (1), "startSpeed" range px/s (100),
//   "startSize" range px (10), "startRotation" range degrees (0),
//   "rotationSpeed" range degrees/s (0),
//   "angle" degrees (0: straight up; clockwise on screen), "spread" degrees (0:
//   a line; 360: every direction), "gravity" [x, y] px/s^2 (y down),
//   "rateOverTime" particles/s (0), "bursts" [[time, count], ...],
//   "startColor" colour (white), "sizeOverLife" [[t, factor], ...] and
//   "colorOverLife" [[t, "#RRGGBBAA"], ...] (t in 0..1 of the particle's life,
//   linear between keys, the end keys held beyond them; none: 1 and white),
//   "sprite" "Atlas/Path:spriteName" or a texture path (none: a plain quad),
//   "simulationSpace" "World" | "Local" ("Local"), "simulationSpeed" (1),
//   "seed" int (1), and the Graphic fields "color", "raycastTarget" (false).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace engine {

class ParticleSystem : public Graphic {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  enum class Space { Local, World };
  struct Range {
    float min = 0, max = 0;
    Range() = default;
    Range(float v) : min(v), max(v) {}
    Range(float lo, float hi) : min(lo), max(hi) {}
  };
  struct Burst {
    float time = 0;
    int count = 0;
  };
  struct SizeKey {
    float t = 0, factor = 1;
  };
  struct ColorKey {
    float t = 0;
    Color color;
  };

  ParticleSystem();

  // Authored settings; change them before playing.
  int maxParticles = 100;
  float duration = 1;
  bool looping = false;
  bool playOnAwake = true;
  Range startLifetime{1};
  Range startSpeed{100};
  Range startSize{10};
  Range startRotation{0};
  Range rotationSpeed{0};
  float angle = 0;
  float spread = 0;
  Vector2 gravity{0, 0};
  float rateOverTime = 0;
  std::vector<Burst> bursts;
  Color startColor = Color::White();
  std::vector<SizeKey> sizeOverLife;
  std::vector<ColorKey> colorOverLife;
  std::shared_ptr<Sprite> sprite;  // none: a plain quad
  Space simulationSpace = Space::Local;
  float simulationSpeed = 1;

  // Starts emitting from the beginning of the duration (bursts fire again); a
  // paused system resumes where it was instead. Live particles are kept.
  // withChildren: the systems on objects below this one do the same.
  void Play(bool withChildren = true);
  // Stops emitting; live particles run out.
  void Stop(bool withChildren = true);
  // Freezes emission and particles until Resume or Play.
  void Pause(bool withChildren = true);
  void Resume(bool withChildren = true);
  // Removes every live particle; emission goes on as it was.
  void Clear(bool withChildren = true);

  int ParticleCount() const { return count_; }
  // Particles the pool holds (0 before the first birth).
  int PoolCapacity() const { return static_cast<int>(pool_.size()); }
  bool IsEmitting() const { return emitting_; }
  bool IsPaused() const { return paused_; }
  // Emitting or with live particles (here, or below when withChildren).
  bool IsAlive(bool withChildren = true) const;
  // Restarts the random sequence: the same seed and the same calls give the same particles.
  void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

  // Live particle i (0 <= i < ParticleCount()) as it is drawn: canvas position,
  // size, colour and rotation. Order is not kept when particles die.
  struct View {
    Vector2 position;
    float size;
    Color color;
    float rotation;
    float age, lifetime;
  };
  View Particle(int i) const;

  void Draw(Renderer& renderer) override;
  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Slot {
    Vector2 position;  // world, or relative to the emitter in local space
    Vector2 velocity;
    float age, lifetime, size, rotation, spin;
  };
  template <class F>
  void ForSystems(bool withChildren, F&& f);
  void Simulate(float dt);
  void Emit(int n, Vector2 origin, float baseAngle);
  void EnsurePool();
  float Random01();
  float Pick(const Range& r) { return r.min + (r.max - r.min) * Random01(); }
  Vector2 Origin() const;

  std::vector<Slot> pool_;
  int count_ = 0;
  // Double, so that a duration's worth of frames adds up to the duration.
  double clock_ = 0;      // emitter time within the duration
  double rateCarry_ = 0;  // fractional particles owed by the rate
  bool emitting_ = false;
  bool paused_ = false;
  uint32_t rng_ = 1;
};

void RegisterParticleTypes();

}  // namespace engine
