#pragma once
// The first-person rig: the parts of the player body that the horror levels walk with.
//
// A rig is a hierarchy whose root is usually the player body (tag "Player", with a
// CharacterController and a CharacterMotor that moves it). Its parts find each other among
// the descendants of the root:
//   PlayerEvents           the event handler (first_person_events.h)
//   FirstPersonController  on the body: grounded state and the ground under it
//   FirstPersonCamera      on the camera: head bob with a step notification
//   FirstPersonWeapon      on a weapon: ammunition, answering the "CurrentWeapon..." values
//   WeaponShooter          on a weapon: fires it from input, tells the muzzle flash
//   SimpleInventory        on the root itself, optional: spare clips
//   PlayerDamageHandler    on the body: answers the message "Damage"(float)
// and GroundSurface marks level geometry with a surface number.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/packages/first_person_events.h"

namespace platform {

class Texture;
class CharacterController;

// A surface number on a piece of level geometry (its collider's object), for footsteps.
class GroundSurface : public Component {
public:
  static constexpr const char* kTypeName = "GroundSurface";
  static void reflect(TypeBuilder<GroundSurface>& t);
  int surface = 0;  // index into the game's surface table
};

// The rig's body: what it stands on. The CharacterController on the same object tells
// whether it is grounded; the moves' hits against surfaces that face up (normal y above
// 0.5) tell what the ground is. Moving the body is the CharacterMotor's job.
class FirstPersonController : public Component {
public:
  static constexpr const char* kTypeName = "FirstPersonController";
  static void reflect(TypeBuilder<FirstPersonController>& t);

  bool isGrounded() const;  // the body's controller touched ground in its last move
  // The ground's object while grounded (nullptr in the air or when unknown).
  SceneObject* ground() const;
  // The main texture of the ground's renderer's material; nullptr when there is none.
  std::shared_ptr<Texture> groundTexture() const;
  // The ground's GroundSurface number; empty when it has none.
  std::optional<int> groundSurface() const;
  CharacterController* characterController() const;

  void onControllerHit(const ControllerHit& hit) override;

private:
  ObjectRef ground_;
};

// Listeners of a step notification, one per owning component; a destroyed owner is
// dropped. Safe to change from inside a notification (the change counts from the next one).
class StepNotification {
public:
  // Adds `fn` for `owner`; adding again for the same owner replaces its function.
  void add(const Component& owner, std::function<void()> fn);
  void remove(const Component& owner);
  bool empty() const;   // no live listener at all
  size_t size() const;  // live listeners
  void notify();

private:
  struct Entry {
    ComponentHandle owner;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
};

// The head: bobs its object (local y) while the rig's body walks on the ground, and
// reports a step each time the bob reaches its lowest point. Fields "bobAmplitude"
// (metres), "stepLength" (metres walked per step), "minSpeed" (m/s below which the body
// counts as standing).
class FirstPersonCamera : public Component {
public:
  static constexpr const char* kTypeName = "FirstPersonCamera";
  static void reflect(TypeBuilder<FirstPersonCamera>& t);

  float bobAmplitude = 0.05f;
  float stepLength = 0.8f;
  float minSpeed = 0.1f;

  StepNotification& steps() { return steps_; }  // the head-bob step notification
  int stepCount() const { return stepCount_; }   // steps reported so far
  FirstPersonController* controller() const;     // found among the rig's descendants

  void onCreate() override;
  void everyFrame() override;

private:
  StepNotification steps_;
  Vec3 rest_{0.0f};     // local position without bob
  float phase_ = 0;     // in steps; the lowest point is at every half
  int stepCount_ = 0;
  mutable Ref<FirstPersonController> controller_;
};

// A rig part that registers with the rig's event handler while it is switched on.
class RigListener : public Component {
public:
  static constexpr const char* kTypeName = "RigListener";
  static void reflect(TypeBuilder<RigListener>& t);
  PlayerEvents* events() const;  // the rig's handler, found on creation
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

protected:
  RigListener() = default;

private:
  Ref<PlayerEvents> events_;
};

// A weapon of the rig. While wielded it is the current weapon and answers the values
// CurrentWeaponWielded, CurrentWeaponName, CurrentWeaponAmmoCount, CurrentWeaponMaxAmmoCount
// and CurrentWeaponClipCount, and the attempts RefillCurrentWeapon (fills it up; without a
// SimpleInventory on the rig's root it uses up one of its own clips, failing when it has
// none) and AddAmmo(name) (fills up the weapon of that name).
// Fields "weaponName", "wielded", "ammoCount", "maxAmmoCount" (0: no magazine, never
// empties), "clipCount".
class FirstPersonWeapon : public RigListener {
public:
  static constexpr const char* kTypeName = "FirstPersonWeapon";
  static void reflect(TypeBuilder<FirstPersonWeapon>& t);

  std::string weaponName = "Weapon";
  bool wielded = true;
  int ammoCount = 12;
  int maxAmmoCount = 12;
  int clipCount = 3;

  bool hasAmmo() const { return maxAmmoCount == 0 || ammoCount > 0; }
  void useRound() { if (maxAmmoCount > 0 && ammoCount > 0) --ammoCount; }
  bool refill();
  bool addAmmo(const std::string& name);

private:
  PlayerValue answerWielded() const;
  PlayerValue answerName() const;
  PlayerValue answerAmmo() const;
  PlayerValue answerMaxAmmo() const;
  PlayerValue answerClips() const;
};

// Spare clips carried by the rig (on its root). Answers the attempt RemoveClip (takes one;
// fails when none is left). Field "clips".
class SimpleInventory : public RigListener {
public:
  static constexpr const char* kTypeName = "SimpleInventory";
  static void reflect(TypeBuilder<SimpleInventory>& t);
  int clips = 2;
  bool removeClip();
};

// Fires the FirstPersonWeapon on its own object while the fire button is held (or at each
// press when not automatic), at most `fireRate` shots per second, never while the Reload
// activity runs or the game is paused. Every shot uses a round and sends "Shoot" to
// `muzzleFlash`; refresh() (at start and at every later switch-on) sends
// "SetFadeSpeed"(fadeSpeed) to it. Pressing fire on an empty weapon, or the reload key,
// tries to start the Reload activity.
class WeaponShooter : public Component {
public:
  static constexpr const char* kTypeName = "WeaponShooter";
  static void reflect(TypeBuilder<WeaponShooter>& t);

  ObjectRef muzzleFlash;             // receives "Shoot" and "SetFadeSpeed"
  float fadeSpeed = 0.075f;          // handed to the muzzle flash on refresh
  float fireRate = 8;                // shots per second
  bool automatic = true;
  std::string fireButton = "Fire1";  // an Input button name
  std::string reloadKey = "r";       // an Input key name; "" for none

  // One shot now if the weapon may fire (wielded, loaded, not reloading, rate allows).
  bool fire();
  void refresh();
  bool tryReload();
  int shots() const { return shots_; }

  void start() override;
  void onEnable() override;
  void everyFrame() override;

private:
  double nextShot_ = 0;
  int shots_ = 0;
};

// The rig's own damage handler, on the object that damage is sent to (the body). The
// message "Damage"(float) lowers `health`; at 0 or below the player dies once: the
// CharacterMotor on its object loses control and the Death activity starts.
class PlayerDamageHandler : public Component {
public:
  static constexpr const char* kTypeName = "PlayerDamageHandler";
  static void reflect(TypeBuilder<PlayerDamageHandler>& t);

  float health = 100;
  bool isDead() const { return dead_; }
  void damage(float amount);

private:
  bool dead_ = false;
};

}  // namespace platform
