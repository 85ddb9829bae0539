/*
 * Simulates two kinds of particle component on the CPU. Both join the Renderer in onCreate and
 * leave it in onDestroy; in between, simulate ages the live particles first and spawns new ones
 * afterwards, so newborns lose none of the step they appear in. Fractions of a particle are
 * carried between steps as a debt. Random draws share one generator, so their order decides what a
 * seed produces.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

// Returns a reference because draws must advance the shared sequence. Without a Renderer module,
// one generator for the whole process carries on from wherever its last caller left it.
Random& randomFor(Engine& e) {
  if (Renderer* r = e.module<Renderer>()) return r->particleRandom();
  static Random fallback(7);
  return fallback;
}

void age(std::vector<Particle>& ps, float dt) {
  for (auto& p : ps) {
    p.remaining -= dt;
    p.position += p.velocity * dt;
  }
  ps.erase(std::remove_if(ps.begin(), ps.end(), [](const Particle& p) { return p.remaining <= 0; }), ps.end());
}

// How many whole particles a rate owes after dt, carrying the fraction.
int owed(float& debt, float rate, float dt) {
  // A negative rate counts as zero and can't eat into the debt. At 10 per second and steps of
  // 0.016 s the debt grows by 0.16: six steps yield nothing, the seventh reaches 1.12, returns 1
  // and keeps 0.12.
  debt += std::max(rate, 0.0f) * dt;
  int n = static_cast<int>(std::floor(debt));
  debt -= float(n);
  return n;
}

}  // namespace

// ---- ParticleSystem ---------------------------------------------------------------------

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
  t.field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("duration", &ParticleSystem::duration)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("material", &ParticleSystem::material);
  t.state("isPlaying", &ParticleSystem::playing_);
}

COGMARCH_REGISTER(ParticleSystem)

void ParticleSystem::onCreate() {
  if (Renderer* r = engine().module<Renderer>()) r->add(this);
}

void ParticleSystem::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->remove(this);
}

void ParticleSystem::onEnable() {
  // The latch lets only the first enabling start playback, so enabling again leaves a stopped
  // system stopped.
  if (playOnAwake && !playedOnAwake_) {
    playedOnAwake_ = true;
    play(false);
  }
}

void ParticleSystem::play(bool withChildren) {
  // A call while already playing must not rewind the cycle or lose the carried fraction. Particles
  // left from an earlier run stay alive either way.
  if (!playing_) {
    time_ = 0;
    emitDebt_ = 0;
  }
  playing_ = true;
  if (withChildren)
    for (ParticleSystem* c : object().getComponentsInChildren<ParticleSystem>())
      if (c != this) c->play(false);
}

void ParticleSystem::stop(bool withChildren) {
  playing_ = false;
  if (withChildren)
    for (ParticleSystem* c : object().getComponentsInChildren<ParticleSystem>())
      if (c != this) c->stop(false);
}

void ParticleSystem::clear(bool withChildren) {
  // Playback state is untouched, so a playing system fills up again.
  particles_.clear();
  if (withChildren)
    for (ParticleSystem* c : object().getComponentsInChildren<ParticleSystem>())
      if (c != this) c->clear(false);
}

void ParticleSystem::emit(int count) { spawn(count); }

// playing_ alone covers "will still emit", because simulate clears it once a non-looping cycle
// ends.
bool ParticleSystem::selfAlive() const { return playing_ || !particles_.empty(); }

bool ParticleSystem::isAlive(bool withChildren) const {
  if (selfAlive()) return true;
  if (withChildren)
    for (ParticleSystem* c : object().getComponentsInChildren<ParticleSystem>())
      if (c != this && c->selfAlive()) return true;
  return false;
}

void ParticleSystem::spawn(int count) {
  Random& rnd = randomFor(engine());
  Vec3 at = object().position();
  Quat rot = object().rotation();
  // Particles beyond maxParticles are dropped, not postponed: owed has already taken them off the
  // debt.
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
    // A 25-degree cone around the object's forward.
    Vec2 disc = rnd.insideUnitCircle() * std::tan(25.0f * kDeg2Rad);
    // The disc sits one unit ahead with radius tan 25°, about 0.466, so a point on its rim leans
    // 25 degrees from forward. Normalizing keeps the speed equal across the cone.
    Vec3 dir = normalizedOrZero(rotateVector(rot, Vec3(disc.x, disc.y, 1.0f)));
    Particle p;
    p.position = at;
    p.velocity = dir * startSpeed;
    p.size = startSize;
    p.lifetime = p.remaining = std::max(startLifetime, 1e-4f);
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  // Runs before the playing check so that a stopped system's particles still move and die.
  age(particles_, dt);
  if (!playing_) return;
  // The floor keeps a zero duration from reaching fmod as a divisor, which would turn time_ into
  // NaN.
  float cycle = std::max(duration, 1e-4f);
  // With duration 5, time_ 4.99 and dt 0.02, only 0.01 s still emits. A looping system uses the
  // full dt, since emission runs on through the wrap.
  float until = std::min(dt, std::max(0.0f, cycle - time_));  // emission inside this cycle
  spawn(owed(emitDebt_, emissionRate, loop ? dt : until));
  time_ += dt;
  if (time_ >= cycle) {
    // The overshoot is kept, so 5.01 in a 5 s cycle becomes 0.01, and a step longer than several
    // cycles still lands inside one.
    if (loop) time_ = std::fmod(time_, cycle);
    else playing_ = false;
  }
}

// ---- ParticleEmitter --------------------------------------------------------------------

void ParticleEmitter::reflect(TypeBuilder<ParticleEmitter>& t) {
  t.field("emit", &ParticleEmitter::emit)
      .field("oneShot", &ParticleEmitter::oneShot)
      .field("minSize", &ParticleEmitter::minSize)
      .field("maxSize", &ParticleEmitter::maxSize)
      .field("minEnergy", &ParticleEmitter::minEnergy)
      .field("maxEnergy", &ParticleEmitter::maxEnergy)
      .field("minEmission", &ParticleEmitter::minEmission)
      .field("maxEmission", &ParticleEmitter::maxEmission)
      .field("worldVelocity", &ParticleEmitter::worldVelocity)
      .field("localVelocity", &ParticleEmitter::localVelocity)
      .field("rndVelocity", &ParticleEmitter::rndVelocity)
      .field("useWorldSpace", &ParticleEmitter::useWorldSpace)
      .field("autodestruct", &ParticleEmitter::autodestruct)
      .field("material", &ParticleEmitter::material);
}

COGMARCH_REGISTER(ParticleEmitter)

void ParticleEmitter::onCreate() {
  if (Renderer* r = engine().module<Renderer>()) r->add(this);
}

void ParticleEmitter::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->remove(this);
}

void ParticleEmitter::emitNow() {
  Random& rnd = randomFor(engine());
  // Sorting the bounds lets them be set in either order.
  spawn(static_cast<int>(std::lround(rnd.range(std::min(minEmission, maxEmission), std::max(minEmission, maxEmission)))));
}

void ParticleEmitter::emitCount(int count) { spawn(count); }

void ParticleEmitter::spawn(int count) {
  Random& rnd = randomFor(engine());
  Vec3 at = object().position();
  Quat rot = object().rotation();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = at;
    // One draw per statement: compilers order a call's arguments differently, and a seed
    // must give the same particles everywhere.
    Vec3 jitter;
    // Each axis varies by half of rndVelocity either way: 2 gives -1 to 1. The jitter is added
    // unrotated, along world axes.
    jitter.x = rnd.range(-0.5f, 0.5f) * rndVelocity.x;
    jitter.y = rnd.range(-0.5f, 0.5f) * rndVelocity.y;
    jitter.z = rnd.range(-0.5f, 0.5f) * rndVelocity.z;
    p.velocity = worldVelocity + rotateVector(rot, localVelocity) + jitter;
    p.size = rnd.range(std::min(minSize, maxSize), std::max(minSize, maxSize));
    // The floor keeps the lifetime above zero even when the energy range is zero or negative.
    p.lifetime = p.remaining = std::max(rnd.range(std::min(minEnergy, maxEnergy), std::max(minEnergy, maxEnergy)), 1e-4f);
    particles_.push_back(p);
  }
  // Remembers that something was once emitted; otherwise autodestruct would remove a new emitter
  // before its first particle.
  if (!particles_.empty()) hadParticles_ = true;
}

void ParticleEmitter::simulate(float dt) {
  age(particles_, dt);
  // Tested before any emission, so a one-shot emitter with autodestruct goes away instead of
  // bursting again. clearParticles triggers it too, on the next step.
  if (autodestruct && hadParticles_ && particles_.empty()) {
    engine().destroy(&object());
    return;
  }
  // A disabled or switched-off emitter has already aged its particles above and can still
  // autodestruct.
  if (!enabled() || !emit) return;
  if (oneShot) {
    if (particles_.empty()) emitNow();
    return;
  }
  Random& rnd = randomFor(engine());
  // The rate is drawn afresh each step, using up one random number even when no particle is due.
  float rate = rnd.range(std::min(minEmission, maxEmission), std::max(minEmission, maxEmission));
  spawn(owed(emitDebt_, rate, dt));
}

}  // namespace platform
