/*
 * Implements the parts of a first-person rig, which find each other by searching from the root of
 * their hierarchy. The body remembers the last upward-facing surface it hit, and the camera turns
 * the body's speed into head bob and step callbacks. Weapons and the inventory register with the
 * rig's PlayerEvents while enabled and answer its values and attempts by name. The shooter reads
 * input, spends rounds and asks for the Reload activity, and the damage handler starts Death; both
 * go through the same event handler.
 */
#include "platform/packages/first_person.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/packages/character_motor.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {

// ---- ground ----------------------------------------------------------------------------

void GroundSurface::reflect(TypeBuilder<GroundSurface>& t) { t.field("surface", &GroundSurface::surface); }

void FirstPersonController::reflect(TypeBuilder<FirstPersonController>& t) {
  t.single();
  t.state("ground", &FirstPersonController::ground_);
}

CharacterController* FirstPersonController::characterController() const {
  return object().getComponent<CharacterController>();
}

bool FirstPersonController::isGrounded() const {
  CharacterController* cc = characterController();
  return cc && cc->isGrounded();
}

// The last hit is not cleared when the body leaves the ground, so it is hidden here until the
// controller is grounded again.
SceneObject* FirstPersonController::ground() const { return isGrounded() ? ground_.get() : nullptr; }

// Each link may be missing (ground, renderer, material, texture), and a missing one yields
// nullptr.
std::shared_ptr<Texture> FirstPersonController::groundTexture() const {
  SceneObject* g = ground();
  if (!g) return nullptr;
  auto* r = g->getComponent<RendererComponent>();
  std::shared_ptr<Material> m = r ? r->sharedMaterial() : nullptr;
  return m ? m->mainTexture() : nullptr;
}

std::optional<int> FirstPersonController::groundSurface() const {
  SceneObject* g = ground();
  auto* s = g ? g->getComponent<GroundSurface>() : nullptr;
  if (!s) return std::nullopt;
  return s->surface;
}

// With a unit normal, y above 0.5 means a slope of less than 60 degrees, so walls and ceilings do
// not replace the ground. When one move hits several such surfaces, the last one reported stays.
void FirstPersonController::onControllerHit(const ControllerHit& hit) {
  if (hit.normal.y > 0.5f) ground_ = hit.object();
}

// ---- head bob ----------------------------------------------------------------------------

void StepNotification::add(const Component& owner, std::function<void()> fn) {
  // Owners are compared by handle, which keeps one entry per component.
  ComponentHandle h(&owner);
  for (Entry& e : entries_)
    if (e.owner == h) {
      e.fn = std::move(fn);
      return;
    }
  entries_.push_back({h, std::move(fn)});
}

void StepNotification::remove(const Component& owner) {
  ComponentHandle h(&owner);
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == h; });
}

size_t StepNotification::size() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.owner); }));
}

bool StepNotification::empty() const { return size() == 0; }

void StepNotification::notify() {
  // Entries of destroyed owners are cleared out here, before the copy; until then size() merely
  // skips them.
  std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
  // Callbacks may add or remove entries, which would invalidate a loop over entries_ itself. The
  // copy keeps this round's list fixed, and the owner is tested again below because an earlier
  // callback may have destroyed it.
  std::vector<Entry> now = entries_;
  for (Entry& e : now)
    if (e.owner && e.fn) e.fn();
}

void FirstPersonCamera::reflect(TypeBuilder<FirstPersonCamera>& t) {
  t.field("bobAmplitude", &FirstPersonCamera::bobAmplitude)
      .field("stepLength", &FirstPersonCamera::stepLength)
      .field("minSpeed", &FirstPersonCamera::minSpeed)
      .state("stepCount", &FirstPersonCamera::stepCount_)
      .state("controller", &FirstPersonCamera::controller_);
}

FirstPersonController* FirstPersonCamera::controller() const {
  // The search repeats until it succeeds, so the camera may be created before the controller;
  // after that the cached reference is used.
  if (!controller_) controller_ = object().root().getComponentInChildren<FirstPersonController>();
  return controller_.get();
}

// The bob is added to this position, so the camera must be at its unbobbed place on creation.
// everyFrame writes the whole local position, and a later change made elsewhere is overwritten.
void FirstPersonCamera::onCreate() { rest_ = object().localPosition(); }

