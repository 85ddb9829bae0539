#pragma once
// Particles, in two kinds the effects use:
//   ParticleSystem  — plays for a duration (looping or not), emits at a rate, and can ask
//                     whether it or the systems below it still have live particles;
//   ParticleEmitter — the older kind: an emit switch for continuous emission, bursts,
//                     energy (lifetime) and size ranges, and removal of its object once
//                     its particles are gone (autodestruct).
// Both advance once per frame by the scaled frame time, after animation. Their random
// draws come from their own generator (seeded from the run's seed), so effects never shift
// the game's random sequence.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace platform {

struct Particle {
  Vec3 position{0.0f};  // world space
  Vec3 velocity{0.0f};  // metres per second
  float size = 1.0f;    // metres
  float lifetime = 1.0f;   // seconds at birth
  float remaining = 1.0f;  // seconds left
  Color color{1.0f};
};

class ParticleSystem : public Component {
public:
  static constexpr const char* kTypeName = "ParticleSystem";
  static void reflect(TypeBuilder<ParticleSystem>& t);

  bool loop = true;
  bool playOnAwake = true;   // plays when first enabled
  float duration = 5.0f;     // seconds of one cycle
  float emissionRate = 10;   // particles per second while playing
  float startLifetime = 5;   // seconds
  float startSpeed = 5;      // metres per second, along the object's forward cone
  float startSize = 1;       // metres
  Color startColor{1.0f};
  int maxParticles = 1000;
  std::shared_ptr<Material> material;

  // withChildren: also every ParticleSystem below this object (active ones).
  void play(bool withChildren = true);
  // Stops emitting; live particles finish their lives.
  void stop(bool withChildren = true);
  void clear(bool withChildren = true);  // removes live particles
  void emit(int count);                  // now, whether playing or not
  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // True while it (or, withChildren, any system below it) has live particles or is
  // still going to emit (playing and looping, or within its duration).
  bool isAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }  // seconds into the current cycle
  const std::vector<Particle>& particles() const { return particles_; }

  void onEnable() override;
  void onCreate() override;
  void onDestroy() override;
  void simulate(float dt);  // called by the Renderer module

private:
  bool selfAlive() const;
  void spawn(int count);
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool playedOnAwake_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
};

class ParticleEmitter : public Component {
public:
  static constexpr const char* kTypeName = "ParticleEmitter";
  static void reflect(TypeBuilder<ParticleEmitter>& t);

  bool emit = true;          // continuous emission on or off
  bool oneShot = false;      // emit a whole burst at once, again when all have died
  float minSize = 0.1f, maxSize = 0.1f;      // metres
  float minEnergy = 3, maxEnergy = 3;        // lifetime, seconds
  float minEmission = 50, maxEmission = 50;  // particles per second (or per burst)
  Vec3 worldVelocity{0.0f};
  Vec3 localVelocity{0.0f};
  Vec3 rndVelocity{0.0f};
  bool useWorldSpace = true;
  bool autodestruct = false;  // destroy the object once its particles are gone
  std::shared_ptr<Material> material;

  // A burst of the configured amount: a random count in [minEmission, maxEmission].
  void emitNow();
  void emitCount(int count);
  void clearParticles() { particles_.clear(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void onCreate() override;
  void onDestroy() override;
  void simulate(float dt);  // called by the Renderer module

private:
  void spawn(int count);
  std::vector<Particle> particles_;
  float emitDebt_ = 0;
  bool hadParticles_ = false;
};

}  // namespace platform
