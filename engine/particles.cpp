/*
 * Steps a pool of particles each frame and turns every live one into a draw call. Live particles
 * fill slots 0 to count_ - 1 and the rest of the pool is free, so birth, death and clearing all
 * work by moving that count. Update hands scaled time to Simulate, which ages and moves the
 * living, walks the emitter clock and has Emit fill free slots. Draw and Particle only read the
 * result, taking size and colour from the curves at age / lifetime. Play, Stop, Pause and Resume
 * just set flags and, for a restart, the clock, so their effect shows in the next Update.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/template.h"
#include "engine/time.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;
// A huge step on a short looping duration could otherwise spin for a long
// time; past this many loops in one step the rest of the step is dropped.
constexpr int kMaxLoopsPerStep = 64;

float Lerp(float a, float b, float u) { return a + (b - a) * u; }
Color Lerp(Color a, Color b, float u) { return {Lerp(a.r, b.r, u), Lerp(a.g, b.g, u), Lerp(a.b, b.b, u), Lerp(a.a, b.a, u)}; }

// The value of a curve of keys (sorted by t) at t: linear between keys, the
// end keys held beyond them, `none` without keys.
template <class Key, class Value, class Get>
Value CurveAt(const std::vector<Key>& keys, float t, Value none, Get value) {
  if (keys.empty()) return none;
  if (t <= keys.front().t) return value(keys.front());
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].t) {
      // The earlier keys all lie before t, so a.t < t <= b.t. With size keys (0, 1) and (0.5, 2),
      // t = 0.25 is halfway and gives 1.5. Two keys at the same t make a jump: the first one
      // counts at t itself, the second just after it.
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.t - a.t;
      return Lerp(value(a), value(b), span > 0 ? (t - a.t) / span : 1);
    }
  return value(keys.back());
}

float SizeAt(const std::vector<ParticleSystem::SizeKey>& keys, float t) {
  return CurveAt(keys, t, 1.f, [](const ParticleSystem::SizeKey& k) { return k.factor; });
}

Color ColorAt(const std::vector<ParticleSystem::ColorKey>& keys, float t) {
  return CurveAt(keys, t, Color::White(), [](const ParticleSystem::ColorKey& k) { return k.color; });
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// On false `out` is untouched, so an absent or malformed field keeps the setting it had.
bool ReadRange(const TemplateFields& f, const char* key, ParticleSystem::Range& out) {
  const nlohmann::json* v = f.Raw(key);
  if (!v) return false;
  if (v->is_number()) {
    out = ParticleSystem::Range(v->get<float>());
    return true;
  }
  if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
    out = ParticleSystem::Range((*v)[0].get<float>(), (*v)[1].get<float>());
    return true;
  }
  f.Warn(key, "is not a number or [min, max]");
  return false;
}

// [[a, b], ...] into `out`, each pair through `make`; a malformed entry is
// reported once and the whole field ignored, so a half-read list never shows.
template <class Item, class F>
void ReadPairs(const TemplateFields& f, const char* key, std::vector<Item>& out, F&& make) {
  const nlohmann::json* v = f.Raw(key);
  if (!v) return;
  if (!v->is_array()) {
    f.Warn(key, "is not a list of [a, b] pairs");
    return;
  }
  std::vector<Item> items;
  for (auto& e : *v) {
    Item item;
    if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !make(e[0].get<float>(), e[1], item)) {
      f.Warn(key, "has an entry that is not a valid [a, b] pair");
      return;
    }
    items.push_back(item);
  }
  out = std::move(items);
}

}  // namespace

ParticleSystem::ParticleSystem() { raycastTarget = false; }

// Inactive objects below are included too. A system without an object can only act on itself.
template <class F>
void ParticleSystem::ForSystems(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  // This system comes first: it is on the object the walk starts from.
  for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*s);
}

void ParticleSystem::Play(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) {
    // Only a system paused in mid-emission resumes. One that was stopped or ran out while paused
    // starts again from clock 0, as does one that is still emitting unpaused.
    if (s.paused_ && s.emitting_) {
      s.paused_ = false;
      return;
    }
    s.paused_ = false;
    s.emitting_ = true;
    s.clock_ = 0;
    s.rateCarry_ = 0;
  });
}

// The paused flag stays as it is, so particles of a paused system remain frozen after Stop until
// Resume or Play.
void ParticleSystem::Stop(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) { s.emitting_ = false; });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) { s.paused_ = true; });
}

void ParticleSystem::Resume(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) { s.paused_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) { s.count_ = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (emitting_ || count_ > 0) return true;
  if (!withChildren || !gameObject()) return false;
  // The walk already covers the whole subtree, so each system is asked about itself alone.
  for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (s != this && s->IsAlive(false)) return true;
  return false;
}

void ParticleSystem::EnsurePool() {
  // Only an empty pool is remade, so live particles never move.
  size_t want = static_cast<size_t>(std::max(0, maxParticles));
  if (count_ == 0 && pool_.size() != want) {
    // Resizing alone would keep the old storage when the pool gets smaller, hence the release
    // first.
    pool_.clear();
    pool_.shrink_to_fit();
    pool_.resize(want);
  }
}

float ParticleSystem::Random01() {
  // xorshift32: small state, the same sequence on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is in [0, 1) and never rounds up to 1. From
  // state 1 the shifts give 270369, whose upper bits are 1056, or about 0.00006. State 0 would
  // stay 0 forever, which is why SetSeed replaces it.
  return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

Vector2 ParticleSystem::Origin() const { return gameObject() ? transform().WorldPosition() : Vector2{}; }

void ParticleSystem::OnEnable() {
  // Systems on child objects get their own OnEnable and follow their own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  if (paused_) return;
  Simulate(Time::deltaTime() * simulationSpeed);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (int i = 0; i < count_;) {
    Slot& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap, and i stays put so that the moved one is aged in
      // this step too.
      p = pool_[static_cast<size_t>(--count_)];
      continue;
    }
    // Velocity changes before position, so gravity already counts in this step: from rest, 100
    // px/s^2 over 0.1 s gives 10 px/s and a move of 1 px.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (!emitting_) return;

  Vector2 origin = Origin();
  float baseAngle = angle + (gameObject() ? transform().WorldRotation() : 0.f);
  // The floor makes each loop use up some time even with a duration of 0. At 1 ms a loop, the loop
  // cap lets one step cover at most 64 ms of emission.
  double length = std::max(duration, 1e-3f);
  double rest = dt;
  for (int loops = 0; rest > 0 && loops < kMaxLoopsPerStep;) {
    // Each pass stops at the end of the duration. Looping with duration 1, clock 0.9 and dt 0.3,
    // the first pass takes 0.1 and the second takes 0.2 from clock 0.
    double step = std::min(rest, length - clock_);
    bool reachesEnd = clock_ + step >= length;
    int n = 0;
    // The window includes its start but not its end, so a burst on the border of two steps fires
    // only in the later one. The last window of the duration includes its end, as no later one
    // would catch that burst. Bursts timed beyond the duration do not fire.
    for (const Burst& b : bursts)
      if (b.time >= clock_ && (b.time < clock_ + step || (reachesEnd && b.time <= length))) n += b.count;
    // The slack keeps a rate x duration that is whole in decimals from losing
    // its last particle to rounding.
    rateCarry_ += rateOverTime * step;
    // At rate 10 and steps of 0.25, the first step owes 2.5: 2 are born and 0.5 is carried, so the
    // next step gives 3. The slack can leave the carry a hair below zero, which later steps make
    // up.
    if (rateCarry_ + 1e-6 >= 1) {
      double owed = std::floor(rateCarry_ + 1e-6);
      rateCarry_ -= owed;
      n += static_cast<int>(owed);
    }
    Emit(n, origin, baseAngle);
    rest -= step;
    if (!reachesEnd) {
      clock_ += step;
      break;
    }
    if (!looping) {
      clock_ = length;
      emitting_ = false;
      break;
    }
    clock_ = 0;
    ++loops;
  }
}

void ParticleSystem::Emit(int n, Vector2 origin, float baseAngle) {
  EnsurePool();
  // Births that find no room are lost, not owed to a later step, and draw no random numbers.
  int room = static_cast<int>(pool_.size()) - count_;
  for (int k = 0; k < n && k < room; ++k) {
    Slot& p = pool_[static_cast<size_t>(count_++)];
    // Each particle takes six random numbers in this fixed order, even for ranges of a single
    // value, so reordering these lines changes what a seed produces. A spread of 60 gives -30 to
    // +30 degrees around the base angle.
    float a = (baseAngle + spread * (Random01() - 0.5f)) * kDegToRad;
    float speed = Pick(startSpeed);
    // Angle 0 gives (0, -speed), which is up because y points down; 90 gives (speed, 0), to the
    // right.
    p.velocity = {std::sin(a) * speed, -std::cos(a) * speed};
    p.position = simulationSpace == Space::World ? origin : Vector2{};
    p.age = 0;
    p.lifetime = Pick(startLifetime);
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.spin = Pick(rotationSpeed);
  }
}

ParticleSystem::View ParticleSystem::Particle(int i) const {
  const Slot& p = pool_[static_cast<size_t>(i)];
  // A particle born with lifetime 0 is shown at the end of its curves until the next step removes
  // it. Draw repeats these formulas, so a change here belongs there too.
  float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
  Vector2 pos = simulationSpace == Space::World ? p.position : Origin() + p.position;
  return {pos, p.size * SizeAt(sizeOverLife, t), Multiply(Multiply(color, startColor), ColorAt(colorOverLife, t)),
          p.rotation, p.age, p.lifetime};
}

void ParticleSystem::Draw(Renderer& renderer) {
  if (count_ == 0) return;
  // Origin and tint are the same for all particles, so they are worked out once, outside the loop.
  Vector2 origin = Origin();
  Color tint = Multiply(color, startColor);
  for (int i = 0; i < count_; ++i) {
    const Slot& p = pool_[static_cast<size_t>(i)];
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    Vector2 c = simulationSpace == Space::World ? p.position : origin + p.position;
    float s = p.size * SizeAt(sizeOverLife, t);
    Rect dst{c.x - s / 2, c.y - s / 2, s, s};
    Color tone = Multiply(tint, ColorAt(colorOverLife, t));
    if (sprite)
      renderer.DrawSprite(*sprite, dst, tone, p.rotation);
    else
      renderer.FillRect(dst, tone, p.rotation);
  }
}

void ParticleSystem::Deserialize(const TemplateFields& f) {
  Graphic::Deserialize(f);
  f.Read("maxParticles", maxParticles);
  f.Read("duration", duration);
  f.Read("looping", looping);
  f.Read("playOnAwake", playOnAwake);
  ReadRange(f, "startLifetime", startLifetime);
  ReadRange(f, "startSpeed", startSpeed);
  ReadRange(f, "startSize", startSize);
  ReadRange(f, "startRotation", startRotation);
  ReadRange(f, "rotationSpeed", rotationSpeed);
  f.Read("angle", angle);
  f.Read("spread", spread);
  f.Read("gravity", gravity);
  f.Read("rateOverTime", rateOverTime);
  f.Read("startColor", startColor);
  f.Read("simulationSpeed", simulationSpeed);

  // The count must be a JSON integer: [0.5, 10] is accepted, while [0.5, 2.5] makes the whole list
  // ignored.
  ReadPairs(f, "bursts", bursts, [](float time, const nlohmann::json& count, Burst& out) {
    out = {time, count.is_number_integer() ? count.get<int>() : 0};
    return count.is_number_integer();
  });
  ReadPairs(f, "sizeOverLife", sizeOverLife, [](float t, const nlohmann::json& factor, SizeKey& out) {
    out = {t, factor.is_number() ? factor.get<float>() : 1.f};
    return factor.is_number();
  });
  ReadPairs(f, "colorOverLife", colorOverLife, [](float t, const nlohmann::json& c, ColorKey& out) {
    out.t = t;
    return c.is_string() && Color::FromHex(c.get<std::string>().c_str(), out.color);
  });

  std::string space;
  if (f.Read("simulationSpace", space)) {
    if (space == "World")
      simulationSpace = Space::World;
    else if (space == "Local")
      simulationSpace = Space::Local;
    else
      f.Warn("simulationSpace", "is neither \"World\" nor \"Local\"");
  }
  int seed = 1;
  // A negative seed wraps to a large unsigned one, so -1 becomes 4294967295.
  if (f.Read("seed", seed)) SetSeed(static_cast<uint32_t>(seed));
  std::string spriteRef;
  if (f.Read("sprite", spriteRef) && !spriteRef.empty()) sprite = LoadSprite(spriteRef);
}

void RegisterParticleTypes() { ComponentRegistry::Register<ParticleSystem>(); }

}  // namespace engine