void FirstPersonCamera::everyFrame() {
  float dt = engine().time().deltaTime;
  FirstPersonController* c = controller();
  CharacterController* cc = c ? c->characterController() : nullptr;
  float speed = 0;
  if (cc) {
    Vec3 v = cc->velocity();
    speed = std::sqrt(v.x * v.x + v.z * v.z);
  }
  float offset = 0;
  if (c && c->isGrounded() && speed > minSpeed && stepLength > 0 && dt > 0) {
    // A step lands at each half of the phase, where the head is lowest.
    float before = std::floor(phase_ + 0.5f);
    // The phase grows with distance, not time, so the step rate follows the speed. At 4 m/s, dt
    // 0.02 and stepLength 0.8 it grows by 0.1: from 0.45 to 0.55 the floor of phase + 0.5 goes
    // from 0 to 1, which reports one step.
    phase_ += speed * dt / stepLength;
    float after = std::floor(phase_ + 0.5f);
    offset = -bobAmplitude * std::fabs(std::sin(kPi * phase_));
    object().setLocalPosition(rest_ + Vec3(0, offset, 0));
    // A long frame can cross several halves, and each one is counted and reported. The count goes
    // up before the callbacks, so they see the new value.
    for (float n = before; n < after; n += 1) {
      ++stepCount_;
      steps_.notify();
    }
    return;
  }
  // Standing or in the air: the head settles back to its rest height.
  Vec3 p = object().localPosition();
  // The speed is four amplitudes per second: with 0.05 m that is 0.2 m/s, and a full dip is gone
  // in a quarter of a second. The phase is kept, so a partly walked step continues later.
  float y = moveTowards(p.y, rest_.y, bobAmplitude * 4 * dt);
  object().setLocalPosition(Vec3(rest_.x, y, rest_.z));
}

// ---- listeners -----------------------------------------------------------------------------

PlayerEvents* RigListener::events() const { return events_.get(); }

void RigListener::onCreate() { events_ = findPlayerEvents(object()); }

void RigListener::onEnable() {
  // A second chance for a part created before the handler existed. If none is found now either,
  // the part stays unregistered until it is next enabled.
  if (!events_) events_ = findPlayerEvents(object());
  if (PlayerEvents* e = events_.get()) e->registerListener(*this);
}

// Uses the stored handler without a new search, so the part leaves the one it registered with.
void RigListener::onDisable() {
  if (PlayerEvents* e = events_.get()) e->unregisterListener(*this);
}

// ---- weapon ----------------------------------------------------------------------------

void RigListener::reflect(TypeBuilder<RigListener>& t) { t.state("events", &RigListener::events_); }

void FirstPersonWeapon::reflect(TypeBuilder<FirstPersonWeapon>& t) {
  t.base<RigListener>();
  t.field("weaponName", &FirstPersonWeapon::weaponName)
      .field("wielded", &FirstPersonWeapon::wielded)
      .field("ammoCount", &FirstPersonWeapon::ammoCount)
      .field("maxAmmoCount", &FirstPersonWeapon::maxAmmoCount)
      .field("clipCount", &FirstPersonWeapon::clipCount);
  // The prefixes must match those built in PlayerEvents::value() and attempt(), since answers are
  // looked up by the full name.
  ListenerAnswers<FirstPersonWeapon>()
      .answer(std::string("OnValue_") + PlayerEvents::kCurrentWeaponWielded, &FirstPersonWeapon::answerWielded)
      .answer(std::string("OnValue_") + PlayerEvents::kCurrentWeaponName, &FirstPersonWeapon::answerName)
      .answer(std::string("OnValue_") + PlayerEvents::kCurrentWeaponAmmoCount, &FirstPersonWeapon::answerAmmo)
      .answer(std::string("OnValue_") + PlayerEvents::kCurrentWeaponMaxAmmoCount, &FirstPersonWeapon::answerMaxAmmo)
      .answer(std::string("OnValue_") + PlayerEvents::kCurrentWeaponClipCount, &FirstPersonWeapon::answerClips)
      .answer(std::string("OnAttempt_") + PlayerEvents::kRefillCurrentWeapon, &FirstPersonWeapon::refill)
      .answer(std::string("OnAttempt_") + PlayerEvents::kAddAmmo, &FirstPersonWeapon::addAmmo);
}

// An empty value means "not me": PlayerEvents::value() then goes on to the next listener, so
// holstered weapons do not hide the wielded one.
PlayerValue FirstPersonWeapon::answerWielded() const { return wielded ? PlayerValue(true) : PlayerValue(); }
PlayerValue FirstPersonWeapon::answerName() const { return wielded ? PlayerValue(weaponName) : PlayerValue(); }
PlayerValue FirstPersonWeapon::answerAmmo() const { return wielded ? PlayerValue(ammoCount) : PlayerValue(); }
PlayerValue FirstPersonWeapon::answerMaxAmmo() const { return wielded ? PlayerValue(maxAmmoCount) : PlayerValue(); }
PlayerValue FirstPersonWeapon::answerClips() const { return wielded ? PlayerValue(clipCount) : PlayerValue(); }

// Returning false lets PlayerEvents::attempt() try the next listener. The magazine is set to its
// maximum, so rounds left in it are not added on top.
bool FirstPersonWeapon::refill() {
  if (!wielded) return false;
  // With an inventory the clip was paid for when the reload was allowed to start.
  if (!object().root().getComponent<SimpleInventory>()) {
    if (clipCount <= 0) return false;
    --clipCount;
  }
  ammoCount = maxAmmoCount;
  return true;
}

// Works on a holstered weapon too, because the name alone selects it.
bool FirstPersonWeapon::addAmmo(const std::string& name) {
  if (name != weaponName) return false;
  ammoCount = maxAmmoCount;
  return true;
}

// ---- inventory -------------------------------------------------------------------------

void SimpleInventory::reflect(TypeBuilder<SimpleInventory>& t) {
  t.base<RigListener>();
  t.field("clips", &SimpleInventory::clips);
  ListenerAnswers<SimpleInventory>().answer(std::string("OnAttempt_") + PlayerEvents::kRemoveClip,
                                            &SimpleInventory::removeClip);
}

// The count is lowered only on success, so it does not go below zero here.
bool SimpleInventory::removeClip() {
  if (clips <= 0) return false;
  --clips;
  return true;
}

// ---- shooter -----------------------------------------------------------------------------

void WeaponShooter::reflect(TypeBuilder<WeaponShooter>& t) {
  t.field("muzzleFlash", &WeaponShooter::muzzleFlash)
      .field("fadeSpeed", &WeaponShooter::fadeSpeed)
      .field("fireRate", &WeaponShooter::fireRate)
      .field("automatic", &WeaponShooter::automatic)
      .field("fireButton", &WeaponShooter::fireButton)
      .field("reloadKey", &WeaponShooter::reloadKey)
      .state("shots", &WeaponShooter::shots_);
  t.message("Refresh", &WeaponShooter::refresh);
}

void WeaponShooter::start() { refresh(); }

void WeaponShooter::onEnable() {
  if (isStarted()) refresh();  // the first refresh waits for start, when the flash exists
}

void WeaponShooter::refresh() {
  if (SceneObject* flash = muzzleFlash.get()) flash->sendMessage("SetFadeSpeed", fadeSpeed);
}

// False without a handler, while a reload is already running, or when a listener refuses the
// start.
bool WeaponShooter::tryReload() {
  PlayerEvents* events = findPlayerEvents(object());
  return events && events->activity(PlayerEvents::kReload).tryStart();
}

// All refusals come before the first change, so a refused shot costs no round and does not delay
// the next one.
bool WeaponShooter::fire() {
  auto* weapon = object().getComponent<FirstPersonWeapon>();
  if (!weapon || !weapon->wielded || !weapon->hasAmmo()) return false;
  PlayerEvents* events = findPlayerEvents(object());
  if (events && events->isActive(PlayerEvents::kReload)) return false;
  double now = engine().time().time;
  if (now < nextShot_) return false;
  // At 8 shots per second the next shot waits 0.125 s. The wait counts from this shot's actual
  // time, so shots missed in a slow frame are not made up; a rate of 0 or less sets no wait.
  nextShot_ = now + (fireRate > 0 ? 1.0 / fireRate : 0.0);
  weapon->useRound();
  ++shots_;
  if (SceneObject* flash = muzzleFlash.get()) flash->sendMessage("Shoot");
  return true;
}

void WeaponShooter::everyFrame() {
  Input* in = engine().module<Input>();
  if (!in || engine().time().timeScale == 0) return;
  if (!reloadKey.empty() && in->keyDown(reloadKey)) tryReload();
  bool pressed = in->buttonDown(fireButton);
  if (!(automatic ? in->button(fireButton) : pressed)) return;
  auto* weapon = object().getComponent<FirstPersonWeapon>();
  if (weapon && weapon->wielded && !weapon->hasAmmo()) {
    // Only a fresh press asks for a reload; holding an automatic weapon's button on an empty
    // magazine does not ask again each frame.
    if (pressed) tryReload();
    return;
  }
  fire();
}

// ---- damage ----------------------------------------------------------------------------

void PlayerDamageHandler::reflect(TypeBuilder<PlayerDamageHandler>& t) {
  t.field("health", &PlayerDamageHandler::health).state("dead", &PlayerDamageHandler::dead_);
  t.message("Damage", &PlayerDamageHandler::damage);
}

// With health 30, a damage of 50 gives -20, which is set to 0 and counts as death.
void PlayerDamageHandler::damage(float amount) {
  if (dead_) return;
  health -= amount;
  if (health > 0) return;
  health = 0;
  // Set before Death is started, so damage sent by one of its listeners returns at once and the
  // player cannot die twice. Control is also gone by the time those listeners run.
  dead_ = true;
  if (auto* motor = object().getComponent<CharacterMotor>()) motor->canControl = false;
  if (PlayerEvents* events = findPlayerEvents(object())) events->activity(PlayerEvents::kDeath).tryStart();
}

COGMARCH_REGISTER(platform::GroundSurface)
COGMARCH_REGISTER(platform::FirstPersonController)
COGMARCH_REGISTER(platform::FirstPersonCamera)
COGMARCH_REGISTER(platform::RigListener)
COGMARCH_REGISTER(platform::FirstPersonWeapon)
COGMARCH_REGISTER(platform::SimpleInventory)
COGMARCH_REGISTER(platform::WeaponShooter)
COGMARCH_REGISTER(platform::PlayerDamageHandler)

}  // namespace platform
